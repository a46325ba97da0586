// The other channel views and the almanac view in the whole application against the simulated
// receiver on a pseudo-terminal: opened from their View commands and from "OpenWindows" at start-up,
// each fills, asks for its message on its first timer call, and on closing
// (or quitting) sends the off-command when it switched the message on, never when the message
// flowed before, and always for the almanac. With PELMORA_SCREENSHOT_TABLES set, the six views
// tiled are saved to that file.
#include "decode/DataObjectMgr.h"
#include "elements/DrawAlman.h"
#include "elements/DrawBeiDouChan.h"
#include "elements/DrawChanL2.h"
#include "elements/DrawGnssChan.h"
#include "resources/Resources.h"
#include "tests/views/AppOnSim.h"
#include "views/ChannelViews.h"
#include "views/TableViews.h"

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

using testsupport::SpinUntil;

// Any data row of column 1 showing a value (not the dashes, nor the empty text before a first update).
template <class Family>
bool ColumnOneFilled(int rows)
{
    for (int row = 1; row < rows; ++row)
        if (const auto* cell = Family::List().GetAt(Family::kRows + row);
            cell && !cell->GetText().empty() && cell->GetText() != "---")
            return true;
    return false;
}

struct SKind {
    const char* name;
    UINT command;
    const char* key; // "OpenWindows" value name
    int templateId;
    const char* id;  // message number
    std::function<bool()> filled;
};

const std::vector<SKind>& Kinds()
{
    static const std::vector<SKind> kinds = {
        {"L2", res::ID_VIEW_L2_CHANNEL, "L2_ChannelVw", 160, "100", [] { return ColumnOneFilled<CDrawChanL2Base>(13); }},
        {"GLONASS", res::ID_VIEW_GLONASS, "GlonassChVw", 161, "69", [] { return ColumnOneFilled<CDrawGLOChanBase>(13); }},
        {"L2C", res::ID_VIEW_L2C_CHANNEL, "L2C_ChannelVw", 166, "59",
         [] { return ColumnOneFilled<CDrawChanL2CBase>(13); }},
        {"Galileo", res::ID_VIEW_GALILEO, "Galileo_ChannelVw", 167, "49",
         [] { return ColumnOneFilled<CDrawGALChanBase>(13); }},
        {"BeiDou", res::ID_VIEW_BEIDOU, "BeiDou_ChannelVw", 178, "39",
         [] { return ColumnOneFilled<CDrawBeiDouChanBase>(21); }},
        {"almanac", res::ID_VIEW_ALMANAC, "AlmanVw", 138, "98",
         [] {
             for (int i = 0; i < 32; ++i)
                 if (const CDrawAlman* c = CDrawAlman::List().GetAt(i); c && c->GetText(0).find("NoInfo") == std::string::npos &&
                                                                        !c->GetText(0).empty())
                     return true;
             return false;
         }},
    };
    return kinds;
}

class TableViewsE2eTest : public testsupport::CAppOnSimTest {
protected:
    bool Run()
    {
        RegisterChannelViews();
        return ServeSim() && Launch();
    }
};

