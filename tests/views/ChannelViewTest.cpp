// The GPS L1 channel view on the offscreen platform: sized to its table, filled by a completed
// message 99, painted through the Qt surface; and the Adjust Residuals command's steps.
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "elements/DrawChan.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtPump.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/StreamBuilder.h"
#include "views/ChannelViews.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>

#include <string>
#include <vector>

namespace {

// Makes sure a QApplication exists before any widget in these tests is created, since each test
// builds widgets.
void EnsureApp() { testsupport::EnsureQtApp<QApplication>("views_tests"); }

// Builds one framed message 99 with a single channel record starting at byte 12: the PRN goes in
// its byte 1 and 1234 in its bytes 20-21, which the first test then expects in columns 1 and 4 of
// row 1. Bit 0x10 of byte 0 is set when `mm` is true, the millimetre case of the Adjust Residuals
// table.
streambuilder::Bytes Msg99(int prn, bool mm = false)
{
    streambuilder::CPayload p(99);
    p.U8(0, mm ? 0x10 : 0);
    p.U8(12 + 0, 0).U8(12 + 1, BYTE(prn)).U8(12 + 4, 2).U8(12 + 5, 1).S8(12 + 8, 45).U16(12 + 20, 1234);
    return p.Frame();
}

class ChannelViewTest : public ::testing::Test {
protected:
    ChannelViewTest() { EnsureApp(); }
    // Decoders, cell layout and the adjust-residuals setting are global, so each test starts them
    // afresh, and TearDown clears them again so no state carries over to the next test.
    void SetUp() override
    {
        ResetDecodersToStart();
        CDrawChanBase::Layout().ResetLayout();
        RegisterChannelViews();
        SetAdjustResiduals(FALSE, FALSE);
    }
    void TearDown() override
    {
        SetAdjustResiduals(FALSE, FALSE);
        ResetDecodersToStart();
    }
    static void Feed(const streambuilder::Bytes& b) { theDataObjectMgr.ProcessBytes(b.data(), int(b.size())); }
    static void Process()
    {
        // Five rounds of up to 10 ms each let queued show, resize and paint events run before the
        // test reads sizes or pixels.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Cells are stored column by column, 16 rows to a column; for example, row 1 of column 4 is
    // index 4*16+1 = 65.
    static CDrawChanBase* Cell(int row, int column) { return CDrawChanBase::List().GetAt(column * 16 + row); }

    platform::CQtMessagePump pump;
};

TEST_F(ChannelViewTest, FitsItsTableAndShowsMessage99)
{
    QMdiArea mdi;
    mdi.resize(1200, 900);
    auto* view = new CViewChannel;
    QMdiSubWindow* sub = mdi.addSubWindow(view);
    // Called before showing, as the frame would, so the canvas takes the table's size before the
    // first layout.
    view->OnInitialUpdate();
    mdi.show();
    sub->show();
    Process();

    const SIZE total = CDrawChanBase::GetTotalSize();
    EXPECT_EQ(view->Canvas()->size(), QSize(total.cx, total.cy));
    EXPECT_GT(total.cx, 400);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << "the frame fits the table";
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    // 16 rows by 13 columns gives 208 cells.
    EXPECT_EQ(CDrawChanBase::List().GetSize(), 16 * 13);

    // Feed decodes the bytes at once; Process then lets the view repaint with the new values.
    Feed(Msg99(17));
    Process();
    EXPECT_EQ(Cell(1, 0)->GetText(), "U  1");
    EXPECT_EQ(Cell(1, 1)->GetText(), "17");
    EXPECT_EQ(Cell(1, 4)->GetText(), "1234");

    // The channel number is drawn in blue inside its cell; other cells' text is black.
    const QImage image = view->Canvas()->grab().toImage();
    // Counts pixels of exactly `colour` inside the cell, keeping one pixel in from each edge so
    // the grid lines are not counted.
    auto inkIn = [&](CDrawChanBase* cell, QRgb colour) {
        const RECT r = cell->GetRect();
        int n = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(inkIn(Cell(1, 0), qRgb(0, 0, 255)), 10);
    EXPECT_GT(inkIn(Cell(1, 4), qRgb(0, 0, 0)), 10);
    EXPECT_EQ(inkIn(Cell(1, 4), qRgb(0, 0, 255)), 0);
    // The header's bottom line and the table's left line.
    const RECT h = Cell(0, 3)->GetRect();
    EXPECT_EQ(image.pixel(h.left + 2, h.bottom - 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(Cell(5, 0)->GetRect().left, Cell(5, 0)->GetRect().top + 3), qRgb(0, 0, 0));

    // A message of a decoder the view does not know changes nothing; closing deletes the cells and
    // the subscriptions.
    view->OnWindowMessage(WM_DATAOBJECT_UPDATE, 0, 42);
    delete sub;
    EXPECT_EQ(CDrawChanBase::List().GetSize(), 0);
    Feed(Msg99(18));
    Process();
}

struct SAdjustCase {
    const char* name;
    bool activeBefore;
    int rtkBefore;
    bool mm;             // message 99 reports millimetres
    int answer;          // to "Stop Adjusting?" or from the dialog
    int pick;            // radio index the user leaves chosen
    // -2 never comes from the dialog, so it marks a case in which the dialog did not open.
    int expectedShown;   // radio index the dialog opened with (-2: no dialog)
    bool asked;          // whether "Stop Adjusting?" was asked
    bool activeAfter;
    int rtkAfter;
};

TEST_F(ChannelViewTest, AdjustResidualsCommand)
{
    const SAdjustCase cases[] = {
        {"normal receiver", false, FALSE, false, IDOK, 0, 0, false, true, FALSE},
        {"RTK receiver", false, FALSE, false, IDOK, 1, 0, false, true, TRUE},
        {"RTK offered again", false, TRUE, false, IDOK, 1, 1, false, true, TRUE},
        {"millimetres: never RTK", false, TRUE, true, IDOK, 1, 0, false, true, FALSE},
        {"cancel", false, FALSE, false, IDCANCEL, 1, 0, false, false, FALSE},
        {"stop: yes", true, TRUE, false, IDYES, 0, -2, true, false, TRUE},
        {"stop: no", true, TRUE, false, IDNO, 0, -2, true, true, TRUE},
        {"stop: no, millimetres", true, TRUE, true, IDNO, 0, -2, true, true, FALSE},
    };
    for (const SAdjustCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case decodes its own message 99 afresh, so the previous case's millimetre flag
        // cannot decide the RTK choice.
        ResetDecodersToStart();
        Feed(Msg99(3, c.mm));
        SetAdjustResiduals(c.activeBefore, c.rtkBefore);
        int shown = -2;
        bool asked = false;
        // The first callback stands in for the "Stop Adjusting?" box and the second for the
        // dialog. The dialog callback receives the radio index it opened with by reference and
        // writes back the user's pick.
        RunAdjustResiduals(
            [&](const std::string& text) {
                EXPECT_EQ(text, "Stop Adjusting?");
                asked = true;
                return c.answer;
            },
            [&](int& radio) {
                shown = radio;
                radio = c.pick;
                return c.answer;
            });
        EXPECT_EQ(shown, c.expectedShown);
        EXPECT_EQ(asked, c.asked);
        // Starts at -1 so that a call which does not write the RTK flag fails the comparison.
        int rtk = -1;
        EXPECT_EQ(GetAdjustResiduals(&rtk) != 0, c.activeAfter);
        EXPECT_EQ(rtk, c.rtkAfter);
    }
}

TEST_F(ChannelViewTest, AdjustResidualsMenuCheckAndDialogExchange)
{
    CViewChannel view;
    CCmdUI ui(CViewChannel::kIdAdjustResiduals);
    // Returns true for the command the view handles and sets the check from whether adjusting is
    // active.
    EXPECT_TRUE(view.OnUpdateCommand(ui));
    EXPECT_FALSE(ui.m_checked);
    SetAdjustResiduals(TRUE, FALSE);
    EXPECT_TRUE(view.OnUpdateCommand(ui));
    EXPECT_TRUE(ui.m_checked);
    CCmdUI other(32802);
    EXPECT_FALSE(view.OnUpdateCommand(other));

    CDlgAdjustResiduals dialog;
    EXPECT_EQ(dialog.windowTitle(), "Adjust Residuals");
    auto* normal = dialog.findChild<QRadioButton*>("id1071");
    auto* rtk = dialog.findChild<QRadioButton*>("id1072");
    ASSERT_TRUE(normal && rtk);
    // Load copies m_radio to the buttons and Store reads them back; -1 leaves both unchecked and
    // comes back as -1.
    dialog.Load();
    EXPECT_FALSE(normal->isChecked() || rtk->isChecked()) << "-1 selects no button";
    dialog.Store();
    EXPECT_EQ(dialog.m_radio, -1);
    dialog.m_radio = 1;
    dialog.Load();
    EXPECT_TRUE(rtk->isChecked());
    normal->click();
    dialog.Store();
    EXPECT_EQ(dialog.m_radio, 0);
}

} // namespace
