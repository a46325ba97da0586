// The command window, the text view and the statistics view in the main window on the offscreen
// platform: their controls, what a send writes to the port, replies and lines reaching their boxes,
// the panes showing what their models hold, the statistics fields, and the Edit commands.
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/MsgSlots.h"
#include "decode/TextDecoders.h"
#include "platform/MessageBox.h"
#include "platform/Ticks.h"
#include "platform/qt/QtPump.h"
#include "resources/Resources.h"
#include "shell/AutoConfigure.h"
#include "shell/DocumentsViews.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowChild.h"
#include "tests/shell/AppTestSupport.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/StreamBuilder.h"
#include "tests/views/ProgramApp.h"
#include "views/TextViews.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace {

using testsupport::SpinUntil;

// Used as the limit for every SpinUntil wait and for the window becoming active, so a passing test
// never waits this long.
constexpr int kPatienceMs = 60000; // ends only a hung test
using R = CViewRecvCmd;

// Pushes text into the global decoder manager as if it had come from the port, so lines reach the
// views through the decoders' notifications without anything written on the pseudo-terminal.
void FeedText(const std::string& s)
{
    theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(s.data()), int(s.size()));
}

// The fixture pairs gtest with CProgramApp, which supplies app, window, boxes and the program's
// Start.
class TextViewsTest : public ::testing::Test, public testsupport::CProgramApp {
protected:
    // One Qt application serves the whole suite; each test builds and destroys its own main window
    // inside it.
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("views_textviews_tests"); }
    // Globals that an earlier test may have changed are put back to the program's start values,
    // and the three views are registered so their View commands have something to open.
    void SetUp() override
    {
        ResetDecodersToStart();
        theCommandHistory.clear();
        theShowBeaconReply = TRUE;
        theAutoConfigure = TRUE;
        RegisterTextViews();
    }
    void TearDown() override
    {
        // app is set only once Start has run; the window is closed before DestroyMainWindow, in
        // the order a user's quit takes.
        if (app) {
            window->close();
            app->DestroyMainWindow();
            app.reset();
        }
        // Restores the same globals after the test so the next one does not inherit history, the
        // beacon flag or decoder state.
        theCommandHistory.clear();
        theShowBeaconReply = TRUE;
        ResetDecodersToStart();
    }

    // The program with its port on a pseudo-terminal (or none).
    void Start(bool port = true)
    {
        std::vector<const char*> args;
        // With a port, the pseudo-terminal is opened as COM 7 and the program is told to use it;
        // Start(false) runs the program with no port at all.
        if (port) {
            ASSERT_TRUE(receiver.Open(7, true));
            args.push_back("-COM:7");
        }
        ASSERT_TRUE(CProgramApp::Start(args));
        // The focus and Edit-command tests need a window that is really active, so the test waits
        // for activation rather than assuming it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kPatienceMs));
    }
    template <class V>
    V* Open(UINT command)
    {
        // Command enabling is refreshed first, because an action's enabled state is stale until
        // UpdateCommandUI runs.
        window->UpdateCommandUI();
        EXPECT_TRUE(window->Action(command)->isEnabled());
        EXPECT_TRUE(window->ExecuteCommand(command));
        auto* child = dynamic_cast<CChildFrame*>(window->MdiArea()->activeSubWindow());
        // Null when the active sub-window is not a child frame or its view is of another class,
        // which callers catch with ASSERT_NE.
        return child ? dynamic_cast<V*>(child->View()) : nullptr;
    }
    // What reached the receiver's end so far.
    std::string Received() { return receiver.ReadWritten(); }
    void Focus(QWidget* w)
    {
        // setFocus can take effect only after events are processed, hence the spin until the
        // widget reports focus.
        w->setFocus();
        ASSERT_TRUE(SpinUntil([&] { return w->hasFocus(); }, kPatienceMs));
    }
    bool Enabled(UINT id)
    {
        // Reads the enabled state after a refresh, for the same reason as in Open.
        window->UpdateCommandUI();
        return window->Action(id)->isEnabled();
    }

    testsupport::CPseudoTerminal receiver;
};

