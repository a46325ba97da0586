// The ionosphere view in the whole application against the simulated receiver on a pseudo-terminal,
// tried as a new user would: its command is enabled once the receiver is identified, the view
// switches SBAS processing on ("$JBIN,80,1"), squares appear, the scale and the zone
// change the map, and closing sends "$JBIN,80,0". Restored at start-up with no port open, it shows no
// box. With PELMORA_SCREENSHOT set, the view's frame is saved to that file with the default zone live.
#include "elements/DrawIono.h"
#include "platform/RecordingSurface.h"
#include "resources/Resources.h"
#include "tests/views/AppOnSim.h"
#include "views/ChannelViews.h"
#include "views/IonoView.h"

#include <QRadioButton>

#include <cstdlib>
#include <string>

namespace {

using testsupport::SpinUntil;

class IonoViewE2eTest : public testsupport::CAppOnSimTest {
protected:
    void SetUp() override
    {
        RegisterChannelViews();
        RegisterIonoViews();
        theIonoCoverage = theIonoZoneTable[0];
        ResetIonoCoverageLoaded();
        CDrawIono::ResetFamily();
    }
    void TearDown() override
    {
        Quit();
        CViewIono::SetDialogRunners(nullptr, nullptr);
        theIonoCoverage = theIonoZoneTable[0];
        ResetIonoCoverageLoaded();
        CDrawIono::ResetFamily();
    }

    QMdiSubWindow* IonoFrame() const
    {
        QMdiSubWindow* frame = nullptr;
        Find<CViewIono>(&frame);
        return frame;
    }
    // Squares between two longitudes.
    static int Squares(double west, double east)
    {
        int n = 0;
        for (int i = 0; i < CDrawIono::List().GetSize(); ++i) {
            const CDrawIono* cell = CDrawIono::List().GetAt(i);
            n += cell->GetDelay() != 0 && cell->GetLongitude() > west && cell->GetLongitude() < east;
        }
        return n;
    }
    static std::string Title()
    {
        platform::CRecordingSurface surface;
        CViewIono::DrawTitle(surface);
        for (const auto& op : surface.Ops())
            if (op.op == platform::CRecordingSurface::EOp::Text)
                return op.text;
        return {};
    }
};

TEST_F(IonoViewE2eTest, FromTheViewMenuToSquaresScaleZoneAndClose)
{
    ASSERT_TRUE(ServeSim());
    ASSERT_TRUE(Launch());
    auto got = [this](const char* command) { return Count(command) > 0; };

    // Enabled once the receiver answered "$JI" (it computes its own ionosphere).
    EXPECT_FALSE(CommandEnabled(res::ID_VIEW_IONO)) << "before the receiver is identified";
    ASSERT_TRUE(SpinUntil([&] { return CommandEnabled(res::ID_VIEW_IONO); }));
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_IONO));
    ASSERT_NE(IonoFrame(), nullptr);
    EXPECT_TRUE(window->Frame().IsProcessWaasOn());
    EXPECT_TRUE(SpinUntil([&] { return got("$JBIN,80,1"); }));
    EXPECT_EQ(CDrawIono::List().GetSize(), 70 * 40);

    // The simulator's grid covers about 10-60 N and 140-65 W: squares there (bands 1 and 2, all
    // their blocks).
    ASSERT_TRUE(SpinUntil([] { return Squares(-140, -100) > 100 && Squares(-100, -65) > 100; }))
        << Squares(-140, -100) << " " << Squares(-100, -65);
    EXPECT_TRUE(SpinUntil([] { return Squares(-75, -65) > 20; })) << Squares(-75, -65);
    if (const char* shot = std::getenv("PELMORA_SCREENSHOT")) {
        AwaitCalls(2); // refreshed with the squares
        IonoFrame()->grab().save(shot);
    }

    CViewIono::SetDialogRunners(
        [](CIonoScaleDlg& d) {
            d.m_value = 4.0;
            return IDOK;
        },
        [](QWidget* parent) {
            CIonoCoverageDialog dialog(parent);
            dialog.findChild<QRadioButton*>("id1065")->click(); // EGNOS Europe
            dialog.accept();
            return IDOK;
        });
    ASSERT_TRUE(window->ExecuteCommand(res::ID_IONO_MAP_SCALE));
    EXPECT_EQ(Title(), "Iono Correctors (squares touch at 4.0m)");
    ASSERT_TRUE(window->ExecuteCommand(res::ID_IONO_COVERAGE));
    EXPECT_EQ(CDrawIono::GetWest(), -60);
    EXPECT_EQ(CDrawIono::List().GetSize(), 60 * 40);
    EXPECT_EQ(theProfile().GetInt("IonoMapCoverage", "left", 0), -60);

    IonoFrame()->close();
    EXPECT_TRUE(SpinUntil([&] { return got("$JBIN,80,0"); }));
    EXPECT_FALSE(window->Frame().IsProcessWaasOn());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(IonoViewE2eTest, RestoredAtStartUpWithNoPortItShowsNoBox)
{
    Reopen({"IonoVw"});
    ASSERT_TRUE(Launch());
    ASSERT_NE(IonoFrame(), nullptr);
    EXPECT_TRUE(window->Frame().IsProcessWaasOn());
    // Its asking calls 1 and 5 and a whole turn of the frame's duties.
    ASSERT_TRUE(AwaitCalls(5));
    Quit();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

} // namespace
