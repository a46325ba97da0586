// The debug-message view and the heading view in the whole application against the simulated
// receiver on a pseudo-terminal, as a new user would try them: opened from the View menu and from
// "OpenWindows"; the debug view fills and its log gets "Msg-" lines; the heading view asks for its
// sentences at the fourth timer call, follows the receiver's heading, and switches them off when
// closed. With PELMORA_SCREENSHOT_DEBUG set, the two views side by side are saved to that file.
#include "decode/DecoderGlobals.h"
#include "elements/DrawDebug.h"
#include "logging/LogFile.h"
#include "resources/Resources.h"
#include "tests/support/FileText.h"
#include "tests/views/AppOnSim.h"
#include "views/DebugViews.h"

#include <QScrollBar>

#include <cstdlib>

namespace {

using testsupport::SpinUntil;

class DebugViewsE2eTest : public testsupport::CAppOnSimTest {
protected:
    void TearDown() override { CLogFile::SetBrowseDialog(nullptr); }

    bool Run()
    {
        RegisterDebugViews();
        return ServeSim() && Launch();
    }
    // As the user picks it in the menu.
    void Choose(UINT command)
    {
        ASSERT_TRUE(CommandEnabled(command)) << command;
        window->Action(command)->trigger();
    }
};

TEST_F(DebugViewsE2eTest, DebugViewFillsLogsAndSwitchesTheLinesOffWhenClosed)
{
    ASSERT_TRUE(Run());
    const std::string path = profile.Dir() + "/debug.log";
    CLogFile::SetBrowseDialog([&](const CLogFile::SBrowseRequest&, std::string& chosen) {
        chosen = path;
        return true;
    });
    Choose(res::ID_VIEW_DEBUG);
    QMdiSubWindow* sub = nullptr;
    ASSERT_NE(Find<CViewDbgMsg>(&sub), nullptr);
    EXPECT_EQ(window->MenuResourceId(), 139);
    // Not fitted to its 40 lines: the frame opens smaller and scrolls.
    EXPECT_LT(sub->height(), int(CDrawDebug::GetTotalSize().cy));
    Choose(res::ID_LOG_DEBUG);
    window->UpdateCommandUI();
    EXPECT_TRUE(window->Action(res::ID_LOG_DEBUG)->isChecked()) << "checked while logging";

    ASSERT_TRUE(SpinUntil([&] { return Count("$JASC,X,1") > 0; })) << "asked for the debug lines";
    auto shown = [] {
        int n = 0;
        for (int i = 0; i < CDrawDebug::List().GetSize(); ++i)
            n += !theDataObjectDebug.GetLineText(CDrawDebug::List().GetAt(i)->GetLineIndex()).empty();
        return n;
    };
    EXPECT_TRUE(SpinUntil([&] { return shown() >= 3; })) << "the view fills";
    EXPECT_TRUE(SpinUntil([&] { return testsupport::ReadFile(path).find("Msg-") != std::string::npos; }))
        << "the log gets lines";
    EXPECT_EQ(Find<CViewDbgMsg>()->verticalScrollBar()->value(), 0) << "still at the top";
    if (const char* shot = std::getenv("PELMORA_SCREENSHOT_DEBUG_ALONE"))
        window->grab().save(shot);
    for (const std::string& line : testsupport::Lines(testsupport::ReadFile(path)))
        EXPECT_EQ(line.rfind("Msg-", 0), 0u) << line;

    Choose(res::ID_LOG_DEBUG);
    window->UpdateCommandUI();
    EXPECT_FALSE(window->Action(res::ID_LOG_DEBUG)->isChecked());
    sub->close();
    EXPECT_TRUE(SpinUntil([&] { return Count("$JASC,X,0") == 1; }, testsupport::kHungMs, testsupport::EDeferredDeletes::kRun))
        << "off on closing";
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    Quit();
}

TEST_F(DebugViewsE2eTest, HeadingViewAsksAtTheFourthCallFollowsAndSwitchesOff)
{
    ASSERT_TRUE(Run());
    ASSERT_TRUE(SpinUntil([&] { return calls > 0; }));
    const size_t opened = calls;
    Choose(res::ID_VIEW_HEADING);
    QMdiSubWindow* sub = nullptr;
    CViewHeading* view = Find<CViewHeading>(&sub);
    ASSERT_NE(view, nullptr);

    ASSERT_TRUE(SpinUntil([&] { return Count("$JASC,HEHDT,1") > 0; })) << "asked for the sentences";
    const size_t vtg = sim->Find("$JASC,GPVTG,1");
    const size_t hdt = sim->Find("$JASC,HEHDT,1");
    ASSERT_NE(vtg, sim->npos);
    EXPECT_LT(vtg, hdt) << "GPVTG first";
    EXPECT_EQ(sim->CallsOf("$JASC,GPVTG,1").front(), opened + 4) << "at the fourth timer call: " << sim->Transcript();
    EXPECT_EQ(sim->CallsOf("$JASC,HEHDT,1").front(), opened + 4);

    // The view holds a true heading (a GPVTG line may come before it, its course pointing anywhere):
    // the heading shown is then the simulator's, which swings about 90 degrees.
    EXPECT_TRUE(SpinUntil([&] { return view->Compass().Hold() > 0; })) << "no true heading";
    EXPECT_GT(view->Compass().Heading(), 70.0);
    EXPECT_LT(view->Compass().Heading(), 110.0);

    sub->close();
    EXPECT_TRUE(SpinUntil([&] { return Count("$JASC,HEHDT,0") == 1; }, testsupport::kHungMs, testsupport::EDeferredDeletes::kRun));
    EXPECT_EQ(Count("$JASC,GPVTG,0"), 1);
    EXPECT_LT(sim->Find("$JASC,GPVTG,0"), sim->Find("$JASC,HEHDT,0")) << "GPVTG first";
    Quit();
}

TEST_F(DebugViewsE2eTest, BothReopenFromOpenWindows)
{
    ASSERT_TRUE(Reopen({"DbgMsgVw", "HeadingVw"}));
    ASSERT_TRUE(Run());
    CViewHeading* heading = Find<CViewHeading>();
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(Find<CViewDbgMsg>(), nullptr);
    EXPECT_TRUE(SpinUntil([&] { return heading->Compass().Heading() > 0.0; }));
    ShootTiled("PELMORA_SCREENSHOT_DEBUG", 1600, 900, 3);
    Quit();
    ASSERT_TRUE(sim->Sync()) << "what quitting sent reached the receiver";
    EXPECT_EQ(Count("$JASC,HEHDT,0"), 1) << "off on quitting: " << sim->Transcript();
    EXPECT_EQ(Count("$JASC,X,0"), 1) << sim->Transcript();
    EXPECT_EQ(Count("$JASC,GPVTG,0"), 1) << sim->Transcript();
}

} // namespace