// ---- command window --------------------------------------------------------------------------------

TEST_F(TextViewsTest, CommandWindowListsHelpAndStartsFromTheHistory)
{
    // The history's first entry is the newest, so "$JT" is expected as the combo's current text
    // and "$JI" as its second item.
    theCommandHistory = {"$JT", "$JI"};
    Start();
    auto* view = Open<CViewRecvCmd>(res::ID_VIEW_COMMAND);
    ASSERT_NE(view, nullptr);
    auto* list = view->Control<QListWidget>(R::kIdHelpList);
    ASSERT_EQ(list->count(), 41);
    EXPECT_EQ(list->item(9)->text(), "$JAGE,age");
    // No help row is selected at opening, which is why the help box starts empty.
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(view->Control<QPlainTextEdit>(R::kIdHelp)->toPlainText().isEmpty());
    auto* combo = view->Control<QComboBox>(R::kIdCommand);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(1), "$JI");
    EXPECT_EQ(combo->currentText(), "$JT") << "the newest entry is selected";
    EXPECT_TRUE(view->Control<QCheckBox>(R::kIdShowBeacon)->isChecked());
    EXPECT_TRUE(view->Control<QPlainTextEdit>(R::kIdReply)->isReadOnly());

    // Selecting a row fills the help box; double-clicking the same row copies its text into the
    // command box.
    list->setCurrentRow(9);
    EXPECT_EQ(view->Control<QPlainTextEdit>(R::kIdHelp)->toPlainText(),
              "Set the age at which the differential correctors will time out\nage = time-out in seconds.\n"
              "EXAMPLE:  set age to 30 seconds   $JAGE,30");
    emit list->itemDoubleClicked(list->item(9));
    EXPECT_EQ(combo->currentText(), "$JAGE,age");
}

