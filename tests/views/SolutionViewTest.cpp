// The GPS solution and L-band views: their requests on the timer, the silent-state refresh, the
// "$JPOS\r" on activation, the Show NEU Errors command; and the MDI focus switches in the main window.
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/MsgSlots.h"
#include "decode/TextDecoders.h"
#include "elements/DrawGPS.h"
#include "elements/DrawLBand.h"
#include "platform/MessageBox.h"
#include "platform/TestPump.h"
#include "platform/Ticks.h"
#include "platform/qt/QtPump.h"
#include "resources/Resources.h"
#include "shell/AutoConfigure.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowChild.h"
#include "tests/shell/AppTestSupport.h"
#include "tests/support/FreshUserLocation.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/StreamBuilder.h"
#include "views/ChannelViews.h"
#include "views/SolutionViews.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <string>
#include <vector>

namespace {

using Sent = std::vector<std::string>;

// Builds a framed binary message 1 with latitude as an 8-byte double at offset 12 and longitude at
// offset 20; the tests feed it to make message 1 recent, which is what lets the GPS boxes take new
// values.
streambuilder::Bytes Msg1(double lat, double lon)
{
    streambuilder::CPayload p(1);
    p.F64(12, lat).F64(20, lon);
    return p.Frame();
}

// Message 2 carries only the HDOP, as a 16-bit value at offset 10; the box shows it in tenths, so
// 12 reads "1.2" and 34 reads "3.4" in the test below.
streambuilder::Bytes Msg2(WORD hdop)
{
    streambuilder::CPayload p(2);
    p.U16(10, hdop);
    return p.Frame();
}

streambuilder::Bytes Text(const std::string& s) { return streambuilder::Bytes(s.begin(), s.end()); }

// Hands the bytes straight to the global decoder manager; the tests drain the pump afterwards
// before reading any box.
void Feed(const streambuilder::Bytes& b) { theDataObjectMgr.ProcessBytes(b.data(), int(b.size())); }

class SolutionViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("views_tests"); }
    void SetUp() override
    {
        // Both globals are set here and restored in TearDown, so no test depends on what an
        // earlier one left behind.
        theAutoConfigure = TRUE;
        CDrawGPSBase::theGpsPosErrorMode = FALSE;
        RegisterSolutionViews();
        Restart();
    }
    // Fresh decoders with the manager's sends recorded in `sent`.
    void Restart()
    {
        ResetDecodersToStart();
        // Records each send as exactly n bytes, so the trailing CR stays part of the command, as
        // in "$JBIN,1,1\r"; returning TRUE reports every send as succeeded.
        theDataObjectMgr.SetSendFunction([this](const char* text, int n, BOOL) {
            sent.emplace_back(text, size_t(n));
            return TRUE;
        });
    }
    void TearDown() override
    {
        // Cleared first because the hook captures this fixture, which is destroyed after TearDown.
        theDataObjectMgr.SetSendFunction(nullptr);
        CDrawGPSBase::theGpsPosErrorMode = FALSE;
        theAutoConfigure = TRUE;
        ResetDecodersToStart();
    }
    // One timer call; what the manager sent during it.
    Sent Tick(CViewBase& view, int ms)
    {
        // Only what this one call sends is returned, since the record is cleared before the clock
        // moves and the timer message is delivered directly.
        sent.clear();
        clock.Advance(ms);
        view.OnWindowMessage(WM_TIMER, 0, 0);
        return sent;
    }
    // Entry 2 of the GPS box list, first value line, is the HDOP box read by the refresh test.
    static std::string Hdop() { return CDrawGPSBase::List().GetAt(2)->GetValue(0); }

    platform::CFakeClock clock;
    platform::CTestPump pump;
    Sent sent;
};

