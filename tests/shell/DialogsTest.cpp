// The shell's Qt dialogs, offscreen: controls found by their template ids, what the timer refreshes,
// what OK orders or stores, and what a refused entry shows.
#include "shell/DataFlowDlg.h"
#include "shell/UserLocationDlg.h"

#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "platform/Profile.h"
#include "platform/Ticks.h"
#include "shell/AutoConfigure.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/StreamBuilder.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

using streambuilder::CPayload;

// Pushes the built frames into the global data-object manager as if the receiver had sent them;
// both dialogs read their state from there.
void Feed(const streambuilder::Bytes& b) { theDataObjectMgr.ProcessBytes(b.data(), int(b.size())); }

// Finds a control by the object name "id" followed by its template id. EXPECT_NE records a missing
// control with its id but still returns the null pointer.
template <class T> T* Control(QWidget& dlg, int id)
{
    T* control = dlg.findChild<T*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

class DialogsTest : public ::testing::Test {
protected:
    // A QApplication must exist before any widget is built; SetUpTestSuite makes it once for the
    // whole suite.
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("shell_dialogs_tests"); }
    void SetUp() override
    {
        ResetDecodersToStart();
        theAutoConfigure = TRUE;
        theUserLocation = SUserLocation{};
        // Instead of going to a port, each order is kept in sent as a string; the message-box flag
        // is ignored and the send always reports success.
        theDataObjectMgr.SetSendFunction([this](const char* text, int length, BOOL) {
            sent.emplace_back(text, size_t(length));
            return TRUE;
        });
        ASSERT_TRUE(profile.Make("pelmora-dialogs"));
    }
    void TearDown() override
    {
        theAutoConfigure = TRUE;
        theUserLocation = SUserLocation{};
        profile.Restore();
        ResetDecodersToStart();
    }

    platform::CFakeClock clock;
    std::vector<std::string> sent;
    testsupport::CTempProfile profile;
};

} // namespace

// The radios start from the messages that have arrived (entries 3 and 5 on), and the check box
// with id 1021 starts checked because theAutoConfigure is TRUE.
TEST_F(DialogsTest, DataFlowShowsArrivingMessagesUntilARadioIsClicked)
{
    Feed(streambuilder::Cat({CPayload(1).Frame(), CPayload(99).Frame()}));
    CDataFlowDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Data Flow Control");
    for (const auto& g : CDiagDataFlow::kGroups) {
        const bool on = g.entry == 3 || g.entry == 5;
        EXPECT_EQ(Control<QRadioButton>(dlg, g.onId)->isChecked(), on) << g.label;
        EXPECT_EQ(Control<QRadioButton>(dlg, g.offId)->isChecked(), !on) << g.label;
    }
    auto* autoConfigure = Control<QCheckBox>(dlg, 1021);
    EXPECT_TRUE(autoConfigure->isChecked());

    // The refresh follows the receiver, but never touches the check box.
    autoConfigure->setChecked(false);
    // After 6000 ms without frames the timer refresh shows message 1 as off (radio 1001). The
    // unchecked check box stays as the user left it.
    clock.Advance(6000);
    dlg.OnTimer();
    EXPECT_TRUE(Control<QRadioButton>(dlg, 1001)->isChecked());
    EXPECT_FALSE(autoConfigure->isChecked());

    // A click freezes the radios.
    Control<QRadioButton>(dlg, 1004)->click();
    Feed(CPayload(99).Frame());
    dlg.OnTimer();
    EXPECT_TRUE(Control<QRadioButton>(dlg, 1005)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dlg, 1004)->isChecked());
    EXPECT_TRUE(sent.empty());
}

// Cancel (reject) sends nothing and leaves theAutoConfigure alone. The OK button (id 1) sends only
// the radios that differ from the receiver's state, message 1 off and then message 80 on, and
// stores the check box.
TEST_F(DialogsTest, DataFlowOkOrdersTheRadiosAndTheCheckBoxCancelNothing)
{
    Feed(CPayload(1).Frame());
    {
        CDataFlowDlg dlg;
        Control<QRadioButton>(dlg, 1001)->click();
        Control<QCheckBox>(dlg, 1021)->setChecked(false);
        dlg.reject();
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(theAutoConfigure);
    }
    CDataFlowDlg dlg;
    Control<QRadioButton>(dlg, 1001)->click(); // message 1 off
    Control<QRadioButton>(dlg, 1016)->click(); // message 80 on
    Control<QCheckBox>(dlg, 1021)->setChecked(false);
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(sent, (std::vector<std::string>{"$JBIN,1,0\r", "$JBIN,80,1\r"}));
    EXPECT_FALSE(theAutoConfigure);
}

// The edits start from the profile's Location keys. Button 1037 copies the position from a decoded
// message 1 frame (doubles at offsets 12 and 20, a float at 28), but theUserLocation changes only
// on OK. A height out of range raises one message box and leaves the dialog open.
TEST_F(DialogsTest, UserLocationEditsSnapShotAndRefusals)
{
    ASSERT_TRUE(theProfile().WriteString("Location", "Latitude", "51.5"));
    ASSERT_TRUE(theProfile().WriteString("Location", "Longitude", "-0.125"));
    ASSERT_TRUE(theProfile().WriteString("Location", "Height", "35"));
    CUserLocationDlg dlg;
    std::vector<std::string> boxes;
    dlg.SetMessageBoxHook([&](const std::string& text) { boxes.push_back(text); });
    auto* lat = Control<QLineEdit>(dlg, 1025);
    auto* lon = Control<QLineEdit>(dlg, 1026);
    auto* height = Control<QLineEdit>(dlg, 1027);
    EXPECT_EQ(lat->text(), "51.5");
    EXPECT_EQ(lon->text(), "-0.125");
    EXPECT_EQ(height->text(), "35");

    Feed(CPayload(1).F64(12, -33.5).F64(20, 151.25).F32(28, 12.5f).Frame());
    Control<QPushButton>(dlg, 1037)->click();
    EXPECT_EQ(lat->text(), "-33.5");
    EXPECT_EQ(lon->text(), "151.25");
    EXPECT_EQ(height->text(), "12.5");
    EXPECT_EQ(theUserLocation.latitude, 51.5); // not before OK

    height->setText("250000");
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Please enter a number between -100000 and 100000."}));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(theProfile().GetString("Location", "Height", ""), "35.0000");

    height->setText("12.5");
    Control<QPushButton>(dlg, 1)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(theUserLocation.longitude, 151.25);
    // On OK the latitude is written to the profile with eight decimals.
    EXPECT_EQ(theProfile().GetString("Location", "Latitude", ""), "-33.50000000");
    EXPECT_EQ(boxes.size(), 1u);
}