TEST_F(TextViewsTest, SendWritesThePortAndTheReplyShows)
{
    Start();
    auto* view = Open<CViewRecvCmd>(res::ID_VIEW_COMMAND);
    ASSERT_NE(view, nullptr);
    // Drains the start-up output so the later reads show only what each Send wrote.
    Received(); // what the frame and other views sent at start-up
    auto* combo = view->Control<QComboBox>(R::kIdCommand);
    auto* reply = view->Control<QPlainTextEdit>(R::kIdReply);

    // The check box reaches theShowBeaconReply only at Send.
    view->Control<QCheckBox>(R::kIdShowBeacon)->setChecked(false);
    // Unchecking the box alone leaves theShowBeaconReply untouched; the flag changes only when
    // Send is clicked.
    EXPECT_EQ(theShowBeaconReply, TRUE);
    combo->setEditText("  $j4string");
    view->Control<QPushButton>(R::kIdSend)->click();
    EXPECT_EQ(theShowBeaconReply, FALSE);
    // The port gets "$JOFF" before the command, each ended by a lone CR, and the command keeps its
    // leading spaces and lower case exactly as typed.
    EXPECT_NE(Received().find("$JOFF\r  $j4string\r"), std::string::npos);
    EXPECT_EQ(window->Status2Text(0), "Message Sent");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "  $j4string");
    EXPECT_EQ(combo->currentText(), "  $j4string");

    // The replies arrive through the decoders' notifications.
    FeedText("$CRMSK,1\r\n$>J4STRING,OK\r\n$>JOFF,OK\r\n");
    EXPECT_TRUE(SpinUntil([&] { return reply->toPlainText() == "$>J4STRING,OK\n$>JOFF,OK\n"; }, kPatienceMs))
        << reply->toPlainText().toStdString();

    // Text that Latin-1 cannot hold is refused, not sent with '?' in it.
    combo->setEditText(QString::fromUtf8("$JI\u20AC"));
    view->Control<QPushButton>(R::kIdSend)->click();
    EXPECT_EQ(reply->toPlainText(), "Invalid Entry");
    EXPECT_EQ(window->Status2Text(0), "Invalid Entry");
    combo->setEditText("");
    view->Control<QPushButton>(R::kIdSend)->click();
    EXPECT_EQ(window->Status2Text(0), "Invalid Entry");
    // Neither refused text reached the port or the history, which still holds only the first
    // command.
    EXPECT_EQ(Received().find("$JI"), std::string::npos);
    EXPECT_EQ(theCommandHistory, std::vector<std::string>{"  $j4string"});

    // Latin-1 text goes out as its bytes.
    combo->setEditText(QString::fromUtf8("$JI,\u00E9"));
    view->Control<QPushButton>(R::kIdSend)->click();
    EXPECT_NE(Received().find("$JI,\xE9\r"), std::string::npos);

    // A new window starts from the history, newest selected.
    window->MdiArea()->activeSubWindow()->close();
    view = Open<CViewRecvCmd>(res::ID_VIEW_COMMAND);
    ASSERT_NE(view, nullptr);
    combo = view->Control<QComboBox>(R::kIdCommand);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("$JI,\u00E9"));
    EXPECT_FALSE(view->Control<QCheckBox>(R::kIdShowBeacon)->isChecked());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TextViewsTest, WithoutAPortTheBoxShowsAndTheMessageIsNotSent)
{
    Start(false);
    // Opened through the app rather than Open(), whose check expects the View command to be
    // enabled.
    app->OpenView(kViewCommandId);
    auto* child = dynamic_cast<CChildFrame*>(window->MdiArea()->activeSubWindow());
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<CViewRecvCmd*>(child->View());
    ASSERT_NE(view, nullptr);
    view->Control<QComboBox>(R::kIdCommand)->setEditText("$JI");
    view->Control<QPushButton>(R::kIdSend)->click();
    // Without a port, Send shows exactly one message box and sends nothing.
    EXPECT_EQ(boxes, std::vector<std::string>{"Com Port or USB Port Must be Open to Send Data"});
    EXPECT_EQ(window->Status2Text(0), "Message Not Sent");
}

