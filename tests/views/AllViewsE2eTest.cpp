// Every view kind the program registers, in the whole application against the simulated receiver on
// a pseudo-terminal: all of them reopened together from "OpenWindows" run for ten timer calls, each
// shown and painted, and live data reaching it where the receiver sends some unasked; then one after
// the other from its View command, each closed again. The program quits normally after both (the
// sanitizer build reports any fault of the views living side by side). With PELMORA_SCREENSHOT_ALL
// set, the views tiled are saved to that file.
#include "decode/DataObjectMgr.h"
#include "decode/TextDecoders.h"
#include "elements/DrawChan.h"
#include "elements/DrawDebug.h"
#include "elements/DrawGPS.h"
#include "elements/DrawIono.h"
#include "elements/DrawLBand.h"
#include "shell/DocumentsViews.h"
#include "tests/support/FreshUserLocation.h"
#include "tests/views/AppOnSim.h"
#include "tools/receiver_sim/SimLocation.h"
#include "views/ChannelViews.h"
#include "views/DebugViews.h"
#include "views/IonoView.h"
#include "views/NEUErrorView.h"
#include "views/ProgramViews.h"
#include "views/SolutionViews.h"
#include "views/TableViews.h"
#include "views/TextViews.h"
#include "views/ViewMonitor.h"
#include "views/ViewScatterPlot.h"

#include <QImage>

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using testsupport::SpinUntil;