TEST_F(SolutionViewTest, TimerAsksForItsMessagesOnCalls1_5And9)
{
    struct SCase {
        const char* name;
        bool gps;
        Sent asks;
    } cases[] = {
        {"GPS", true, {"$JBIN,1,1\r", "$JBIN,2,1\r"}},
        {"L-band", false, {"$JASC,D1,1\r"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Moving the clock 60 s past anything an earlier case fed leaves both messages silent at
        // call 1; at 2500 ms per call, calls 1, 5 and 9 are 10000 ms apart.
        clock.Advance(60000);
        std::unique_ptr<CCellScrollView> view;
        if (c.gps)
            view = std::make_unique<CViewGPS>();
        else
            view = std::make_unique<CViewLBand>();
        std::vector<int> asking;
        for (int call = 1; call <= 10; ++call) {
            const Sent s = Tick(*view, 2500);
            if (!s.empty()) {
                asking.push_back(call);
                EXPECT_EQ(s, c.asks) << call;
            }
        }
        EXPECT_EQ(asking, (std::vector<int>{1, 5, 9}));
    }
}

TEST_F(SolutionViewTest, GpsBoxesFollowMessage1AndTheSilentStateRefresh)
{
    CViewGPS view;
    view.OnInitialUpdate();
    // Message 2 before message 1: the HDOP appears only once message 1 arrives, reading "1.2".
    Feed(Msg2(12));
    Feed(Msg1(51.5, -0.125));
    pump.DrainAll();
    EXPECT_EQ(Hdop(), "1.2");

    // While message 1 flows, a message 2 alone changes nothing, nor does the timer.
    Feed(Msg2(34));
    pump.DrainAll();
    // Even an explicit update notification for message 2 leaves the box as it was while message 1
    // is recent.
    view.OnWindowMessage(WM_DATAOBJECT_UPDATE, 0, reinterpret_cast<LPARAM>(&theDataObjectBinaryMsg2));
    Tick(view, 1000);
    EXPECT_EQ(Hdop(), "1.2");
    // The next message 1 takes it.
    Feed(Msg1(51.5, -0.125));
    pump.DrainAll();
    EXPECT_EQ(Hdop(), "3.4");

    // Message 1 silent for more than 6 s: every timer call refreshes.
    clock.Advance(7000);
    Feed(Msg2(56));
    pump.DrainAll();
    EXPECT_EQ(Hdop(), "3.4");
    Tick(view, 1000);
    EXPECT_EQ(Hdop(), "5.6");
    Feed(Msg2(78));
    Tick(view, 1000);
    EXPECT_EQ(Hdop(), "7.8");
}

TEST_F(SolutionViewTest, ActivationAsksForAPositionWhileMessage1IsSilent)
{
    CViewGPS view;
    Sent own;
    // The view's own sender is kept apart from the manager's hook, so the cases can check that
    // "$JPOS\r" goes only through the view.
    view.SetSender([&](const char* bytes, int n) {
        own.emplace_back(bytes, size_t(n));
        return TRUE;
    });
    struct SCase {
        const char* name;
        BOOL autoConfigure;
        bool flowing;
        size_t sends; // for one activation and one deactivation
    } cases[] = {
        {"silent", TRUE, false, 2},
        {"silent, Auto Configure off", FALSE, false, 2},
        {"message 1 flowing", TRUE, true, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        theAutoConfigure = c.autoConfigure;
        // 10 s between cases lets the previous case's message 1 lapse; the flowing case feeds a
        // fresh one right after.
        clock.Advance(10000);
        if (c.flowing)
            Feed(Msg1(51.5, -0.125));
        own.clear();
        sent.clear();
        view.OnActivateView(TRUE, &view, nullptr);
        // One activation and one deactivation: a silent message 1 gives two sends whatever Auto
        // Configure is, a recent one gives none.
        view.OnActivateView(FALSE, nullptr, &view);
        EXPECT_EQ(own, Sent(c.sends, "$JPOS\r"));
        EXPECT_TRUE(sent.empty()) << "nothing else goes out";
    }
}

TEST_F(SolutionViewTest, ShowNeuErrorsCommandAndItsCheckMark)
{
    testsupport::SFreshUserLocation location;
    CViewGPS view;
    CCmdUI ui(CViewGPS::kIdShowNeuErrors);
    EXPECT_TRUE(view.OnUpdateCommand(ui));
    EXPECT_FALSE(ui.m_checked);

    // No location anywhere (no fix to default to): the dialog, cancelled, leaves the mode off.
    int dialogs = 0;
    // The runner replaces the location dialog, counting its runs and answering IDCANCEL.
    view.SetLocationDialogRunner([&] {
        ++dialogs;
        return IDCANCEL;
    });
    apptest::CScopedProfile profile;
    EXPECT_TRUE(view.OnCommand(CViewGPS::kIdShowNeuErrors));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(view.OnUpdateCommand(ui));
    EXPECT_FALSE(ui.m_checked);
    EXPECT_EQ(view.PositionBox()->GetLabel(0), "Lat");

    // With a loaded location the command switches the mode on without running the dialog again, so
    // the count stays 1.
    theUserLocation.latitude = 51.5;
    theUserLocation.longitude = -0.125;
    theUserLocation.loaded = TRUE;
    EXPECT_TRUE(view.OnCommand(CViewGPS::kIdShowNeuErrors));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(view.OnUpdateCommand(ui));
    EXPECT_TRUE(ui.m_checked);
    EXPECT_EQ(view.PositionBox()->GetLabel(0), "N Error");

    // A second command toggles the mode back off.
    EXPECT_TRUE(view.OnCommand(CViewGPS::kIdShowNeuErrors));
    EXPECT_TRUE(view.OnUpdateCommand(ui));
    EXPECT_FALSE(ui.m_checked);
    // An id the view does not take reports FALSE.
    EXPECT_FALSE(view.OnCommand(32791));
}

TEST_F(SolutionViewTest, LBandViewFillsFromTheDiagnosticLine)
{
    CViewLBand view;
    view.OnInitialUpdate();
    // The canvas takes the table's full size.
    EXPECT_EQ(view.Canvas()->size(), QSize(CDrawLBand::GetTotalSize().cx, CDrawLBand::GetTotalSize().cy));
    // The two fields after -56 show joined by a dash as "1F-2A", and the percentage field fills
    // the second line of box 0.
    Feed(Text("$RD1,45296,1799,1545.9,7,3-5,52%,1234,-56,1F,2A,OK,FIX\r\n"));
    pump.DrainAll();
    EXPECT_EQ(CDrawLBand::List().GetAt(1)->GetValue(0), "1F-2A");
    EXPECT_EQ(CDrawLBand::List().GetAt(0)->GetValue(1), "52%");
    // Destroying the view empties the L-band list, and the manager's record shows that closing
    // sent nothing.
    view.DestroyWindow();
    EXPECT_EQ(CDrawLBand::List().GetSize(), 0);
    EXPECT_TRUE(sent.empty()) << "no off-command on closing";
}

// ---- in the main window ----------------------------------------------------------------------------

class SolutionViewMdiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("views_tests"); }
    void SetUp() override
    {
        ResetDecodersToStart();
        RegisterChannelViews();
        RegisterSolutionViews();
    }
    void TearDown() override
    {
        // The main window is destroyed before the app that made it.
        if (app) {
            app->DestroyMainWindow();
            app.reset();
        }
        ResetDecodersToStart();
    }
    void Start()
    {
        // The factory keeps a raw pointer to the window the app owns; the message box hook answers
        // IDOK so no dialog waits for input.
        app = std::make_unique<CPelmoraApp>(DefaultAppSeams(), [this](CPelmoraApp& a) {
            auto w = std::make_unique<CMainWindow>(a);
            w->SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return IDOK; });
            window = w.get();
            return w;
        });
        const char* args[] = {"pelmora"};
        ASSERT_TRUE(app->InitInstance(1, args));
    }
    QMdiSubWindow* FrameOf(int templateId) const
    {
        // Matches sub-windows by their child frame's template resource id; nullptr when no such
        // view is open.
        for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
            if (auto* child = dynamic_cast<CChildFrame*>(sub); child && child->Template().GetResourceId() == templateId)
                return sub;
        return nullptr;
    }

    apptest::CScopedProfile profile;
    platform::CQtMessagePump pump;
    platform::CQtTimers timers;
    std::unique_ptr<CPelmoraApp> app;
    CMainWindow* window = nullptr;
};

