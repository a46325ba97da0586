// The ionosphere view in the whole application against the simulated receiver on a pseudo-terminal,
// tried as a new user would: its command is enabled once the receiver is identified, the view
// switches SBAS processing on ("$JBIN,80,1"), squares appear within seconds, the scale and the zone
// change the map, and closing sends "$JBIN,80,0". Restored at start-up with no port open, it shows no
// box. With PELMORA_SCREENSHOT set, the view's frame is saved to that file with the default zone live.
#include "../shell/AppTestSupport.h"

#include "decode/DecoderGlobals.h"
#include "elements/DrawIono.h"
#include "platform/MessageBox.h"
#include "platform/RecordingSurface.h"
#include "platform/qt/QtPump.h"
#include "resources/Resources.h"
#include "shell/DocumentRefresh.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/SimOnPty.h"
#include "tests/views/ProgramApp.h"
#include "views/ChannelViews.h"
#include "views/IonoView.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::CSimOnPty;
using testsupport::SpinUntil;

class IonoViewE2eTest : public ::testing::Test, protected testsupport::CProgramApp {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("views_iono_e2e_tests"); }
    void SetUp() override
    {
        ResetDecodersToStart();
        RegisterChannelViews();
        RegisterIonoViews();
        theIonoCoverage = theIonoZoneTable[0];
        ResetIonoCoverageLoaded();
        CDrawIono::ResetFamily();
    }
    void TearDown() override
    {
        Stop();
        CViewIono::SetDialogRunners(nullptr, nullptr);
        theIonoCoverage = theIonoZoneTable[0];
        ResetIonoCoverageLoaded();
        CDrawIono::ResetFamily();
        ResetDecodersToStart();
    }

    // Every timer tick of the frame refreshes the open views, as the program's window does.
    bool Run(std::vector<const char*> args)
    {
        if (!Start(std::move(args)))
            return false;
        window->Frame().SetViewRefresh(
            [this](unsigned tick) { RefreshDocuments(CDocTemplateRegistry(app->GetTemplates()), tick); });
        return true;
    }
    void Stop()
    {
        if (!app)
            return;
        window->close();
        app->DestroyMainWindow();
        EXPECT_EQ(app->ExitInstance(), 0);
        app.reset();
        window = nullptr;
    }
    bool CommandEnabled(UINT id)
    {
        window->UpdateCommandUI();
        QAction* action = window->Action(id);
        return action && action->isEnabled();
    }
    QMdiSubWindow* IonoFrame() const
    {
        for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
            if (dynamic_cast<CViewIono*>(sub->widget()))
                return sub;
        return nullptr;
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
    CSimOnPty sim;
    ASSERT_TRUE(sim.Start());
    ASSERT_TRUE(theProfile().WriteString("ComPorts", "COM44", sim.Path()));
    ASSERT_TRUE(Run({"-COM:44"}));
    auto got = [&sim](const char* command) {
        for (const auto& c : sim.Commands())
            if (c.text == command)
                return true;
        return false;
    };

    // Enabled once the receiver answered "$JI" (it computes its own ionosphere).
    EXPECT_FALSE(CommandEnabled(res::ID_VIEW_IONO)) << "before the receiver is identified";
    ASSERT_TRUE(SpinUntil([&] { return CommandEnabled(res::ID_VIEW_IONO); }, 15000));
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_IONO));
    ASSERT_NE(IonoFrame(), nullptr);
    EXPECT_TRUE(window->Frame().IsProcessWaasOn());
    EXPECT_TRUE(SpinUntil([&] { return got("$JBIN,80,1"); }, 5000));
    EXPECT_EQ(CDrawIono::List().GetSize(), 70 * 40);

    // The simulator's grid covers about 10-60 N and 140-65 W: squares there within seconds.
    // (bands 1 and 2, all their blocks).
    ASSERT_TRUE(SpinUntil([] { return Squares(-140, -100) > 100 && Squares(-100, -65) > 100; }, 30000))
        << Squares(-140, -100) << " " << Squares(-100, -65);
    EXPECT_TRUE(SpinUntil([] { return Squares(-75, -65) > 20; }, 30000)) << Squares(-75, -65);
    SpinUntil([] { return false; }, 1500); // a paint or two more
    if (const char* shot = std::getenv("PELMORA_SCREENSHOT"))
        IonoFrame()->grab().save(shot);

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
    EXPECT_TRUE(SpinUntil([&] { return got("$JBIN,80,0"); }, 5000));
    EXPECT_FALSE(window->Frame().IsProcessWaasOn());
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(IonoViewE2eTest, RestoredAtStartUpWithNoPortItShowsNoBox)
{
    theProfile().WriteInt("OpenWindows", "AutoOpen", 1);
    theProfile().WriteInt("OpenWindows", "IonoVw", 1);
    ASSERT_TRUE(Run({}));
    ASSERT_NE(IonoFrame(), nullptr);
    EXPECT_TRUE(window->Frame().IsProcessWaasOn());
    SpinUntil([] { return false; }, 500);
    Stop();
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

} // namespace