TEST_F(TextViewsTest, CommandWindowEditCommandsFollowItsTwoBoxes)
{
    Start();
    auto* view = Open<CViewRecvCmd>(res::ID_VIEW_COMMAND);
    ASSERT_NE(view, nullptr);
    auto* reply = view->Control<QPlainTextEdit>(R::kIdReply);
    auto* combo = view->Control<QComboBox>(R::kIdCommand);
    QClipboard* clipboard = QApplication::clipboard();
    reply->setPlainText("$>JI,311,1");
    combo->setEditText("$JASC,GPGGA,1");

    // The reply box is read-only, so with its text selected Copy is on but Cut stays off.
    Focus(reply);
    reply->selectAll();
    EXPECT_TRUE(Enabled(res::ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(res::ID_EDIT_CUT)) << "Cut is off while the reply box had the focus";
    window->Action(res::ID_EDIT_COPY)->trigger();
    EXPECT_EQ(clipboard->text(), "$>JI,311,1");
    // The help list taking the focus leaves the reply box the focus control.
    Focus(view->Control(R::kIdHelpList));
    EXPECT_EQ(view->CommandFocus(), R::kIdReply);
    EXPECT_FALSE(Enabled(res::ID_EDIT_CUT));

    // Paste always goes to the command box, also from the read-only reply box.
    Focus(reply);
    combo->setEditText("");
    clipboard->setText("$JT");
    EXPECT_TRUE(Enabled(res::ID_EDIT_PASTE));
    // Ctrl+V goes to whichever widget has focus, here the reply box, yet the text lands in the
    // command box and the reply text is unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(combo->currentText(), "$JT");
    EXPECT_EQ(reply->toPlainText(), "$>JI,311,1");

    Focus(combo);
    EXPECT_EQ(view->CommandFocus(), R::kIdCommand);
    // Copy needs a selection in the focused box; the command box is editable, so once its text is
    // selected Cut is on too.
    EXPECT_FALSE(Enabled(res::ID_EDIT_COPY)) << "nothing selected";
    combo->lineEdit()->selectAll();
    EXPECT_TRUE(Enabled(res::ID_EDIT_CUT));
    window->Action(res::ID_EDIT_CUT)->trigger();
    EXPECT_EQ(clipboard->text(), "$JT");
    EXPECT_EQ(combo->currentText(), "");
    // Paste puts back the text that Cut just moved to the clipboard.
    window->Action(res::ID_EDIT_PASTE)->trigger();
    EXPECT_EQ(combo->currentText(), "$JT");
}

// ---- text view -------------------------------------------------------------------------------------

TEST_F(TextViewsTest, TextViewPanesShowTheirDecodersLinesFromOpeningOn)
{
    Start();
    // A line fed before the view exists must not show: the NMEA pane is expected to hold only the
    // two lines fed after opening.
    FeedText("$GPGGA,before\r\n");
    auto* view = Open<CViewText>(res::ID_VIEW_TEXT);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Received().find("$JASC"), std::string::npos) << "the text view switches nothing";
    // The view sorts lines by their start: "$GP" lines go to the NMEA pane, "$>" and "$CRMSK"
    // lines to the replies pane, and "Y~" lines to the RTCM pane.
    FeedText("$GPGGA,1\r\n$>JI,1\r\n$CRMSK,1\r\nY~RTCM\r\n$GPVTG,2\r\n");
    auto text = [&](int id) { return view->Control<QPlainTextEdit>(id)->toPlainText().toStdString(); };
    ASSERT_TRUE(SpinUntil([&] { return text(CViewText::kIdNmea) == "$GPGGA,1\n$GPVTG,2\n"; }, kPatienceMs))
        << text(CViewText::kIdNmea);
    EXPECT_TRUE(SpinUntil([&] { return text(CViewText::kIdReplies) == "$>JI,1\n$CRMSK,1\n"; }, kPatienceMs))
        << text(CViewText::kIdReplies);
    EXPECT_TRUE(SpinUntil([&] { return text(CViewText::kIdRtcm) == "Y~RTCM\n"; }, kPatienceMs))
        << text(CViewText::kIdRtcm);
}

TEST_F(TextViewsTest, TextViewPaneShowsWhatItsModelHolds)
{
    Start();
    auto* view = Open<CViewText>(res::ID_VIEW_TEXT);
    ASSERT_NE(view, nullptr);
    auto* pane = view->Control<QPlainTextEdit>(CViewText::kIdRtcm);
    const auto same = [&] {
        // The pane must always equal PaneDisplayText of the model's text, including after the
        // model trims its oldest text.
        return pane->toPlainText().toStdString() == PaneDisplayText(view->PaneModel(CViewText::kIdRtcm).Text());
    };
    // Lines of odd lengths, some with a lone CR inside, through several trims: the cuts fall inside
    // lines and between CR and LF.
    int trims = 0;
    std::size_t before = 0;
    for (int i = 0; i < 3000; ++i) {
        // Length runs from 1 to 61: i = 0 gives one 'a', which the next step turns into a lone CR
        // before "\r\n\r\n" is added; i = 1 gives 38 'b's and a "\n".
        std::string line(std::size_t(1 + (i * 37) % 61), char('a' + i % 26));
        if (i % 7 == 0)
            line[line.size() / 2] = '\r';
        line += (i % 3 == 0) ? "\r\n\r\n" : "\n";
        view->AppendLine(CViewText::kIdRtcm, line);
        const std::size_t now = view->PaneModel(CViewText::kIdRtcm).Text().size();
        // A drop in the model's size since the previous line counts as one trim; at least five are
        // required so the comparison covers several cuts.
        trims += now < before;
        before = now;
        // Comparing after every line would be slow, so the pane is checked every 97th line and
        // once at the end.
        if (i % 97 == 0) {
            ASSERT_TRUE(same()) << i;
        }
    }
    EXPECT_TRUE(same());
    EXPECT_GE(trims, 5);
    // An empty line must keep the pane and model in step, and appending must leave nothing to
    // undo.
    view->AppendLine(CViewText::kIdRtcm, "");
    EXPECT_TRUE(same());
    EXPECT_FALSE(pane->document()->isUndoAvailable());
}

