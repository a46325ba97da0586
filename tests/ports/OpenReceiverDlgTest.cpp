/*
 * Drives the receiver-opening dialog against a fake sysfs tree that holds two UARTs and two USB
 * devices carrying the profile's configured id. It checks the dialog's rows, its preselection, the
 * state of the baud box, and what OK and Cancel leave in thePortNumber, theBaudRate and
 * thePortIndex. Each case sets those globals before building a CTestDialog, because the
 * preselection follows them, and reads them back after a button click. Widgets are found by object
 * name through the fixture's Port and Baud helpers.
 */
#include "ports/OpenReceiverDlg.h"

#include "platform/Profile.h"
#include "ports/PortChoice.h"
#include "tests/support/FakeSysfs.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/SavedPortChoice.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <string>

namespace {

// Inherits every COpenReceiver constructor and replaces only the refusal hook.
class CTestDialog : public COpenReceiver {
public:
    using COpenReceiver::COpenReceiver;
    // One entry per refusal, in order; every refused OK click in these tests is expected to add
    // exactly one.
    std::vector<std::string> refusals;

protected:
    // Stores the text so tests can compare it word for word; this override displays nothing, so no
    // test waits on a modal box.
    void ShowRefusal(const QString& text) override { refusals.push_back(text.toStdString()); }
};

// Two UARTs and two configured USB receivers in a fake sysfs tree.
class OpenReceiverDlgTest : public ::testing::Test {
protected:
    // Qt widgets need an application object; it is made once for the whole suite rather than per
    // test.
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("ports_dialog_tests"); }
    void SetUp() override
    {
        // Configures the vendor:product pair that both fake USB devices below carry, so each of
        // them becomes a USB row.
        profile.WriteString("UsbReceiver", "Ids", "2b6c:00a1");
        // The dialog looks only at this fake tree and this profile.
        sources.sysfsRoot = fs.root;
        sources.profile = &profile;
        // ttyS0 and ttyS3 are expected as COM1 and COM4: the COM number is the tty index plus one.
        for (int i : {0, 3})
            fs.Tty("ttyS" + std::to_string(i), "pnp0/00:0" + std::to_string(i));
        for (int i : {1, 2})
            fs.UsbDevice("usb1/1-" + std::to_string(i), "2b6c", "00a1", 1, i + 10, "");
    }
    // Lookups by object name; a renamed widget makes these return null, which the ASSERTs catch.
    static QComboBox* Port(QDialog& d) { return d.findChild<QComboBox*>("id1029"); }
    static QComboBox* Baud(QDialog& d) { return d.findChild<QComboBox*>("id1000"); }

    testsupport::FakeSysfs fs;
    // Declared after fs because its path is built from fs.base; putting it first would read a
    // member not yet constructed.
    platform::CProfile profile{fs.base + "/pelmora.ini"};
    SPortSources sources;
    testsupport::SSavedPortChoice saved;
};

} // namespace

TEST_F(OpenReceiverDlgTest, ShowsTheRowsAndPreselectsTheCurrentChoice)
{
    // number and baud go into the globals before the dialog is built; item, baudText and
    // baudEnabled are what it is expected to show.
    struct Case {
        int number;
        DWORD baud;
        int item;
        const char* baudText;
        bool baudEnabled;
    } cases[] = {
        {4, 115200, 1, "115200", true},
        {999, 19200, 3, "19200", false},  // the last USB row
        {998, 9600, 4, "9600", false},
        {7, 1200, 0, "1200", true},       // no such COM row: the first row
        {1, 5760, 0, "5760", true},       // not "57600", the first item that begins with it
        {1, 11, 0, "11", true},
    };
    // A new dialog per case, so the preselection runs from the constructor each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        thePortNumber = c.number;
        theBaudRate = c.baud;
        CTestDialog dialog(nullptr, sources);
        EXPECT_EQ(dialog.objectName(), "id131");
        EXPECT_EQ(dialog.windowTitle(), "Open Receiver");
        QComboBox* port = Port(dialog);
        ASSERT_NE(port, nullptr);
        // Fixed order: COM rows for the UARTs found, one USB row per matching device, then the
        // memory-mapped file row.
        ASSERT_EQ(port->count(), 5);
        EXPECT_EQ(port->itemText(0), "COM1: ttyS0");
        EXPECT_EQ(port->itemText(1), "COM4: ttyS3");
        EXPECT_EQ(port->itemText(2), "USB_0");
        EXPECT_EQ(port->itemText(3), "USB_1");
        EXPECT_EQ(port->itemText(4), "MEMORY_MAPPED_FILE");
        EXPECT_EQ(port->currentIndex(), c.item);
        EXPECT_EQ(Baud(dialog)->currentText().toStdString(), c.baudText);
        // The baud box is enabled only when a COM row is preselected.
        EXPECT_EQ(Baud(dialog)->isEnabled(), c.baudEnabled);
        EXPECT_TRUE(dialog.findChild<QPushButton*>("id1")->isEnabled());
        EXPECT_NE(dialog.findChild<QPushButton*>("id2"), nullptr);
    }
}

