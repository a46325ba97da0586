// The N/E/U error view in the whole application against the simulated receiver on a pseudo-terminal,
// whose antenna is the stored user location: the view opens from "OpenWindows" without a dialog,
// takes a point every 2 s of receiver time, fills its errors and DOPs; its OK button closes it, and
// closing sends nothing; reopened from its command it replays the stored points; Configure Graph
// reconfigures the charts.
// With PELMORA_SCREENSHOT set, the window is saved to that file.
#include "resources/Resources.h"
#include "shell/NEUSaver.h"
#include "tests/views/AppOnSim.h"
#include "tools/receiver_sim/SimLocation.h"
#include "views/NEUErrorView.h"

#include <QLabel>
#include <QPushButton>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::SpinUntil;

std::string Field(CViewNEUerrors& view, int id)
{
    auto* label = view.Control<QLabel>(id);
    return label ? label->text().toStdString() : "";
}

using NEUErrorViewE2eTest = testsupport::CAppOnSimTest;

TEST_F(NEUErrorViewE2eTest, PlotsLiveReplaysAndReconfigures)
{
    ASSERT_TRUE(ServeSim());
    ASSERT_EQ(receiver_sim::StoreAntennaLocation(profile.Path(), receiver_sim::SSimConfig{}.antenna),
              receiver_sim::EStoreLocation::Stored);
    Reopen({"NEUErrorVw"});

    RegisterNEUViews();
    int locationDialogs = 0;
    CViewNEUerrors::SetLocationDialogRunner([&](QWidget*) {
        ++locationDialogs;
        return IDCANCEL;
    });
    ASSERT_TRUE(Launch());

    CViewNEUerrors* view = Find<CViewNEUerrors>();
    ASSERT_NE(view, nullptr) << "opened from \"OpenWindows\"";

    // A point every 2 s of receiver time (message 1 comes at 1 Hz): the points stored and the time
    // of the last, as each turn of the loop sees them (a busy turn may see more than one new point).
    std::vector<std::pair<int, double>> points;
    const bool enough = SpinUntil([&] {
        const int n = theNEUSaver.WriteIndex();
        if (n > 0 && (points.empty() || points.back().first != n))
            points.emplace_back(n, theNEUSaver.LastTime());
        return view->Chart(0)->Plot().Count() >= 4 && !points.empty() && points.back().first - points.front().first >= 3;
    });
    ASSERT_TRUE(enough) << "points: " << view->Chart(0)->Plot().Count();
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_DOUBLE_EQ(points[i].second - points[i - 1].second, 2.0 * (points[i].first - points[i - 1].first)) << i;
    EXPECT_EQ(view->Chart(1)->Plot().Count(), view->Chart(0)->Plot().Count());
    EXPECT_EQ(view->Chart(2)->Plot().Count(), view->Chart(0)->Plot().Count());

    // The errors and the DOPs fill.
    EXPECT_TRUE(SpinUntil([&] { return Field(*view, 1047) != "0.0000" && !Field(*view, 1047).empty(); }))
        << "H-DOP " << Field(*view, 1047);
    EXPECT_NE(Field(*view, 1043), "0.0000");
    EXPECT_NE(Field(*view, 1046), "0.0000");
    EXPECT_EQ(Field(*view, CViewNEUerrors::kIdUnits), "Meters x 1");
    if (const char* shot = std::getenv("PELMORA_SCREENSHOT")) {
        AwaitCalls(2); // refreshed with what filled it
        window->grab().save(shot);
    }

    // Its OK button closes the view, and closing sends nothing (seen once the receiver took in
    // what was written up to the next timer call).
    ASSERT_TRUE(sim->Sync());
    const size_t commandsBefore = sim->Commands().size();
    auto* ok = view->Control<QPushButton>(CViewNEUerrors::kIdOk);
    ASSERT_NE(ok, nullptr);
    ok->click();
    ASSERT_TRUE(SpinUntil([&] { return Find<CViewNEUerrors>() == nullptr; }, testsupport::kHungMs,
                          testsupport::EDeferredDeletes::kRun));
    EXPECT_EQ(theNEUSaver.GetView(), 0u);
    ASSERT_TRUE(AwaitCalls(1));
    const auto commands = sim->Commands();
    for (size_t i = commandsBefore; i < commands.size(); ++i)
        EXPECT_TRUE(commands[i].text.size() < 2 || commands[i].text.substr(commands[i].text.size() - 2) != ",0")
            << commands[i].text;

    // Reopened from its command: the stored points come back.
    const int stored = theNEUSaver.WriteIndex();
    ASSERT_GE(stored, 4);
    ASSERT_TRUE(window->ExecuteCommand(res::ID_VIEW_NEU));
    view = Find<CViewNEUerrors>();
    ASSERT_NE(view, nullptr);
    EXPECT_GE(view->Chart(0)->Plot().Count(), stored);
    EXPECT_EQ(view->Chart(0)->Plot().Count(), theNEUSaver.WriteIndex());

    // Configure Graph: one minute of decimetres.
    CViewNEUerrors::SetGraphDialogRunner([](QWidget*) {
        theNEUPlotMinutes = 1;
        theNEUPlotMaxTenths = 5;
        return IDOK;
    });
    window->UpdateCommandUI();
    ASSERT_TRUE(window->ExecuteCommand(res::ID_CONFIGURE_GRAPH));
    EXPECT_EQ(theNEUSaver.Capacity(), 60);
    EXPECT_EQ(view->Chart(0)->Plot().XRange(), 66);
    EXPECT_EQ(view->Chart(0)->Plot().Title(), "North Error (m x 10)");
    EXPECT_EQ(Field(*view, CViewNEUerrors::kIdUnits), "Meters x 10");
    const int replayed = view->Chart(0)->Plot().Count();
    EXPECT_TRUE(SpinUntil([&] { return view->Chart(0)->Plot().Count() > replayed; })) << "goes on plotting";
    EXPECT_EQ(locationDialogs, 0);

    CViewNEUerrors::SetGraphDialogRunner([](QWidget*) { return IDCANCEL; });
    Quit();
}

} // namespace