TEST_F(TextViewsTest, TextViewCutIsAlwaysOffAndCopyFollowsThePane)
{
    Start();
    auto* view = Open<CViewText>(res::ID_VIEW_TEXT);
    ASSERT_NE(view, nullptr);
    view->AppendLine(CViewText::kIdNmea, "$GPGGA,1");
    view->AppendLine(CViewText::kIdReplies, "$>JI,1");
    // The NMEA pane is the focus pane at opening, before any widget has been focused.
    EXPECT_EQ(view->FocusPane(), CViewText::kIdNmea);
    auto* replies = view->Control<QPlainTextEdit>(CViewText::kIdReplies);
    Focus(replies);
    // Copy is off until the focused pane has a selection; Cut and Paste are off whatever is
    // selected.
    EXPECT_FALSE(Enabled(res::ID_EDIT_COPY));
    replies->selectAll();
    EXPECT_TRUE(Enabled(res::ID_EDIT_COPY));
    EXPECT_FALSE(Enabled(res::ID_EDIT_CUT));
    EXPECT_FALSE(Enabled(res::ID_EDIT_PASTE));
    window->Action(res::ID_EDIT_COPY)->trigger();
    // The copied text keeps the newline the pane adds after each line.
    EXPECT_EQ(QApplication::clipboard()->text(), "$>JI,1\n");
    Focus(view->Control(CViewText::kIdNmea));
    EXPECT_FALSE(Enabled(res::ID_EDIT_COPY)) << "the NMEA pane has nothing selected";
}

// ---- statistics view --------------------------------------------------------------------------------

TEST_F(TextViewsTest, StatisticsFieldsShowMessage97)
{
    Start();
    auto* view = Open<CViewStatistics>(res::ID_VIEW_STATISTICS);
    ASSERT_NE(view, nullptr);
    auto field = [&](int id) { return view->Control<QLineEdit>(id)->text().toStdString(); };
    // Before any message 97 arrives, the first field shows "0", and all seven fields are
    // read-only.
    EXPECT_EQ(field(1020), "0");
    for (int id = 1020; id <= 1026; ++id)
        EXPECT_TRUE(view->Control<QLineEdit>(id)->isReadOnly()) << id;

    FeedText("$RX,0,a\r\n");
    // The payload holds a 32-bit value at offset 0 and four 16-bit values at offsets 4 to 10;
    // fields 1021 to 1024 show those four in order.
    const auto frame = streambuilder::CPayload(97).U32(0, 222222).U16(4, 4).U16(6, 6).U16(8, 8).U16(10, 10).Frame();
    theDataObjectMgr.ProcessBytes(frame.data(), int(frame.size()));
    ASSERT_TRUE(SpinUntil([&] { return field(1020) == "99.9999"; }, kPatienceMs)) << field(1020);
    EXPECT_EQ(field(1021), "4");
    EXPECT_EQ(field(1022), "6");
    EXPECT_EQ(field(1023), "8");
    EXPECT_EQ(field(1024), "10");
    // Field 1025 must match the manager's skipped-byte count, whatever it is after the text line
    // and the frame.
    EXPECT_EQ(field(1025), std::to_string(theDataObjectMgr.GetSkippedBytes()));
    EXPECT_EQ(field(1026), "1");

    // Only the top bit set: the field is expected to show a large positive value, so the top bit
    // is not read as a sign.
    const auto top = streambuilder::CPayload(97).U32(0, 0x80000000u).Frame();
    theDataObjectMgr.ProcessBytes(top.data(), int(top.size()));
    EXPECT_TRUE(SpinUntil([&] { return field(1020) == "966367.6416"; }, kPatienceMs)) << field(1020);
}

