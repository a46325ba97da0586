/*
 * Tests how BuildPortList turns a fake sysfs tree and a profile into thePortList and places
 * thePortIndex on the row of thePortNumber, and how the selection is read back. Rows come in a
 * fixed order: one per COM port, one per configured USB receiver, then the memory row.
 * GetSelectedDevicePath and GetSelectedUsbDevicePath report the chosen row's path. ApplyPortChoice
 * reads the texts of the port and baud fields and either stores number, baud and row or returns a
 * refusal.
 */
#include "ports/PortEnumChoice.h"

#include "platform/Profile.h"
#include "ports/PortChoice.h"
#include "tests/support/FakeSysfs.h"
#include "tests/support/SavedPortChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// COM rows come from a fake tree with `coms` ttyS ports; USB rows from `usb` configured devices.
class PortEnumChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only USB devices with id 2b6c:00a1 count as receivers, so each device Machine adds
        // becomes a USB row.
        profile.WriteString("UsbReceiver", "Ids", "2b6c:00a1");
        sources.sysfsRoot = fs.root;
        sources.profile = &profile;
        Machine(0, 0);
    }
    // Rebuilds the fake tree with coms serial ports from ttyS0 upward and usb receivers on bus 2,
    // the i-th with device number i+3, so USB_1 opens /dev/bus/usb/002/004.
    void Machine(int coms, int usb)
    {
        fs.Clear();
        for (int i = 0; i < coms; ++i)
            fs.Tty("ttyS" + std::to_string(i), "pnp0/00:0" + std::to_string(i));
        for (int i = 0; i < usb; ++i)
            fs.UsbDevice("usb1/1-" + std::to_string(i + 1), "2b6c", "00a1", 2, i + 3, "");
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const SSerInfo& r : thePortList)
            out.push_back(r.friendlyName);
        return out;
    }

    testsupport::FakeSysfs fs;
    platform::CProfile profile{fs.base + "/pelmora.ini"};
    SPortSources sources;
    testsupport::SSavedPortChoice saved;
};

} // namespace

TEST_F(PortEnumChoiceTest, BuildPortListFindsTheRowOfTheCurrentChoice)
{
    struct Case {
        int coms, usb, number, index;
    } cases[] = {
        {2, 0, 2, 1},   {2, 0, 7, 0},   {2, 0, 999, 0}, {0, 0, 999, 0}, {2, 2, 999, 3},
        {2, 1, 998, 3}, {2, 1, 1, 0},   {1, 0, 0, 0},   {1, 0, 1500, 0},
    };
    // A valid COM number lands on its row (COM2 is row 1); a number with no row, such as 7 with
    // two ports, 0 or 1500, lands on row 0; 998 lands on the memory row, which is last.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coms) + " COM, " + std::to_string(c.usb) + " USB, number " +
                     std::to_string(c.number));
        Machine(c.coms, c.usb);
        thePortNumber = c.number;
        BuildPortList(sources);
        EXPECT_EQ(thePortIndex, c.index);
        // The memory row is added even when nothing else is found, so the count is coms + usb + 1.
        EXPECT_EQ(thePortList.size(), static_cast<size_t>(c.coms + c.usb + 1));
    }
    Machine(1, 2);
    BuildPortList(sources);
    EXPECT_EQ(Names(), (std::vector<std::string>{"COM1: ttyS0", "USB_0", "USB_1", "MEMORY_MAPPED_FILE"}));
    EXPECT_EQ(thePortList[2].devicePath, "/dev/bus/usb/002/004");
    EXPECT_EQ(thePortList[2].description, "USB");
    EXPECT_TRUE(thePortList[2].usb);
    EXPECT_EQ(thePortList[3].portName, "MEMORY");
    EXPECT_EQ(thePortList[3].description, "MEMORY_MAPPED_PORT");
    // Only COM rows take a baud rate; USB rows, the memory row and indexes outside the list do
    // not.
    EXPECT_TRUE(RowTakesBaudRate(0));
    EXPECT_FALSE(RowTakesBaudRate(1));
    EXPECT_FALSE(RowTakesBaudRate(3));
    EXPECT_FALSE(RowTakesBaudRate(4));
    EXPECT_FALSE(RowTakesBaudRate(-1));
}