// Picking a USB or memory-mapped row disables the baud box and a COM row enables it; typing into
// the port box leaves it as the last selection set it.
TEST_F(OpenReceiverDlgTest, SelectingARowSwitchesTheBaudBoxTypingDoesNot)
{
    thePortNumber = 1;
    CTestDialog dialog(nullptr, sources);
    QComboBox* port = Port(dialog);
    port->setCurrentIndex(2);
    EXPECT_FALSE(Baud(dialog)->isEnabled());
    port->setCurrentIndex(1);
    EXPECT_TRUE(Baud(dialog)->isEnabled());
    port->setCurrentIndex(4);
    EXPECT_FALSE(Baud(dialog)->isEnabled());
    port->setEditText("COM2");
    EXPECT_FALSE(Baud(dialog)->isEnabled());
}

TEST_F(OpenReceiverDlgTest, OkWritesTheChoiceOrSaysWhyNot)
{
    // number, baud and index are the values expected in the globals after OK is clicked.
    struct Case {
        int item;          // selected row, or -1 to type `portText`
        const char* portText;
        const char* baudText;
        const char* refusal; // "" when accepted
        int number;
        DWORD baud;
        int index;
    } cases[] = {
        {1, "", "57600", "", 4, 57600, 1},
        {3, "", "230400", "", 999, 230400, 3},
        {4, "", "", "", 998, 4800, 4},
        {-1, "com5", "9600", "", 3, 9600, -1},
        {-1, "A very long port name that is longer than forty-eight characters (COM12)", "9600", "", 12, 9600, -1},
        {0, "", "", "Please choose a baud rate.", 3, 4800, 2},
        {0, "", "0", "Please choose a baud rate.", 3, 4800, 2},
        {0, "", "12345", "12345 baud is not supported; please choose one of the listed rates.", 3, 4800, 2},
        {-1, "COM0", "9600", "COM port numbers run from 1 to 997.", 3, 4800, 2},
        {-1, "COM1000", "9600", "COM port numbers run from 1 to 997.", 3, 4800, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.portText) + " row " + std::to_string(c.item) + " baud " + c.baudText);
        // The same starting globals for every case, so a refusal shows as these values left
        // unchanged.
        thePortNumber = 3;
        theBaudRate = 4800;
        CTestDialog dialog(nullptr, sources);
        if (c.item >= 0)
            Port(dialog)->setCurrentIndex(c.item);
        else
            Port(dialog)->setEditText(c.portText);
        Baud(dialog)->setEditText(c.baudText);
        // Set after the constructor and just before OK: it stays 2 when OK is refused and is
        // overwritten when OK accepts, for example with -1 for typed text.
        thePortIndex = 2;
        dialog.findChild<QPushButton*>("id1")->click();
        if (*c.refusal) {
            ASSERT_EQ(dialog.refusals.size(), 1u);
            EXPECT_EQ(dialog.refusals[0], c.refusal);
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        } else {
            // The streamed message is evaluated only when the expectation fails, that is when
            // refusals is non-empty, so the index stays in bounds.
            EXPECT_TRUE(dialog.refusals.empty()) << dialog.refusals[0];
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
        EXPECT_EQ(thePortNumber, c.number);
        EXPECT_EQ(theBaudRate, c.baud);
        EXPECT_EQ(thePortIndex, c.index);
    }
}

TEST_F(OpenReceiverDlgTest, CancelLeavesTheChoiceAlone)
{
    thePortNumber = 999;
    theBaudRate = 4800;
    CTestDialog dialog(nullptr, sources);
    Port(dialog)->setCurrentIndex(0);
    // Cancel after the row was changed must leave the globals as they were set.
    dialog.findChild<QPushButton*>("id2")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(thePortNumber, 999);
    EXPECT_EQ(theBaudRate, 4800u);
    EXPECT_EQ(thePortIndex, 3); // the list was rebuilt when the dialog opened
}