// Painted: the view's own image is not one plain colour.
bool Painted(QWidget& view)
{
    const QImage image = view.grab().toImage();
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// What shows that the receiver's data reached a kind's view, for the kinds that get data unasked
// (the command window and the text view show only what the user types or switches on).
using LiveCheck = std::function<bool(QWidget&)>;
const std::map<int, LiveCheck>& LiveChecks()
{
    static const std::map<int, LiveCheck> checks = [] {
        std::map<int, LiveCheck> c;
        c[kViewChannelId] = [](QWidget&) {
            for (int row = 1; row <= 12; ++row)
                if (CDrawChanBase::List().GetAt(16 + row)->GetText() != "---")
                    return true;
            return false;
        };
        for (int id : {kViewL2ChannelId, kViewGlonassId, kViewL2CChannelId, kViewGalileoId, kViewBeiDouId, kViewAlmanacId})
            c[id] = [id](QWidget&) { return theDataObjectMgr.IsMessageActive(FindTableViewKind(id)->slot, TRUE) != FALSE; };
        c[kViewGpsId] = [](QWidget&) { return CDrawGPSBase::List().GetAt(0)->GetValue(0).rfind("45.", 0) == 0; };
        c[kViewLBandId] = [](QWidget&) { return CDrawLBand::List().GetAt(1)->GetValue(0) != "-"; };
        c[kViewScatterId] = [](QWidget& v) { return static_cast<CViewScatterPlot&>(v).Logic().Readouts().iVariance != 0; };
        c[kViewDebugId] = [](QWidget&) {
            for (int i = 0; i < CDrawDebug::List().GetSize(); ++i)
                if (!theDataObjectDebug.GetLineText(CDrawDebug::List().GetAt(i)->GetLineIndex()).empty())
                    return true;
            return false;
        };
        c[kViewStatisticsId] = [](QWidget& v) { return static_cast<CViewStatistics&>(v).Stats().spareCpu > 0; };
        // The receiver test started, which takes messages 1 and 99 and the diagnostic line (on a busy
        // machine its communications check, judged by the clock, may fail it afterwards).
        c[kViewMonitorId] = [](QWidget& v) {
            const CMonitorTest& test = static_cast<CViewMonitor&>(v).Test();
            return test.State() != CMonitorTest::kPreparing && (test.FailureBits() & CMonitorTest::kFailStartup) == 0;
        };
        c[kViewNeuId] = [](QWidget& v) { return static_cast<CViewNEUerrors&>(v).Chart(0)->Plot().Count() > 0; };
        c[kViewIonoId] = [](QWidget&) {
            for (int i = 0; i < CDrawIono::List().GetSize(); ++i)
                if (CDrawIono::List().GetAt(i)->GetDelay() != 0)
                    return true;
            return false;
        };
        c[kViewHeadingId] = [](QWidget& v) { return static_cast<CViewHeading&>(v).Compass().Heading() > 0.0; };
        return c;
    }();
    return checks;
}

class AllViewsE2eTest : public testsupport::CAppOnSimTest {
protected:
    void SetUp() override
    {
        RegisterProgramViews();
        for (const SViewKind* k = theViewKindTable; k->key; ++k)
            if (FindViewFactory(k->id))
                kinds.push_back(k);
        ASSERT_EQ(kinds.size(), std::size(theViewKindTable) - 1) << "a view class for every kind";
        // The N/E/U view plots against the stored location, the simulator's antenna.
        ASSERT_TRUE(ServeSim());
        ASSERT_EQ(receiver_sim::StoreAntennaLocation(profile.Path(), receiver_sim::SSimConfig{}.antenna),
                  receiver_sim::EStoreLocation::Stored);
        CViewNEUerrors::SetLocationDialogRunner([this](QWidget*) {
            ++locationDialogs;
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        Quit();
        CViewNEUerrors::SetLocationDialogRunner(nullptr);
    }

    // The kind's view: shown, (waited for) fed, and painted.
    void ExpectAlive(const SViewKind& k)
    {
        SCOPED_TRACE(k.key);
        auto* frame = dynamic_cast<CChildFrame*>(FrameOf(k.id));
        ASSERT_NE(frame, nullptr) << "open";
        QWidget* view = frame->View();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(view->isVisible());
        EXPECT_FALSE(view->size().isEmpty());
        if (auto check = LiveChecks().find(k.id); check != LiveChecks().end()) {
            EXPECT_TRUE(SpinUntil([&] { return check->second(*view); })) << "no live data";
        }
        EXPECT_TRUE(Painted(*view));
    }

    testsupport::SFreshUserLocation location;
    std::vector<const SViewKind*> kinds;
    int locationDialogs = 0;
};

TEST_F(AllViewsE2eTest, AllOpenTogetherFromOpenWindowsRunAndQuit)
{
    ASSERT_TRUE(theProfile().WriteInt("OpenWindows", "AutoOpen", 1));
    for (const SViewKind* k : kinds)
        ASSERT_TRUE(theProfile().WriteInt("OpenWindows", k->key, 1));
    ASSERT_TRUE(Launch());
    EXPECT_EQ(size_t(window->MdiArea()->subWindowList().size()), kinds.size());

    for (const SViewKind* k : kinds)
        ExpectAlive(*k);
    // Ten timer calls side by side: each view asked on calls 1, 5 and 9.
    ASSERT_TRUE(SpinUntil([&] { return calls >= 10; }));
    ShootTiled("PELMORA_SCREENSHOT_ALL", 2400, 1500);
    for (const SViewKind* k : kinds)
        EXPECT_NE(FrameOf(k->id), nullptr) << k->key << " still open";
    EXPECT_EQ(locationDialogs, 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    Quit();
}

TEST_F(AllViewsE2eTest, EachOpensFromItsCommandAndClosesInTurn)
{
    ASSERT_TRUE(Reopen({}));
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(window->MdiArea()->subWindowList().isEmpty());
    for (const SViewKind* k : kinds) {
        SCOPED_TRACE(k->key);
        // The ionosphere view's command waits for the receiver's identity.
        ASSERT_TRUE(SpinUntil([&] { return CommandEnabled(k->command); })) << "enabled";
        ASSERT_TRUE(window->ExecuteCommand(k->command));
        ExpectAlive(*k);
        FrameOf(k->id)->close();
        EXPECT_TRUE(SpinUntil([&] { return FrameOf(k->id) == nullptr; }, testsupport::kHungMs,
                              testsupport::EDeferredDeletes::kRun))
            << "closed";
    }
    EXPECT_EQ(locationDialogs, 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    Quit();
}

} // namespace