TEST_F(PortEnumChoiceTest, SelectedDevicePath)
{
    Machine(0, 2);
    thePortNumber = 999;
    thePortIndex = -1;
    std::string path;
    ASSERT_TRUE(GetSelectedDevicePath(path, sources));
    EXPECT_EQ(path, "/dev/bus/usb/002/004");

    // After an empty enumeration the playback row is row 0: its empty path, with TRUE.
    Machine(0, 0);
    thePortIndex = -1;
    path = "x";
    EXPECT_TRUE(GetSelectedDevicePath(path, sources));
    EXPECT_EQ(path, "");

    struct Case {
        int number;
        BOOL ok;
        const char* path;
    } cases[] = {{5, TRUE, "/dev/ttyS4"}, {0, FALSE, ""}, {998, FALSE, ""}, {999, FALSE, ""}, {1500, FALSE, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // With the list emptied and a stale index of 3, a COM number still yields its device (COM5
        // gives /dev/ttyS4), while 0, 998, 999 and 1500 give FALSE and an empty path.
        thePortList.clear();
        thePortNumber = c.number;
        thePortIndex = 3;
        path.clear();
        EXPECT_EQ(GetSelectedDevicePath(path, sources), c.ok);
        EXPECT_EQ(path, c.path);
    }
}

// USB chosen with no receiver listed: BuildPortList falls on a COM row or the playback row, whose
// paths must never reach the USB library.
TEST_F(PortEnumChoiceTest, OnlyAListedUsbReceiverGivesAUsbDevicePath)
{
    struct Case {
        int coms, usb;
        BOOL ok;
        const char* path;
    } cases[] = {{2, 0, FALSE, ""}, {0, 0, FALSE, ""}, {2, 2, TRUE, "/dev/bus/usb/002/004"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coms) + " COM, " + std::to_string(c.usb) + " USB");
        Machine(c.coms, c.usb);
        thePortNumber = 999;
        thePortIndex = -1;
        std::string path;
        EXPECT_EQ(GetSelectedUsbDevicePath(path, sources), c.ok);
        EXPECT_EQ(path, c.path);
    }
    // A serial port on a USB adapter is a COM row, however it is flagged.
    thePortList = {SSerInfo{"/dev/ttyUSB0", "COM101", "COM101: adapter (ttyUSB0)", TRUE, "adapter"}};
    thePortIndex = 0;
    std::string path;
    EXPECT_FALSE(GetSelectedUsbDevicePath(path, sources));
    EXPECT_EQ(path, "");
}

TEST_F(PortEnumChoiceTest, OkReadsThePortAndBaudTexts)
{
    thePortList = {SSerInfo{"/dev/ttyS0", "COM1", "COM1: serial (ttyS0)", FALSE, "serial"},
                   SSerInfo{"/dev/bus/usb/001/002", "", "USB_0", TRUE, "USB"}};
    // A COM number is read after a leading "COM" or inside "(COMn)", and a baud text counts by its
    // leading digits, so "57600x" gives 57600. USB and memory texts select 999 and 998, and USB
    // keeps the old baud even for "0". The row is stored when it lies in the list, else -1. A text
    // naming no port, like "com5", keeps the stored COM number 3 and takes the baud. Every refusal
    // in the table leaves 3, 4800 and 9 untouched.
    struct Case {
        const char* port;
        const char* baud;
        int row;
        const char* refusal; // "" when accepted
        int number;
        DWORD baudRate;
        int index;
    } cases[] = {
        {"COM1: serial (ttyS0)", "57600", 0, "", 1, 57600, 0},
        {"USB Serial Port (COM4)", "57600x", -1, "", 4, 57600, -1},
        {"DEMO! (COM12)", "9600", -1, "", 12, 9600, -1},
        {"USB_0", "0", 1, "", 999, 4800, 1},
        {"USB_0", "", 7, "", 999, 4800, -1},
        {"MEMORY_MAPPED_FILE", "115200", -1, "", 998, 115200, -1},
        {"com5", "9600", -1, "", 3, 9600, -1},
        {"COM1: serial (ttyS0)", "", 0, "Please choose a baud rate.", 3, 4800, 9},
        {"COM1: serial (ttyS0)", "0", 0, "Please choose a baud rate.", 3, 4800, 9},
        {"COM1", "12345", 0, "12345 baud is not supported; please choose one of the listed rates.", 3, 4800, 9},
        {"COM1", "99999999999", 0, "Please choose a baud rate.", 3, 4800, 9},
        {"COM0", "9600", -1, "COM port numbers run from 1 to 997.", 3, 4800, 9},
        {"COM998", "9600", -1, "COM port numbers run from 1 to 997.", 3, 4800, 9},
        {"COM99999999999", "9600", -1, "COM port numbers run from 1 to 997.", 3, 4800, 9},
        {"COMx", "9600", -1, "COM port numbers run from 1 to 997.", 3, 4800, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " / " + c.baud);
        thePortNumber = 3;
        theBaudRate = 4800;
        thePortIndex = 9;
        EXPECT_EQ(ApplyPortChoice(c.port, c.baud, c.row), c.refusal);
        EXPECT_EQ(thePortNumber, c.number);
        EXPECT_EQ(theBaudRate, c.baudRate);
        EXPECT_EQ(thePortIndex, c.index);
    }
    // A stored number outside every kind is not taken for USB when the text names nothing.
    thePortNumber = 1500;
    EXPECT_EQ(ApplyPortChoice("something", "9600", -1), "Please choose a port from the list.");
    EXPECT_EQ(thePortNumber, 1500);
    // A stored 0 fares the same: with neither the text nor the stored number naming a kind, the
    // choice is refused.
    thePortNumber = 0;
    EXPECT_EQ(ApplyPortChoice("something", "9600", -1), "Please choose a port from the list.");
}
