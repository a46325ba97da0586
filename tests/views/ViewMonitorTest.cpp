// The receiver test view on the offscreen platform: its lamps repaint only when their colour
// changes, the STATUS lamp is square, the report shows the test's text, Reset Test starts over, and
// Copy is enabled only with a selection in the report.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/QtPump.h"
#include "shell/EditCommands.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/StreamBuilder.h"
#include "views/LEDButtonWidget.h"
#include "views/ViewMonitor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include <map>

namespace {

// Counts the paint events of the lamps.
class CPaintCounter : public QObject {
public:
    // Counts by the watched object's name, so the tests look lamps up as "id" plus their number;
    // returning false lets each paint still reach the lamp, so counting never changes what is
    // drawn.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched->objectName().toStdString()];
        return false;
    }
    // Reading a key with operator[] inserts a zero entry, which is why the tests clear the map
    // before each check that it is empty.
    std::map<std::string, int> paints;
};

class ViewMonitorTest : public ::testing::Test {
protected:
    // One QApplication serves the whole suite, created once before the first test.
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("views_monitor_tests"); }
    // Decoders are reset before the view is built so that it starts from the receiver's start
    // state; Process() then drains the show and paint events so each test begins with a settled
    // view.
    void SetUp() override
    {
        ResetDecodersToStart();
        theMonitorThresholds.loaded = 1; // the defaults; no profile read
        mdi.resize(900, 700);
        view = new CViewMonitor;
        sub = mdi.addSubWindow(view);
        view->OnInitialUpdate();
        mdi.show();
        sub->show();
        Process();
    }
    void TearDown() override
    {
        // The view is destroyed before the decoders are reset, so it sees no decoder changes while
        // it is being torn down.
        view->DestroyWindow();
        ResetDecodersToStart();
    }
    static void Process()
    {
        // Five bounded passes, because handling one event can post more; at most about 50 ms are
        // spent waiting.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    void Timer()
    {
        // Sends WM_TIMER with id 1 straight to the view's message handler, so a test controls
        // exactly when a timer tick happens.
        view->OnWindowMessage(WM_TIMER, 1, 0);
        Process();
    }
    // Pushes the bytes through the global data object manager, the same entry point that port
    // input takes.
    static void Feed(const streambuilder::Bytes& b) { theDataObjectMgr.ProcessBytes(b.data(), int(b.size())); }
    QPlainTextEdit* Report() const { return view->Control<QPlainTextEdit>(CViewMonitor::kIdReport); }

    // Members are destroyed in reverse order, so the pump outlives the MDI area and the view it
    // holds.
    platform::CQtMessagePump pump;
    QMdiArea mdi;
    CViewMonitor* view = nullptr;
    QMdiSubWindow* sub = nullptr;
};

TEST_F(ViewMonitorTest, LampsRepaintOnlyWhenTheirColourChanges)
{
    CPaintCounter counter;
    for (int id : CMonitorTest::kLampIds) {
        ASSERT_NE(view->Lamp(id), nullptr) << id;
        view->Lamp(id)->installEventFilter(&counter);
    }
    // Before the first tick the diagnostic lamp is grey (192, 192, 192).
    EXPECT_EQ(view->Lamp(CMonitorTest::kLampDiag)->lamp.colour, RGB(192, 192, 192));

    Timer(); // no diagnostic line: the four turn dark blue
    for (int id : {1031, 1032, 1033, 1034}) {
        EXPECT_EQ(view->Lamp(id)->lamp.colour, RGB(0, 0, 128)) << id;
        // The first change of colour causes exactly one paint per lamp.
        EXPECT_EQ(counter.paints["id" + std::to_string(id)], 1) << id;
    }
    counter.paints.clear();
    Timer();
    Timer();
    EXPECT_TRUE(counter.paints.empty()) << "nothing changed, nothing repainted";

    // After this diagnostic line is decoded, the next tick sets the four lamps to red, yellow,
    // yellow and green.
    Feed(streambuilder::DiagLine({"1.0", "2400", "1545.9650", "1200", "2", "800", "1.0", "1.0", "0F", "1D", "1", "0"}));
    Process();
    Timer();
    EXPECT_EQ(view->Lamp(1031)->lamp.colour, RGB(255, 0, 0));
    EXPECT_EQ(view->Lamp(1032)->lamp.colour, RGB(255, 255, 0));
    EXPECT_EQ(view->Lamp(1033)->lamp.colour, RGB(255, 255, 0));
    EXPECT_EQ(view->Lamp(1034)->lamp.colour, RGB(0, 255, 0));
    for (int id : {1031, 1032, 1033, 1034})
        EXPECT_EQ(counter.paints["id" + std::to_string(id)], 1) << id;
    // This read inserts "id1017" with a count of zero; the clear() that follows removes it before
    // the empty() check.
    EXPECT_EQ(counter.paints["id1017"], 0) << "the STATUS lamp stays yellow";
    counter.paints.clear();
    Timer();
    EXPECT_TRUE(counter.paints.empty());
}

TEST_F(ViewMonitorTest, StatusLampIsASquareAndTheReportShowsTheTest)
{
    CLEDButtonWidget* status = view->Lamp(CMonitorTest::kLampStatus);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->lamp.square);
    EXPECT_FALSE(view->Lamp(CMonitorTest::kLampDiag)->lamp.square);
    // Filled to its corners: the outline there, the colour just inside.
    const QImage image = status->grab().toImage();
    // A square lamp is filled to its corners: the corner pixel is the black outline and the pixel
    // one step inside is the lamp's yellow.
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 0));
    const QImage disc = view->Lamp(CMonitorTest::kLampDiag)->grab().toImage();
    // A round lamp leaves its corners unfilled, so the same pixel is not the lamp's grey.
    EXPECT_NE(disc.pixel(1, 1), qRgb(192, 192, 192)) << "a disc leaves its corners";

    ASSERT_NE(Report(), nullptr);
    EXPECT_TRUE(Report()->isReadOnly());
    EXPECT_EQ(Report()->toPlainText().toStdString(), "Preparing For Test\n");

    // Reset Test rewrites the text, even when it is unchanged.
    Report()->setPlainText("scribbled");
    auto* reset = view->Control<QPushButton>(CViewMonitor::kIdResetTest);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->text().toStdString(), "&Reset Test");
    // Clicking Reset Test replaces the scribbled text with the test's opening line.
    reset->click();
    EXPECT_EQ(Report()->toPlainText().toStdString(), "Preparing For Test\n");
}

TEST_F(ViewMonitorTest, CopyOnlyWithASelectionInTheReport)
{
    CEditCommandRouter router(view);
    // The view claims neither cut nor paste, so the router does not offer them for this view.
    EXPECT_FALSE(view->HandlesEditCommand(res::ID_EDIT_CUT));
    EXPECT_FALSE(view->HandlesEditCommand(res::ID_EDIT_PASTE));

    CCmdUI none(res::ID_EDIT_COPY);
    // The router handles the copy update but leaves it disabled while nothing is selected.
    ASSERT_TRUE(router.OnUpdateCommand(none));
    EXPECT_FALSE(none.m_enabled);

    Report()->selectAll();
    CCmdUI selected(res::ID_EDIT_COPY);
    ASSERT_TRUE(router.OnUpdateCommand(selected));
    EXPECT_TRUE(selected.m_enabled);
    // The clipboard is cleared first, so the check below can only see text that the copy put
    // there.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(router.OnCommand(res::ID_EDIT_COPY));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Preparing For Test\n");
}

} // namespace
