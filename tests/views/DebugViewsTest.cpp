// The debug-message view and the heading view on the offscreen platform: what they paint, and what
// closing them sends.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/TextDecoders.h"
#include "elements/DrawDebug.h"
#include "platform/qt/QtPump.h"
#include "shell/AutoConfigure.h"
#include "tests/support/QtTestApp.h"
#include "views/DebugViews.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <memory>
#include <string>
#include <vector>

namespace {

// One QApplication serves the whole suite. Each test gets a fresh 1000x700 MDI area, reset
// decoders, auto-configure on, a reset debug layout, registered views, and a send function that
// records every command string.
class DebugViewsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("views_debug_tests"); }
    void SetUp() override
    {
        mdi = std::make_unique<QMdiArea>();
        ResetDecodersToStart();
        theAutoConfigure = TRUE;
        CDrawDebug::Layout().ResetLayout();
        RegisterDebugViews();
        // Every send reports success, and each one is recorded with the length the manager gives.
        theDataObjectMgr.SetSendFunction([this](const char* text, int n, BOOL) {
            sent.emplace_back(text, size_t(n));
            return TRUE;
        });
        mdi->resize(1000, 700);
        mdi->show();
    }
    void TearDown() override
    {
        // The MDI area goes first, so any views still open close and send their commands before
        // the decoders are reset.
        mdi.reset();
        theAutoConfigure = TRUE;
        ResetDecodersToStart();
    }
    static void Feed(const std::string& text)
    {
        theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(text.data()), int(text.size()));
    }
    static void Process()
    {
        // Five passes of up to 10 ms each let queued paint and notification events run.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Adds the view, runs its initial update, shows it and processes events, so it has painted
    // once before the test looks at it.
    template <class View>
    QMdiSubWindow* Open(View* view)
    {
        QMdiSubWindow* sub = mdi->addSubWindow(view);
        view->OnInitialUpdate();
        sub->show();
        Process();
        return sub;
    }

    platform::CQtMessagePump pump;
    std::unique_ptr<QMdiArea> mdi;
    std::vector<std::string> sent;
};

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y); }

TEST_F(DebugViewsTest, HeadingNeedleFollowsAndTheOldOneIsWipedAway)
{
    auto* view = new CViewHeading;
    QMdiSubWindow* sub = Open(view);
    // The canvas is 360x360 with its centre at (180, 180).
    EXPECT_EQ(view->Canvas()->size(), QSize(360, 360));
    const QRgb blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);

    QImage image = view->Canvas()->grab().toImage();
    // At the start the needle points north: above the centre is blue, the centre dot is red, and
    // east of it is white.
    EXPECT_EQ(Pixel(image, 180, 120), blue) << "north at the start";
    EXPECT_EQ(Pixel(image, 180, 180), red) << "the centre dot";
    EXPECT_EQ(Pixel(image, 250, 180), white);

    // After a 90 degree heading, east turns blue and the north pixel is white again, so the
    // earlier needle has been painted over.
    Feed("$HEHDT,90.0,T\r\n");
    Process();
    EXPECT_DOUBLE_EQ(view->Compass().Heading(), 90.0);
    image = view->Canvas()->grab().toImage();
    EXPECT_EQ(Pixel(image, 250, 180), blue);
    EXPECT_EQ(Pixel(image, 180, 120), white) << "the old needle repainted away";
    // Edges: the polygon keeps its tip (over the east tick) and the dot (175, 175)-(185, 185) leaves
    // out its right and bottom edge.
    EXPECT_EQ(Pixel(image, 330, 180), blue);
    // (332, 180) lies just past the tip, where the tick shows red.
    EXPECT_EQ(Pixel(image, 332, 180), red);
    // The dot covers x from 175 to 184 and y from 175 to 184; 185 is already outside it on both
    // axes.
    EXPECT_EQ(Pixel(image, 175, 180), red);
    EXPECT_EQ(Pixel(image, 180, 184), red);
    EXPECT_EQ(Pixel(image, 180, 185), white);
    EXPECT_EQ(Pixel(image, 184, 179), red);
    EXPECT_EQ(Pixel(image, 185, 179), white);
    // "HEADING=90.0" and its degree sign as one piece of black ink inside the measured rectangle.
    const RECT t = view->Compass().TextRect();
    int ink = 0;
    // Every black pixel in the top-left 200x40 area must lie inside the text rectangle, whose
    // right and bottom edges are excluded. Requiring more than 40 such pixels rules out an empty
    // rectangle passing the test.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (Pixel(image, x, y) == qRgb(0, 0, 0)) {
                ++ink;
                EXPECT_TRUE(x >= t.left && x < t.right && y >= t.top && y < t.bottom) << x << "," << y;
            }
    EXPECT_GT(ink, 40);
    delete sub;
    EXPECT_TRUE(sent.empty()) << "nothing switched on, nothing switched off";
}

TEST_F(DebugViewsTest, DebugLinesShowAndClosingSwitchesThemOffWithAutoConfigureOn)
{
    // The loop runs with auto-configure on and off; closing sends "$JASC,X,0\r" only when it is
    // on.
    for (BOOL autoConfigure : {TRUE, FALSE}) {
        SCOPED_TRACE(autoConfigure);
        theAutoConfigure = autoConfigure;
        sent.clear();
        auto* view = new CViewDbgMsg;
        QMdiSubWindow* sub = Open(view);
        EXPECT_EQ(CDrawDebug::List().GetSize(), 40);
        const SIZE total = CDrawDebug::GetTotalSize();
        EXPECT_EQ(view->Canvas()->size(), QSize(total.cx, total.cy));
        EXPECT_LT(sub->height(), total.cy) << "the frame is not fitted to the 40 lines";
        EXPECT_EQ(view->verticalScrollBar()->value(), 0) << "opens at the top";

        Feed("$RX,0,Tracking GPS 9\r\n");
        Process();
        const QImage image = view->Canvas()->grab().toImage();
        const RECT r = CDrawDebug::List().GetAt(0)->GetRect();
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.left + 150; ++x)
                ink += Pixel(image, x, y) == qRgb(0, 0, 0);
        EXPECT_GT(ink, 30);

        delete sub;
        // Closing the view empties the debug list.
        EXPECT_EQ(CDrawDebug::List().GetSize(), 0);
        EXPECT_EQ(sent, autoConfigure ? std::vector<std::string>{"$JASC,X,0\r"} : std::vector<std::string>{});
    }
}

TEST_F(DebugViewsTest, LogCommandCheckedOnlyWhileOpen)
{
    // With no log open, the log command is handled but left unchecked, and the configure command
    // is enabled. Id 32801 is handled neither as an update nor as a command.
    CViewDbgMsg view;
    CCmdUI log(CViewDbgMsg::kIdLogDebug);
    EXPECT_TRUE(view.OnUpdateCommand(log));
    EXPECT_FALSE(log.m_checked);
    CCmdUI configure(CViewDbgMsg::kIdConfigureLogDebug);
    EXPECT_TRUE(view.OnUpdateCommand(configure));
    EXPECT_TRUE(configure.m_enabled);
    CCmdUI other(32801);
    EXPECT_FALSE(view.OnUpdateCommand(other));
    EXPECT_FALSE(view.OnCommand(32801));
}

} // namespace
