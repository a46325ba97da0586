// The N/E/U error view on the offscreen platform: a new segment painted alone gives the pixels of a
// full paint; the charts keep their size; the view replays the store, fills its fields, takes each
// queued update's points once even after the store was reconfigured under it; the location dialog
// comes after the view is shown; the graph dialog applies only a whole valid entry.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/UserLocation.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/TestPump.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/StreamBuilder.h"
#include "tests/support/TempDir.h"
#include "views/NEUErrorView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <new>

#include <string>
#include <vector>

namespace {

using streambuilder::CPayload;

void EnsureApp() { testsupport::EnsureQtApp<QApplication>("views_neu_tests"); }

void Process()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The widget painted over `image`: the whole of it, or only `region` (in place).
QImage Render(QWidget& w, QImage image, const QRegion& region = {})
{
    w.render(&image, region.isEmpty() ? QPoint() : region.boundingRect().topLeft(), region);
    return image;
}

TEST(GenPlotWidgetTest, NewSegmentPaintedAloneEqualsAFullPaint)
{
    EnsureApp();
    CGenPlotWidget chart(400, 150);
    chart.Plot().SetParams("North Error (m)", "60 Sec/Tick", 100, 5, 16, 10, 1, FALSE);
    for (int i = 0; i < 40; ++i)
        chart.Plot().AddPoint((i % 7 - 3) * 20, i % 5 == 0);
    QImage blank(chart.size(), QImage::Format_RGB32);
    blank.fill(Qt::gray);
    const QImage before = Render(chart, blank);

    chart.Plot().AddPoint(70, TRUE);
    chart.Plot().DrawLastSegment();
    const QRegion dirty = chart.Dirty();
    ASSERT_FALSE(dirty.isEmpty());
    EXPECT_LT(dirty.boundingRect().width(), 20) << "a segment, not the chart";
    const QImage partial = Render(chart, before, dirty);
    const QImage full = Render(chart, blank);
    EXPECT_NE(before, full) << "the new segment shows";
    EXPECT_EQ(partial, full);
}

class NEUErrorViewTest : public ::testing::Test {
protected:
    NEUErrorViewTest() { EnsureApp(); }
    void SetUp() override
    {
        ResetDecodersToStart();
        ASSERT_TRUE(profile.Make("pelmora-neu-view"));
        theUserLocation = SUserLocation{100.0, 50.0, 10.0, 1.0, 1.0, TRUE};
        theNEUPlotMinutes = 30;
        theNEUPlotMaxTenths = 50;
        // The store is one global for the run: each test starts with a new, empty one.
        theNEUSaver.~CNEUSaver();
        new (&theNEUSaver) CNEUSaver;
        theNEUSaver.Configure(16, 30, 50);
        CViewNEUerrors::SetLocationDialogRunner([this](QWidget*) {
            ++locationDialogs;
            return IDCANCEL;
        });
    }
    void TearDown() override
    {
        CViewNEUerrors::SetLocationDialogRunner([](QWidget*) { return IDCANCEL; });
        CViewNEUerrors::SetGraphDialogRunner([](QWidget*) { return IDCANCEL; });
        theNEUSaver.SetView(0);
        theUserLocation = SUserLocation{};
        theNEUPlotMinutes = 30;
        theNEUPlotMaxTenths = 50;
        ResetDecodersToStart();
    }
    // Message 1 `north` metres north of the location; one point stored per call.
    void StorePoint(double north)
    {
        t += 2.0;
        const auto frame = CPayload(1).U16(2, 1800).F64(4, t).F64(12, 50.0 + north).F64(20, 10.0).F32(28, 100.0f).Frame();
        theDataObjectMgr.ProcessBytes(frame.data(), int(frame.size()));
        ASSERT_TRUE(theNEUSaver.OnNavData());
    }
    std::string Field(CViewNEUerrors& view, int id) const
    {
        auto* label = view.Control<QLabel>(id);
        return label ? label->text().toStdString() : "(none)";
    }

    testsupport::CTempProfile profile;
    double t = 1000.0;
    int locationDialogs = 0;
};

TEST_F(NEUErrorViewTest, OpensWithTheStoredPointsAndItsFields)
{
    theNEUSaver.Configure(16, 30, 50);
    for (int i = 0; i < 5; ++i)
        StorePoint(0.5 * i);
    const auto m2 = CPayload(2).U16(10, 12).U16(12, 16).Frame();
    theDataObjectMgr.ProcessBytes(m2.data(), int(m2.size()));

    CViewNEUerrors view;
    view.OnInitialUpdate();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(view.Chart(i)->Plot().Count(), 5) << i;
    // 2 m is 32 units of a range of 80 (5 m); the plot spans rows 20 to 145, so 62 pixels per 80.
    EXPECT_EQ(view.Chart(0)->Plot().Points()[4].y, 82 - 32 * 62 / 80);
    EXPECT_EQ(view.Chart(0)->Plot().Title(), "North Error (m)");
    EXPECT_EQ(view.Chart(2)->Plot().Legend(), "60 Sec/Tick");
    EXPECT_EQ(Field(view, CViewNEUerrors::kIdUnits), "Meters x 1");
    EXPECT_EQ(Field(view, 1043), "2.0000");
    EXPECT_EQ(Field(view, 1046), "2.0000");
    EXPECT_EQ(Field(view, 1047), "1.2000");
    EXPECT_EQ(Field(view, 1048), "1.6000");
    EXPECT_EQ(theNEUSaver.GetView(), view.GetSafeHwnd());
    view.DestroyWindow();
    EXPECT_EQ(theNEUSaver.GetView(), 0u);
    EXPECT_EQ(locationDialogs, 0);
}

TEST_F(NEUErrorViewTest, ChartsKeepTheirSizeWhenTheViewIsShownAndResized)
{
    CViewNEUerrors view;
    view.OnInitialUpdate();
    view.show();
    Process();
    for (QSize size : {QSize(300, 200), QSize(1400, 900), view.sizeHint()}) {
        view.resize(size);
        Process();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view.Chart(i)->size(), QSize(CViewNEUerrors::kChartWidth, CViewNEUerrors::kChartHeight));
    }
}

