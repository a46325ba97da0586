// The other channel views and the almanac view on the offscreen platform, one case per kind: sized
// to the table, filled by their decoder's message, asking for it on the timer and switching it off
// on closing by their rule.
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "elements/DrawAlman.h"
#include "elements/DrawBeiDouChan.h"
#include "elements/DrawChanL2.h"
#include "elements/DrawGnssChan.h"
#include "platform/Ticks.h"
#include "platform/qt/QtPump.h"
#include "shell/AutoConfigure.h"
#include "shell/DocumentsViews.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/StreamBuilder.h"
#include "views/ChannelViews.h"
#include "views/TableViews.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <functional>
#include <string>
#include <vector>

namespace {

using streambuilder::CPayload;

// One row per table kind; offAlways marks the kind whose closing sends the off-command even when
// the message flowed before the view opened.
struct SKindCase {
    const char* name;
    int templateId;
    std::function<CTableView*()> make;
    streambuilder::Bytes frame;      // fills the probe
    std::function<std::string()> probe;
    std::string filled;              // the probe's text after the frame
    std::string on;                  // the on-command's message number
    bool offAlways;
};

// The text of a family's list entry `index`.
template <class Family>
std::function<std::string()> ChanText(int index)
{
    // The lambda reads the list when called, so the probe sees whatever the last frame filled.
    return [index] { return Family::List().GetAt(index)->GetText(); };
}

// Built fresh on each call; the BeiDou byte 0x85 is expected as "133", its decimal value.
std::vector<SKindCase> Cases()
{
    return {
        {"L2", 160, [] { return new CViewChannelL2; }, CPayload(100).U8(20 + 1, 5).Frame(),
         ChanText<CDrawChanL2Base>(14), " 5", "100", false},
        {"GLONASS", 161, [] { return new CViewChannelGLO; }, CPayload(69).U8(8, 7).Frame(),
         ChanText<CDrawGLOChanBase>(14), " 7", "69", false},
        {"L2C", 166, [] { return new CViewChannelL2C; }, CPayload(59).U8(16 + 1, 17).Frame(),
         ChanText<CDrawChanL2CBase>(14), "17", "59", false},
        {"Galileo", 167, [] { return new CViewChannelGAL; }, CPayload(49).U8(8, 11).Frame(),
         ChanText<CDrawGALChanBase>(14), "11", "49", false},
        {"BeiDou", 178, [] { return new CViewChannelBeiDou; }, CPayload(39).U8(8, 0x85).Frame(),
         ChanText<CDrawBeiDouChanBase>(22), "133", "39", false},
        {"almanac", 138, [] { return new CViewAlman; },
         CPayload(98).Fill(0xFF).U8(3, 4).U8(4, 2).U8(5, 1).U8(64, 5).U8(65, 1).Frame(),
         [] { return CDrawAlman::List().GetAt(4)->GetText(0); }, " 5, A", "98", true},
    };
}

class TableViewsTest : public ::testing::TestWithParam<int> {
protected:
    TableViewsTest() { testsupport::EnsureQtApp<QApplication>("views_tests"); }
    void SetUp() override
    {
        ResetDecodersToStart();
        theAutoConfigure = TRUE;
        theDataObjectMgr.SetSendFunction([this](const char* text, int n, BOOL) {
            sent.emplace_back(text, size_t(n));
            return TRUE;
        });
        RegisterChannelViews();
    }
    void TearDown() override
    {
        theDataObjectMgr.SetSendFunction(nullptr);
        theAutoConfigure = TRUE;
        ResetDecodersToStart();
    }
    static void Feed(const streambuilder::Bytes& b) { theDataObjectMgr.ProcessBytes(b.data(), int(b.size())); }
    // Five rounds of up to 10 ms each let the show, resize and posted update events land before
    // anything is read.
    static void Process()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // A prefix ending in the message number and a comma matches both the on- and the off-command.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& s : sent)
            n += s.rfind(prefix, 0) == 0;
        return n;
    }

    platform::CQtMessagePump pump;
    platform::CFakeClock clock;
    std::vector<std::string> sent;
};

TEST_P(TableViewsTest, FitsFillsAsksAndSwitchesOffByItsRule)
{
    const SKindCase c = Cases()[std::size_t(GetParam())];
    SCOPED_TRACE(c.name);
    ASSERT_NE(FindViewFactory(c.templateId), nullptr) << "registered";

    // Silent message: the first timer call asks for it; closing switches it off again.
    QMdiArea mdi;
    // Large enough for every table, so a visible horizontal scrollbar would mean the frame did not
    // fit.
    mdi.resize(1400, 1000);
    CTableView* view = c.make();
    // The sub-window takes the view; deleting the sub later destroys the view, and that is when
    // the off-command goes out.
    QMdiSubWindow* sub = mdi.addSubWindow(view);
    view->OnInitialUpdate();
    mdi.show();
    sub->show();
    Process();
    const SIZE total = view->Kind().totalSize();
    EXPECT_EQ(view->Canvas()->size(), QSize(total.cx, total.cy));
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << "the frame fits the table";

    view->OnWindowMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(Count("$JBIN," + c.on + ","), 1) << "asked on the first call";
    Feed(c.frame);
    Process();
    EXPECT_EQ(c.probe(), c.filled);
    // Three more calls 6000 ms apart add no command, so the count of anything starting with that
    // prefix stays 1.
    for (int call = 2; call <= 4; ++call) {
        clock.Advance(6000);
        view->OnWindowMessage(WM_TIMER, 1, 0);
    }
    EXPECT_EQ(Count("$JBIN," + c.on + ","), 1) << "not asked on calls 2-4";
    // Cleared so that only what closing sends is counted.
    sent.clear();
    delete sub;
    EXPECT_EQ(Count("$JBIN," + c.on + ",0"), 1) << "off on closing";

    // Flowing before the view opened: only the almanac switches it off.
    Feed(c.frame);
    view = c.make();
    sub = mdi.addSubWindow(view);
    view->OnInitialUpdate();
    view->OnWindowMessage(WM_TIMER, 1, 0);
    sent.clear();
    delete sub;
    EXPECT_EQ(Count("$JBIN," + c.on + ",0"), c.offAlways ? 1 : 0);

    // Without Auto Configure: nothing asked, nothing switched off, still updated.
    theAutoConfigure = FALSE;
    clock.Advance(60000);
    sent.clear();
    view = c.make();
    sub = mdi.addSubWindow(view);
    view->OnInitialUpdate();
    view->OnWindowMessage(WM_TIMER, 1, 0);
    Feed(c.frame);
    Process();
    EXPECT_EQ(c.probe(), c.filled);
    delete sub;
    EXPECT_TRUE(sent.empty());
}

// Runs the test once for each of the six rows of Cases().
INSTANTIATE_TEST_SUITE_P(Kinds, TableViewsTest, ::testing::Range(0, 6));

} // namespace
