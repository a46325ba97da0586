// The GPS solution and L-band views in the whole application against the simulated receiver on a
// pseudo-terminal: they open at start-up and from their commands, ask for their messages, fill, and
// send nothing when closed; Show NEU Errors against a location at the simulator's antenna; and with
// Auto Configure off, the MDI focus moving to or from the GPS view asks for a position each time.
// With PELMORA_SCREENSHOT set, the window with both views is saved to that file.
#include "elements/DrawGPS.h"
#include "elements/DrawLBand.h"
#include "resources/Resources.h"
#include "tests/support/FreshUserLocation.h"
#include "tests/views/AppOnSim.h"
#include "views/ChannelViews.h"
#include "views/SolutionViews.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using testsupport::SpinUntil;

class SolutionViewE2eTest : public testsupport::CAppOnSimTest {
protected:
    void SetUp() override
    {
        CDrawGPSBase::theGpsPosErrorMode = FALSE;
        ASSERT_TRUE(ServeSim());
        RegisterChannelViews();
        RegisterSolutionViews();
    }
    void TearDown() override
    {
        Quit();
        CDrawGPSBase::theGpsPosErrorMode = FALSE;
    }
    static const CDrawBoxCell* GpsBox(int n) { return CDrawGPSBase::List().GetAt(n); }
    static const CDrawBoxCell* LBandBox(int n) { return CDrawLBand::List().GetAt(n); }

    testsupport::SFreshUserLocation location;
};

TEST_F(SolutionViewE2eTest, BothViewsOpenAskFillAndSendNothingWhenClosed)
{
    Reopen({"GPSVw", "LBandVw"});
    ASSERT_TRUE(Launch());
    ASSERT_NE(FrameOf(kViewGpsId), nullptr) << "from \"OpenWindows\"";
    ASSERT_NE(FrameOf(kViewLBandId), nullptr) << "from \"OpenWindows\"";

    EXPECT_TRUE(SpinUntil([&] { return Count("$JBIN,1,1") > 0 && Count("$JASC,D1,1") > 0; }));
    EXPECT_TRUE(SpinUntil([] { return GpsBox(0)->GetValue(0).rfind("45.", 0) == 0; }))
        << "latitude: " << GpsBox(0)->GetValue(0);
    EXPECT_TRUE(SpinUntil([] { return GpsBox(3)->GetValue(1).find('(') != std::string::npos &&
                                      GpsBox(3)->GetValue(1) != "0 (0)"; }))
        << GpsBox(3)->GetValue(1);
    EXPECT_TRUE(SpinUntil([] { return LBandBox(1)->GetValue(0) != "-" && !LBandBox(2)->GetValue(0).empty(); }))
        << "L-band: " << LBandBox(1)->GetValue(0);
    if (const char* shot = std::getenv("PELMORA_SCREENSHOT")) {
        // One above the other, each at its own size.
        window->resize(1000, 560);
        int y = 0;
        for (int id : {kViewGpsId, kViewLBandId}) {
            QMdiSubWindow* sub = FrameOf(id);
            sub->showNormal();
            sub->adjustSize();
            sub->move(0, y);
            y += sub->height();
        }
        AwaitCalls(2); // refreshed at their sizes
        window->grab().save(shot);
    }

    // Closing sends no off-command (none in a timer call after, all it wrote taken in).
    ASSERT_TRUE(sim->Sync());
    const size_t before = sim->Commands().size();
    FrameOf(kViewGpsId)->close();
    FrameOf(kViewLBandId)->close();
    EXPECT_TRUE(SpinUntil([&] { return FrameOf(kViewGpsId) == nullptr && FrameOf(kViewLBandId) == nullptr; },
                          testsupport::kHungMs, testsupport::EDeferredDeletes::kRun));
    ASSERT_TRUE(AwaitCalls(1));
    const auto commands = sim->Commands();
    for (size_t i = before; i < commands.size(); ++i) {
        const std::string& c = commands[i].text;
        EXPECT_TRUE(c != "$JASC,D1,0" && c != "$JBIN,1,0" && c != "$JBIN,2,0") << c;
    }

    // And from their commands.
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_GPS));
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_LBAND));
    EXPECT_NE(FrameOf(kViewGpsId), nullptr);
    EXPECT_NE(FrameOf(kViewLBandId), nullptr);
    EXPECT_TRUE(SpinUntil([] { return LBandBox(1)->GetValue(0) != "-"; }));
}

TEST_F(SolutionViewE2eTest, NeuErrorsAgainstALocationAtTheAntenna)
{
    const receiver_sim::SAntenna antenna;
    theProfile().WriteDouble("Location", "Latitude", antenna.latDeg, 8);
    theProfile().WriteDouble("Location", "Longitude", antenna.lonDeg, 8);
    theProfile().WriteDouble("Location", "Height", antenna.heightM, 4);
    ASSERT_TRUE(Launch());
    ASSERT_NE(FrameOf(kViewGpsId), nullptr);
    window->MdiArea()->setActiveSubWindow(FrameOf(kViewGpsId));
    ASSERT_TRUE(window->ExecuteCommand(CViewGPS::kIdShowNeuErrors));
    window->UpdateCommandUI();
    EXPECT_TRUE(window->Action(CViewGPS::kIdShowNeuErrors)->isChecked());
    EXPECT_EQ(GpsBox(0)->GetLabel(0), "N Error");

    auto errors = [] {
        double worst = 0;
        for (int line = 0; line < 3; ++line) {
            const std::string& v = GpsBox(0)->GetValue(line);
            if (v.empty())
                return -1.0;
            worst = std::max(worst, std::fabs(std::strtod(v.c_str(), nullptr)));
        }
        return worst;
    };
    ASSERT_TRUE(SpinUntil([&] { return errors() >= 0; }))
        << "no errors shown: " << GpsBox(0)->GetValue(0) << "|" << GpsBox(1)->GetValue(0) << "|" << Count("$JBIN,1,1");
    // Refreshed from later positions too.
    ASSERT_TRUE(AwaitCalls(2));
    EXPECT_LT(errors(), 10.0) << GpsBox(0)->GetValue(0) << " " << GpsBox(0)->GetValue(1) << " "
                              << GpsBox(0)->GetValue(2);
}

TEST_F(SolutionViewE2eTest, WithoutAutoConfigureEachFocusSwitchAsksForAPosition)
{
    ASSERT_TRUE(Launch({"-NA"}));
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_CHANNEL));
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_GPS));
    QMdiSubWindow* gps = FrameOf(kViewGpsId);
    QMdiSubWindow* channel = FrameOf(kViewChannelId);
    ASSERT_TRUE(gps && channel);
    window->MdiArea()->setActiveSubWindow(channel);
    ASSERT_TRUE(SpinUntil([&] { return Count("$JPOS") > 0; }));
    // Whatever the activations wrote taken in.
    ASSERT_TRUE(AwaitCalls(1));
    const int before = Count("$JPOS");
    window->MdiArea()->setActiveSubWindow(gps);
    EXPECT_TRUE(SpinUntil([&] { return Count("$JPOS") == before + 1; })) << "to the GPS view";
    window->MdiArea()->setActiveSubWindow(channel);
    EXPECT_TRUE(SpinUntil([&] { return Count("$JPOS") == before + 2; })) << "away from it";
    ASSERT_TRUE(AwaitCalls(1));
    EXPECT_EQ(Count("$JPOS"), before + 2);
    EXPECT_EQ(Count("$JBIN,1,1"), 0) << "Auto Configure is off";
}

} // namespace