TEST_F(NEUErrorViewTest, QueuedUpdatesAfterAReconfigurationDrawNothingTwice)
{
    platform::CTestPump pump;
    CViewNEUerrors view;
    view.OnInitialUpdate();
    // Taken one by one: each update adds its point.
    StorePoint(1.0);
    StorePoint(2.0);
    pump.DrainAll();
    EXPECT_EQ(view.Chart(0)->Plot().Count(), 2);
    // A stale or doubled update adds nothing.
    StorePoint(3.0);
    const std::vector<MSG> queued = pump.Take();
    ASSERT_EQ(queued.size(), 1u);
    for (int i = 0; i < 2; ++i)
        PostMessage(queued[0].hwnd, queued[0].message, queued[0].wParam, queued[0].lParam);
    pump.DrainAll();
    EXPECT_EQ(view.Chart(0)->Plot().Count(), 3);

    // Points posted while the graph dialog is open, the ring replaced under them, then delivered.
    for (int i = 0; i < 4; ++i)
        StorePoint(0.1 * i);
    EXPECT_EQ(pump.Pending(), 4u);
    CViewNEUerrors::SetGraphDialogRunner([](QWidget*) {
        theNEUPlotMinutes = 1;
        return IDOK;
    });
    view.OnConfigureGraph();
    EXPECT_EQ(theNEUSaver.Capacity(), 60);
    EXPECT_EQ(view.Chart(0)->Plot().Count(), 7) << "the replay";
    pump.DrainAll();
    EXPECT_EQ(view.Chart(0)->Plot().Count(), 7) << "the queued updates drew their points again";

    // A reader a whole ring behind starts again from what the ring holds.
    for (int i = 0; i < 70; ++i)
        StorePoint(1.0);
    pump.DrainAll();
    EXPECT_EQ(view.Chart(0)->Plot().Count(), 59);
    view.DestroyWindow();
}

TEST_F(NEUErrorViewTest, LocationDialogComesAfterTheViewIsShown)
{
    theUserLocation = SUserLocation{};
    CViewNEUerrors view;
    view.OnInitialUpdate();
    EXPECT_EQ(locationDialogs, 0) << "not while the view is being built";
    view.show();
    Process();
    EXPECT_EQ(locationDialogs, 1);
    EXPECT_EQ(theNEUSaver.GetView(), view.GetSafeHwnd());
    view.DestroyWindow();
}

TEST_F(NEUErrorViewTest, GraphDialogAppliesOnlyAWholeValidEntry)
{
    std::vector<std::string> boxes;
    struct SCase {
        const char* meters;
        const char* minutes;
        bool accepted;
    };
    const SCase cases[] = {{"nan", "30", false}, {"1.0", "0", false}, {"abc", "abc", false}, {"1.0", "60", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.meters) + " " + c.minutes);
        CNEUGraphDlg dlg;
        dlg.SetMessageBoxHook([&](const std::string& text) { boxes.push_back(text); });
        dlg.findChild<QLineEdit*>("id1052")->setText(c.meters);
        dlg.findChild<QLineEdit*>("id1051")->setText(c.minutes);
        const size_t before = boxes.size();
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(boxes.size() == before, c.accepted);
        EXPECT_EQ(theNEUPlotMaxTenths, c.accepted ? 10 : 50);
        EXPECT_EQ(theNEUPlotMinutes, c.accepted ? 60 : 30);
    }
    EXPECT_EQ(boxes.front(), "Please enter a number.");
    EXPECT_EQ(boxes[1], "Please enter a number between 1 and 1440.");
    EXPECT_EQ(theProfile().GetString("PlotSettings", "MaxMeters", ""), "1.0");

    CNEUGraphDlg cancelled;
    EXPECT_EQ(cancelled.findChild<QLineEdit*>("id1052")->text().toStdString(), "1");
    cancelled.findChild<QLineEdit*>("id1052")->setText("7");
    cancelled.reject();
    EXPECT_EQ(theNEUPlotMaxTenths, 10);
}

} // namespace