TEST_F(TextViewsTest, StatisticsAsksForMessage97AndSwitchesItOffOnClosingOnlyWithAutoConfigure)
{
    // Each pass starts its own program; the flag is set after Start, so only the view's requests
    // and its closing see the changed value.
    for (BOOL autoConfigure : {TRUE, FALSE}) {
        Start();
        theAutoConfigure = autoConfigure;
        auto* view = Open<CViewStatistics>(res::ID_VIEW_STATISTICS);
        ASSERT_NE(view, nullptr);
        Received();
        // A direct timer call with id 1 is a call on which the view sends its request, and that
        // request is sent only when auto-configure is on.
        view->OnWindowMessage(WM_TIMER, 1, 0);
        const std::string asked = Received();
        EXPECT_EQ(asked.find("$JBIN,97,1\r") != std::string::npos, bool(autoConfigure)) << asked;
        window->MdiArea()->activeSubWindow()->close();
        const std::string closed = Received();
        EXPECT_EQ(closed.find("$JBIN,97,0\r") != std::string::npos, bool(autoConfigure)) << closed;
        // The pass tears down as TearDown would, and app.reset leaves TearDown nothing to repeat
        // after the loop.
        window->close();
        app->DestroyMainWindow();
        app.reset();
        theAutoConfigure = TRUE;
        ResetDecodersToStart();
    }
}

TEST_F(TextViewsTest, Screenshots)
{
    // The grab is always made and checked; it is written to disk only when this variable names a
    // directory.
    const char* dir = std::getenv("PELMORA_SCREENSHOT_DIR");
    Start();
    window->resize(1100, 900);
    auto* stats = Open<CViewStatistics>(res::ID_VIEW_STATISTICS);
    ASSERT_NE(stats, nullptr);
    // Gives the statistics fields values to show before the text view and command window are
    // opened on top of it.
    const auto frame = streambuilder::CPayload(97).U32(0, 150000).U16(4, 2).U16(6, 1).U16(8, 0).U16(10, 3).Frame();
    theDataObjectMgr.ProcessBytes(frame.data(), int(frame.size()));
    auto* text = Open<CViewText>(res::ID_VIEW_TEXT);
    ASSERT_NE(text, nullptr);
    FeedText("$GPGGA,120000.00,5100.0000,N,11400.0000,W,2,09,0.9,1050.2,M,-16.8,M,5.0,0138*4A\r\n"
             "$GPVTG,45.0,T,,M,0.03,N,0.05,K,D*2C\r\n$>JI,311,1\r\nY~RTCM,1,23\r\n");
    auto* cmd = Open<CViewRecvCmd>(res::ID_VIEW_COMMAND);
    ASSERT_NE(cmd, nullptr);
    cmd->Control<QComboBox>(R::kIdCommand)->setEditText("$JI");
    cmd->Control<QPushButton>(R::kIdSend)->click();
    // The identity reply is fed after Send so the command window shows it in its reply box.
    FeedText("$>JI,311,1,7,14122026,01/01/2026,01/01/2040,5.4,2.1\r\n");
    cmd->Control<QListWidget>(R::kIdHelpList)->setCurrentRow(9);
    window->MdiArea()->tileSubWindows();
    QCoreApplication::sendPostedEvents(); // the tiling's layout, before the grab paints
    QCoreApplication::processEvents();
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    if (dir) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/textviews.png"));
    }
}

} // namespace