TEST_F(SolutionViewMdiTest, EachFocusSwitchToOrFromTheGpsViewSendsOnce)
{
    Start();
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_GPS));
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_CHANNEL));
    QMdiSubWindow* gpsFrame = FrameOf(kViewGpsId);
    QMdiSubWindow* channelFrame = FrameOf(kViewChannelId);
    ASSERT_TRUE(gpsFrame && channelFrame);
    auto* gps = dynamic_cast<CViewGPS*>(dynamic_cast<CChildFrame*>(gpsFrame)->View());
    ASSERT_NE(gps, nullptr);
    int sends = 0;
    // Installed after both views opened, so the activations from opening them are not counted.
    gps->SetSender([&](const char* bytes, int n) {
        EXPECT_EQ(std::string(bytes, size_t(n)), "$JPOS\r");
        ++sends;
        return TRUE;
    });
    window->MdiArea()->setActiveSubWindow(gpsFrame);
    EXPECT_EQ(sends, 1) << "to the GPS view";
    window->MdiArea()->setActiveSubWindow(channelFrame);
    EXPECT_EQ(sends, 2) << "away from it";
    // Activating the frame that is already active is no switch and sends nothing.
    window->MdiArea()->setActiveSubWindow(channelFrame);
    EXPECT_EQ(sends, 2) << "no switch";

    // The menu shows the view's command with its check mark.
    window->MdiArea()->setActiveSubWindow(gpsFrame);
    // Refreshes the actions from the active view, which must be the GPS view for its command to
    // show enabled.
    window->UpdateCommandUI();
    QAction* neu = window->Action(CViewGPS::kIdShowNeuErrors);
    ASSERT_NE(neu, nullptr);
    EXPECT_TRUE(neu->isEnabled());
    EXPECT_FALSE(neu->isChecked());

    // Message 1 arriving: no switch sends.
    sends = 0;
    // With message 1 now recent, switching away and back sends nothing.
    Feed(Msg1(51.5, -0.125));
    window->MdiArea()->setActiveSubWindow(channelFrame);
    window->MdiArea()->setActiveSubWindow(gpsFrame);
    EXPECT_EQ(sends, 0);
}

} // namespace