TEST_F(TableViewsE2eTest, OpenedFromTheirCommandsTheyFillAskAndSwitchOffWhatTheySwitchedOn)
{
    ASSERT_TRUE(Run());
    for (const SKind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        const std::string on = std::string("$JBIN,") + k.id + ",1";
        const std::string off = std::string("$JBIN,") + k.id + ",0";
        const size_t opened = calls;
        ASSERT_TRUE(app->OnCommand(k.command));
        QMdiSubWindow* sub = FrameOf(k.templateId);
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(SpinUntil([&] { return Count(on) > 0; })) << "asked";
        EXPECT_TRUE(SpinUntil(k.filled)) << "filled";
        EXPECT_EQ(sim->CallsOf(on).front(), opened + 1) << "asked on the first timer call: " << sim->Transcript();
        sub->close();
        EXPECT_TRUE(SpinUntil([&] { return Count(off) == 1; }, testsupport::kHungMs, testsupport::EDeferredDeletes::kRun))
            << "off on closing";
        EXPECT_EQ(FrameOf(k.templateId), nullptr);
    }

    // Flowing before (another consumer's): no off-command, except the almanac's. "Flowing" means a
    // message within the last seconds, and a busy machine may let it lapse before the view judges
    // it (then the view switched it on): the off-command is judged by the view's own decision. That
    // decision is judged too where it is certain: the view notes each request after it judged the
    // message, and arrivals come on this thread, so flowing at every request means flowing when it
    // judged.
    for (const SKind& k : Kinds()) {
        SCOPED_TRACE(k.name);
        const std::string off = std::string("$JBIN,") + k.id + ",0";
        sim->Inject(std::string("$JBIN,") + k.id + ",1\r\n");
        const int slot = FindTableViewKind(k.templateId)->slot;
        ASSERT_TRUE(SpinUntil([&] { return theDataObjectMgr.IsMessageActive(slot, TRUE) != FALSE; }));
        ASSERT_TRUE(app->OnCommand(k.command));
        auto* view = dynamic_cast<CCellScrollView*>(FrameOf(k.templateId)->widget());
        ASSERT_NE(view, nullptr);
        // Set before the view's first timer call, which only the event loop brings.
        int requests = 0;
        bool flowingAtEachRequest = true;
        view->Requests().SetRequestObserver([&](int) {
            ++requests;
            flowingAtEachRequest = flowingAtEachRequest && theDataObjectMgr.IsMessageActive(slot, TRUE) != FALSE;
        });
        EXPECT_TRUE(SpinUntil(k.filled)) << "filled";
        ASSERT_TRUE(SpinUntil([&] { return requests > 0; })) << "asked";
        // Read before closing, which resets it.
        const bool switchedOn = view->Requests().SwitchedOn() != FALSE;
        if (flowingAtEachRequest) {
            EXPECT_FALSE(switchedOn) << "switched on while the message flowed";
        }
        FrameOf(k.templateId)->close();
        ASSERT_TRUE(SpinUntil([&] { return FrameOf(k.templateId) == nullptr; }, testsupport::kHungMs,
                              testsupport::EDeferredDeletes::kRun));
        ASSERT_TRUE(sim->Sync()) << "what closing sent reached the receiver";
        const bool almanac = std::strcmp(k.id, "98") == 0;
        EXPECT_EQ(Count(off), almanac || switchedOn ? 2 : 1)
            << (switchedOn ? "the view switched it on" : "the view found it flowing");
    }
    Quit();
}

TEST_F(TableViewsE2eTest, ReopenedAtStartUpFilledTiledAndSwitchedOffOnQuitting)
{
    ASSERT_TRUE(theProfile().WriteInt("OpenWindows", "AutoOpen", 1));
    for (const SKind& k : Kinds())
        ASSERT_TRUE(theProfile().WriteInt("OpenWindows", k.key, 1));
    ASSERT_TRUE(Run());
    for (const SKind& k : Kinds())
        ASSERT_NE(FrameOf(k.templateId), nullptr) << k.name;
    for (const SKind& k : Kinds())
        EXPECT_TRUE(SpinUntil(k.filled)) << k.name;
    ASSERT_GT(calls, 0u);
    for (const SKind& k : Kinds())
        ASSERT_TRUE(SpinUntil([&] { return Count(std::string("$JBIN,") + k.id + ",1") > 0; })) << k.name;
    for (const SKind& k : Kinds()) {
        const std::vector<size_t> asked = sim->CallsOf(std::string("$JBIN,") + k.id + ",1");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), 1u) << k.name << " asks on the first call: " << sim->Transcript();
    }
    ShootTiled("PELMORA_SCREENSHOT_TABLES", 2200, 1300, 3);
    Quit();
    ASSERT_TRUE(sim->Sync()) << "what quitting sent reached the receiver";
    for (const SKind& k : Kinds())
        EXPECT_EQ(Count(std::string("$JBIN,") + k.id + ",0"), 1) << k.name << " off on quitting";
}

} // namespace
