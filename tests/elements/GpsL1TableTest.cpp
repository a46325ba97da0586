// The GPS L1 channel table over messages 99 and 89 built here, drawn on the recording surface.
#include "CellsFixture.h"

#include "decode/BinaryDecoders.h"
#include "elements/DrawChan.h"
#include "elements/ResidualAdjuster.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace cellstest;
using Op = platform::CRecordingSurface::EOp;

// Exercises the GPS L1 channel table: a header row, twelve GPS channel rows from message 99 and
// SBAS rows 13-15 from message 89, across thirteen columns. GpsL1TableTest builds the table in
// SetUp with residual adjustment off and destroys it in TearDown. Tests feed message frames, call
// Update to refresh every cell through UpdateAll, then read texts, colours, borders, recorded
// drawing operations and invalidated rectangles. Message 2's used-PRN mask and how recently
// messages 2 and 89 arrived decide the CH colour, and message 99's unit flag also sets the SBAS
// residual scale. GpsL1WholeTableTest checks all 208 cells from one set of messages, as drawn and
// after a save and load.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 127, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Fixture over the shared CDrawChanBase list; that state is static, so SetUp and TearDown reset
// layout, cells and the adjuster flags around each test.
class GpsL1TableTest : public CellsTest {
protected:
    // Adjustment is switched off before the table is built, so residual texts start from the raw
    // message values.
    void SetUp() override
    {
        CellsTest::SetUp();
        CDrawChanBase::Layout().ResetLayout();
        SetAdjustResiduals(FALSE, FALSE);
        CreateGpsL1Table();
    }
    // Cells go before the layout reset, and the adjuster is switched off again so a test that
    // turned it on cannot affect the next.
    void TearDown() override
    {
        CDrawChanBase::DestroyAll();
        SetAdjustResiduals(FALSE, FALSE);
        CDrawChanBase::Layout().ResetLayout();
        CellsTest::TearDown();
    }
    // Columns were created in order, rows 0-15 each.
    static CDrawChanBase* Cell(int row, int column) { return CDrawChanBase::List().GetAt(column * 16 + row); }
    static std::string Text(int row, int column) { return Cell(row, column)->GetText(); }
    // Texts of all thirteen columns of one row, for whole-row comparisons.
    std::array<std::string, 13> Row(int row)
    {
        std::array<std::string, 13> texts;
        for (int c = 0; c < 13; ++c)
            texts[size_t(c)] = Text(row, c);
        return texts;
    }
    // Clearing first leaves in view.invalidated the result of this pass alone.
    void Update()
    {
        view.invalidated.clear();
        CDrawChanBase::UpdateAll(&view);
    }

    // Row 1: a tracked satellite with every field set.
    static SRec Full()
    {
        // Expected row 1 from these values: azimuth 200 shows as 400, residual 25 as 2.5, velocity
        // residual -7 as -0.7, DiffC -1234 as -12.3 and amplitude 1953 as 20.0.
        SRec r;
        r.channel = 0;
        r.prn = 7;
        r.lock = 0x0F;
        r.subframe = 3;
        r.state1 = 2;
        r.flag1 = 1;
        r.elevation = -10;
        r.azimuth = 200;
        r.ura = 1;
        r.amplitude = 1953;
        r.diff = -1234;
        r.residual = 25;
        r.velResidual = -7;
        r.doppler = -1500;
        r.nco = 321;
        return r;
    }
};

// Row 2's record has PRN 0 and shows only its number; row 3's record carries channel 5, so its
// data columns show dashes while its CH cell still shows a status letter.
TEST_F(GpsL1TableTest, HeaderValidEmptyAndMismatchedRows)
{
    SRec mismatched;
    mismatched.channel = 5; // in record 2, so not the record of row 3
    mismatched.prn = 9;
    mismatched.elevation = -3;
    // SRec{1, 0} is channel 1 with PRN 0, an idle second channel.
    Feed(Msg99({Full(), SRec{1, 0}, mismatched}));
    Update();

    using R = std::array<std::string, 13>;
    EXPECT_EQ(Row(0), (R{" CH", "SV", "ELV", "AZI", "Dopp", "NCO", "UERE", "SF", "PosRes", "VelRes", "DiffC", "LOCK",
                         "SNR"}));
    EXPECT_EQ(Row(1),
              (R{"U  1", " 7", "-10", "400", "-1500", "321", "2.8", "3", "2.5", "-0.7", "-12.3", "CCBF", "20.0"}));
    const std::string dashes = "---";
    EXPECT_EQ(Row(2), (R{"   2", dashes, dashes, dashes, dashes, dashes, dashes, dashes, dashes, dashes, dashes, dashes,
                         dashes}));
    EXPECT_EQ(Row(3), (R{"E  3", dashes, dashes, dashes, dashes, dashes, dashes, dashes, dashes, dashes, dashes, dashes,
                         dashes}));
    EXPECT_EQ(Text(12, 0), "  12");
    EXPECT_EQ(Text(15, 1), "---");
    for (int c = 1; c < 13; ++c)
        EXPECT_EQ(Cell(1, c)->GetTextColour(), kBlack) << c;
    // Blue, because row 1 is tracked with flag 1 set and no message 2 has been fed.
    EXPECT_EQ(Cell(1, 0)->GetTextColour(), kBlue);
    EXPECT_EQ(Cell(2, 0)->GetTextColour(), kBlack);
    EXPECT_EQ(Cell(1, 11)->GetAlign(), TA_LEFT);
    // The header of a left-aligned column is left-aligned too.
    EXPECT_EQ(Cell(0, 11)->GetAlign(), TA_LEFT);
    EXPECT_EQ(Cell(1, 4)->GetAlign(), TA_RIGHT);
}

TEST_F(GpsL1TableTest, SbasRowsTakeMessage99sResidualUnit)
{
    SRec sbas;
    sbas.channel = 12;
    sbas.prn = 133;
    sbas.state1 = 2;
    sbas.residual = 1234;
    sbas.amplitude = 0;
    SRec wrongRow = sbas;
    wrongRow.channel = 12; // record 1 belongs to row 14, channel 13 or 1
    wrongRow.prn = 135;
    // Message 99 has no records here; only its unit flag matters.
    Feed(Msg99({}, /*mm=*/true));
    Feed(Msg89({sbas, wrongRow}, 0, /*mm=*/false));
    Update();
    EXPECT_EQ(Text(13, 0), "  13");
    EXPECT_EQ(Text(13, 1), "133");
    EXPECT_EQ(Text(13, 8), "1.23");
    // Amplitude 0 shows 0.0.
    EXPECT_EQ(Text(13, 12), "0.0");
    // Record 1 carries channel 12, which belongs to row 13, so row 14 rejects it and shows dashes.
    EXPECT_EQ(Text(14, 1), "---");
    EXPECT_EQ(Text(14, 8), "---");

    Feed(Msg99({}, /*mm=*/false));
    Feed(Msg89({sbas}, 0, /*mm=*/true));
    Update();
    EXPECT_EQ(Text(13, 8), "123.4");
}

// Receivers number message 89's records after their twelve GPS channels (12-14) or within the
// message (0-2): an SBAS row takes its own record under either numbering, under no other.
TEST_F(GpsL1TableTest, SbasRowTakesItsRecordUnderEitherNumbering)
{
    const struct {
        int index;   // the record's place in message 89: row 13 + index
        int channel; // its channel byte
        bool shown;
    } cases[] = {
        {0, 12, true}, {1, 13, true}, {2, 14, true}, // the table's channels
        {0, 0, true},  {1, 1, true},  {2, 2, true},  // the indexes in the message
        {1, 0, false},                               // another record's index
        {0, 13, false}, {2, 12, false},              // another row's channel
        {0, 3, false},  {1, 11, false}, {2, 15, false}, {1, 255, false},
    };
    // Each case feeds message 89 afresh and checks all three SBAS rows, so a record shown in the
    // wrong row fails as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.index << ", channel byte " << c.channel);
        // Value-initialised records have PRN 0 and leave their rows idle.
        std::vector<SRec> recs(3); // the other two idle
        SRec& rec = recs[size_t(c.index)];
        rec.channel = c.channel;
        rec.prn = 133;
        rec.doppler = -321;
        Feed(Msg89(recs));
        Update();
        for (int row = 13; row <= 15; ++row) {
            const bool shows = c.shown && row == 13 + c.index;
            EXPECT_EQ(Text(row, 1), shows ? "133" : "---") << "row " << row;
            EXPECT_EQ(Text(row, 4), shows ? "-321" : "---") << "row " << row;
        }
    }
}

// One CH colour case: the record fed to its row, what messages 2 and 89 say, and which of them has
// gone stale.
struct SColourCase {
    const char* name;
    int row;
    SRec rec;
    bool msg2;        // message 2 arrives (else it went silent)
    DWORD gpsMask;    // message 2's used GPS PRNs
    int sbasPrn;      // message 2's SBAS PRN, used
    bool msg89Active; // message 89 arrived recently
    // Message 89's used bits, where 1 marks its first record.
    int usedBits89;
    COLORREF expected;
};

// The cases give PRN 0 black, a used bit from a fresh message 2 green, state 2 with flag 0 cyan
// and flag 1 or state 1 blue. An SBAS row turns green only through a fresh message 89's used bit.
TEST_F(GpsL1TableTest, ChannelColumnColourRules)
{
    auto rec = [](int channel, int prn, int state1, int flag1) {
        SRec r;
        r.channel = channel;
        r.prn = prn;
        r.state1 = state1;
        r.flag1 = flag1;
        return r;
    };
    const SColourCase cases[] = {
        {"no satellite", 1, rec(0, 0, 2, 0), true, 0xFFFFFFFF, 0, false, 0, kBlack},
        {"used by message 2", 1, rec(0, 7, 1, 0), true, 1u << 6, 0, false, 0, kGreen},
        {"message 2 silent", 1, rec(0, 7, 2, 0), false, 1u << 6, 0, false, 0, kCyan},
        {"tracked, not used", 1, rec(0, 7, 2, 0), true, 0, 0, false, 0, kCyan},
        {"tracked, flag set", 1, rec(0, 7, 2, 1), true, 0, 0, false, 0, kBlue},
        {"not tracked", 1, rec(0, 7, 1, 0), true, 0, 0, false, 0, kBlue},
        {"SBAS used by message 2 only", 13, rec(12, 133, 1, 0), true, 0, 133, true, 0, kBlue},
        {"SBAS used by message 89", 13, rec(12, 133, 1, 0), true, 0, 0, true, 1, kGreen},
        {"SBAS used, message 89 silent", 13, rec(12, 133, 1, 0), true, 0, 0, false, 1, kBlue},
    };
    for (const SColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh decoders, so it does not inherit the previous case's
        // messages.
        ResetDecodersToStart();
        const bool sbasRow = c.row >= 13;
        auto feedChannels = [&] { Feed(sbasRow ? Msg89({c.rec}, c.usedBits89) : Msg99({c.rec})); };
        auto feedMsg2 = [&] { Feed(Msg2(c.gpsMask, c.sbasPrn, c.sbasPrn != 0)); };
        // Message 2 is fed first and the clock moves 7000 on before the channel data, so message 2
        // counts as silent while the channels stay current.
        if (!c.msg2) {
            feedMsg2();
            clock.Advance(7000);
            feedChannels();
        } else if (sbasRow && !c.msg89Active) {
            feedChannels();
            clock.Advance(7000);
            feedMsg2();
        } else {
            feedMsg2();
            feedChannels();
        }
        // Cells point at the rebuilt decoders' buffers.
        CDrawChanBase::DestroyAll();
        CreateGpsL1Table();
        Update();
        EXPECT_EQ(Cell(c.row, 0)->GetTextColour(), c.expected);
    }
}

// The first update after a frame invalidates cells; an identical frame then invalidates nothing,
// and a single changed field invalidates its cell alone.
TEST_F(GpsL1TableTest, OnlyChangedCellsAreInvalidated)
{
    Feed(Msg99({Full()}));
    Update();
    EXPECT_FALSE(view.invalidated.empty());

    Feed(Msg99({Full()}));
    Update();
    EXPECT_TRUE(view.invalidated.empty()) << "an unchanged frame invalidated " << view.invalidated.size();

    SRec changed = Full();
    // Doppler is column 4, so Cell(1, 4) should be the only change.
    changed.doppler = -1501;
    Feed(Msg99({changed}));
    Update();
    ASSERT_EQ(view.invalidated.size(), 1u);
    EXPECT_EQ(view.invalidated[0], Cell(1, 4)->GetRect());
    EXPECT_EQ(Text(1, 4), "-1501");

    // A colour change alone invalidates the channel cell.
    changed.flag1 = 0;
    // State 2 with flag 0 turns row 1 from blue to cyan.
    changed.state1 = 2;
    Feed(Msg99({changed}));
    Update();
    std::vector<RECT> expected{Cell(1, 0)->GetRect()};
    // The status letter goes from 'U' to 'E' as well; only the CH cell shows it.
    EXPECT_EQ(view.invalidated, expected);
    EXPECT_EQ(Cell(1, 0)->GetTextColour(), kCyan);
}

// Bits 6 and 7 of message 2 mark PRNs 7 and 8 used; with adjustment on, their position residuals
// are reworked while other columns keep the message values.
TEST_F(GpsL1TableTest, PositionResidualsFromTheAdjusterWhenOn)
{
    SRec a = Full();
    a.elevation = 30;
    a.residual = 1; // 0.1 m
    SRec b = Full();
    b.channel = 1;
    b.prn = 8;
    b.elevation = 60;
    b.residual = 5;
    SRec notUsed = Full();
    notUsed.channel = 3;
    notUsed.prn = 9;
    Feed(Msg2((1u << 6) | (1u << 7)));
    // SRec{2, 0} is an idle row 3 and shows dashes; notUsed is tracked but outside the solution.
    Feed(Msg99({a, b, SRec{2, 0}, notUsed}));
    SetAdjustResiduals(TRUE, FALSE);
    // Recomputed after switching on, so the update below reads adjusted values.
    RecomputeAdjustedResiduals();
    Update();
    // The larger residual is set aside: the bias is 0.1 m, so the first sits near 0.
    EXPECT_EQ(Text(1, 8), "-0.0");
    EXPECT_EQ(Text(2, 8), "0.4");
    EXPECT_EQ(Text(3, 8), "---");
    EXPECT_EQ(Text(4, 8), "0.0") << "a satellite not in the solution";
    EXPECT_EQ(Text(1, 4), "-1500") << "other columns unchanged";

    // Switching off brings back the raw tenths, 0.1 and 0.5.
    SetAdjustResiduals(FALSE, FALSE);
    Update();
    EXPECT_EQ(Text(1, 8), "0.1");
    EXPECT_EQ(Text(2, 8), "0.5");
}

// The design table is 650 by 320 plus a 20-unit margin on each side, giving 690 by 360.
TEST_F(GpsL1TableTest, LayoutAndTotalSize)
{
    CDrawChanBase::DestroyAll();
    CDrawChanBase::Layout().ResetLayout();
    EXPECT_EQ(CDrawChanBase::GetTotalSize(), (SIZE{690, 360})) << "design values before scaling";

    screenExtent = {82, 32};
    CreateGpsL1Table();
    // 82 by 32 doubles widths and heights: column 0 spans 20 to 100, and row 2 starts at 20 + 2 x
    // 40 = 100.
    EXPECT_EQ(CDrawChanBase::GetTotalSize(), (SIZE{40 + 2 * 650, 40 + 16 * 40}));
    EXPECT_EQ(Cell(0, 0)->GetRect(), (RECT{20, 20, 100, 60}));
    EXPECT_EQ(Cell(2, 1)->GetRect(), (RECT{100, 100, 160, 140}));
    screenExtent = {41, 16};
    // A second ScaleLayout without a reset changes nothing.
    CDrawChanBase::ScaleLayout();
    EXPECT_EQ(CDrawChanBase::GetTotalSize(), (SIZE{40 + 2 * 650, 40 + 16 * 40})) << "scaled once per run";

    CDrawChanBase::DestroyAll();
    CDrawChanBase::Layout().ResetLayout();
    CreateGpsL1Table();
    EXPECT_EQ(CDrawChanBase::GetTotalSize(), (SIZE{690, 360})) << "41 by 16 keeps the design";
    // A measurement of 50 by 20: widths by 16*50/41 = 19 sixteenths, heights by 20/16, rounded.
    CDrawChanBase::DestroyAll();
    CDrawChanBase::Layout().ResetLayout();
    // Column 0's 40 units become (760 + 8) >> 4 = 48, so column 1 starts at 68, and rows become 25
    // high.
    screenExtent = {50, 20};
    CreateGpsL1Table();
    EXPECT_EQ(Cell(0, 1)->GetRect().left, 20 + ((40 * 19 + 8) >> 4));
    EXPECT_EQ(CDrawChanBase::Layout().RowHeight(), 25);
}

// Bits 1 top, 2 left, 4 bottom, 8 right, as the drawing test shows; the header row, row 12 (the
// last GPS row) and row 15 (the last row) carry bottom lines.
TEST_F(GpsL1TableTest, BorderBits)
{
    const struct {
        int row, column, bits;
    } cases[] = {{0, 0, 7},  {0, 5, 5},  {0, 12, 13},  {1, 0, 2}, {5, 5, 0},
                 {12, 0, 6}, {12, 4, 4}, {15, 12, 12}, {14, 12, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(Cell(c.row, c.column)->GetBorderBits(), c.bits) << c.row << "," << c.column;
}

// Each line is recorded as a zero-width rectangle on its edge, with the bottom and right lines one
// unit inside. Text sits 3 units in from its aligned side and 2 below the top, drawn transparent.
TEST_F(GpsL1TableTest, DrawsLinesAndTextByTheEdgeRules)
{
    Feed(Msg99({Full()}));
    Update();
    platform::CRecordingSurface dc;
    CDrawDevice device(dc);

    CDrawChanBase* header = Cell(0, 12); // top, bottom and right lines
    header->Draw(device);
    const RECT r = header->GetRect();
    const auto& ops = dc.Ops();
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0].rc, (RECT{r.left, r.top, r.right, r.top}));
    EXPECT_EQ(ops[1].rc, (RECT{r.left, r.bottom - 1, r.right, r.bottom - 1}));
    EXPECT_EQ(ops[2].rc, (RECT{r.right - 1, r.top, r.right - 1, r.bottom}));
    EXPECT_EQ(ops[3].op, Op::Text);
    EXPECT_EQ(ops[3].text, "SNR");
    EXPECT_EQ(ops[3].rc.left, r.right - 3);
    EXPECT_EQ(ops[3].rc.top, r.top + 2);
    EXPECT_EQ(ops[3].align, TA_RIGHT);
    EXPECT_EQ(ops[3].bkMode, TRANSPARENT);
    // The surface's brush is hollow after the header is drawn.
    EXPECT_TRUE(dc.Brush().hollow);

    dc.Clear();
    // A distinct colour set beforehand shows whether the cell puts it back afterwards.
    dc.SetTextColor(RGB(1, 2, 3));
    CDrawChanBase* lock = Cell(1, 11); // left-aligned, no lines
    lock->Draw(device);
    ASSERT_EQ(dc.Ops().size(), 1u);
    EXPECT_EQ(dc.Ops()[0].text, "CCBF");
    EXPECT_EQ(dc.Ops()[0].rc.left, lock->GetRect().left + 3);
    EXPECT_EQ(dc.TextColor(), RGB(1, 2, 3)) << "text colour restored";

    dc.Clear();
    // Row 1's CH cell has the left line and, since it is tracked with flag 1 and no message 2 has
    // arrived, blue text.
    Cell(1, 0)->Draw(device); // the channel column: left line, blue text
    ASSERT_EQ(dc.Ops().size(), 2u);
    EXPECT_EQ(dc.Ops()[0].rc, (RECT{Cell(1, 0)->GetRect().left, Cell(1, 0)->GetRect().top, Cell(1, 0)->GetRect().left,
                                    Cell(1, 0)->GetRect().bottom}));
    EXPECT_EQ(dc.Ops()[1].color, kBlue);
}

// A table of one cell: all four border bits.
class COneCell : public CDrawChanCell {
public:
    // A static layout of one 30-wide column with 20-high rows gives the cell all four border bits;
    // m_fresh makes Draw use m_text as it stands.
    COneCell()
    {
        static CGridLayout layout({30}, 20, 1, {});
        Place(layout, 0, 0);
        m_text = "x";
        m_fresh = TRUE;
    }
};

// With all four bits the cell draws one hollow rectangle with a one-unit solid black pen instead
// of four lines, then its text. After the 20-unit margin the rectangle spans 20 to 50 across and
// 20 to 40 down.
TEST_F(GpsL1TableTest, AllFourBordersDrawOneRectangle)
{
    COneCell cell;
    ASSERT_EQ(cell.GetBorderBits(), 0xF);
    platform::CRecordingSurface dc;
    CDrawDevice device(dc);
    cell.Draw(device);
    ASSERT_EQ(dc.Ops().size(), 2u);
    EXPECT_EQ(dc.Ops()[0].op, Op::Rectangle);
    EXPECT_EQ(dc.Ops()[0].rc, (RECT{20, 20, 50, 40}));
    EXPECT_TRUE(dc.Ops()[0].brush.hollow);
    EXPECT_EQ(dc.Ops()[0].pen, (SPen{PS_SOLID, 1, kBlack}));
    EXPECT_EQ(dc.Ops()[1].op, Op::Text);
}

// A cell refreshed by Update keeps its computed text for exactly one paint; a paint without a
// fresh text formats from the decoder's buffer.
TEST_F(GpsL1TableTest, PaintBeforeAndAfterAnUpdate)
{
    // A paint before any update formats from the decoder's buffer.
    Feed(Msg99({Full()}));
    platform::CRecordingSurface dc;
    CDrawDevice device(dc, &view);
    CDrawChanBase::DrawAll(device, dc.GetClipBox());
    EXPECT_EQ(Text(1, 4), "-1500");
    // DrawAll formatted the text itself, so the cell is not left fresh.
    EXPECT_FALSE(Cell(1, 4)->IsFresh());

    // After an update, the next paint draws what the update computed, without formatting again.
    Update();
    SRec changed = Full();
    changed.doppler = 77;
    Feed(Msg99({changed}));
    dc.Clear();
    Cell(1, 4)->Draw(device);
    // The buffer already says 77, but the text computed by the update is drawn this once.
    EXPECT_EQ(dc.Ops().back().text, "-1500");
    dc.Clear();
    Cell(1, 4)->Draw(device);
    EXPECT_EQ(dc.Ops().back().text, "77") << "a second paint formats again";
}

// A changed text found while only part of a cell is painted invalidates the whole rectangle, so
// the rest gets painted too.
TEST_F(GpsL1TableTest, PartialPaintOfAChangedCellInvalidatesTheWholeCell)
{
    Feed(Msg99({Full()}));
    Update();
    platform::CRecordingSurface dc;
    CDrawDevice device(dc, &view);
    CDrawChanBase::DrawAll(device, dc.GetClipBox()); // fresh flags cleared

    SRec changed = Full();
    changed.doppler = 12;
    Feed(Msg99({changed}));
    const RECT cell = Cell(1, 4)->GetRect();
    // The clip box covers only the cell's first 5 units.
    dc.SetClipBox({cell.left, cell.top, cell.left + 5, cell.bottom});
    view.invalidated.clear();
    Cell(1, 4)->Draw(device);
    EXPECT_EQ(view.invalidated, std::vector<RECT>{cell});

    // A paint of the whole cell needs nothing more; nor does one that finds no change.
    Feed(Msg99({Full()}));
    dc.SetClipBox(cell);
    view.invalidated.clear();
    Cell(1, 4)->Draw(device);
    Cell(1, 4)->Draw(device);
    EXPECT_TRUE(view.invalidated.empty());
}

// A clip box 2 units wide on the column 0/1 boundary of row 1, whose top and bottom edges only
// touch rows 0 and 2, yields two texts: row 1's CH and SV cells.
TEST_F(GpsL1TableTest, DrawAllSkipsCellsThatOnlyTouchTheClipBox)
{
    platform::CRecordingSurface dc;
    CDrawDevice device(dc);
    const RECT cell = Cell(1, 1)->GetRect();
    // Straddles the line between columns 0 and 1 of row 1 and only touches rows 0 and 2.
    CDrawChanBase::DrawAll(device, {cell.left - 1, cell.top, cell.left + 1, cell.bottom});
    int texts = 0;
    for (const auto& op : dc.Ops())
        texts += op.op == Op::Text;
    EXPECT_EQ(texts, 2);
}

// Archive layout: four 32-bit rectangle edges, a one-byte name length, the name, then a 16-bit
// row, here at offset 19.
TEST_F(GpsL1TableTest, SerializeKeepsRectangleNameAndRow)
{
    CDrawChanBase* cell = Cell(15, 1);
    cell->SetName("sv");
    CArchive out;
    cell->Serialize(out);
    const auto& b = out.Bytes();
    // 16 + 1 + 2 + 2 = 21 bytes for the name "sv" and row 15.
    ASSERT_EQ(b.size(), 16u + 1 + 2 + 2);
    EXPECT_EQ(le::S32(b.data(), 0), cell->GetRect().left);
    EXPECT_EQ(le::S32(b.data(), 12), cell->GetRect().bottom);
    EXPECT_EQ(b[16], 2);
    EXPECT_EQ(le::U16(b.data(), 19), 15);

    auto* loaded = new CDrawSV; // unplaced, owned by the list
    EXPECT_EQ(loaded->GetRow(), -1);
    // An unplaced cell has row -1 and a small default rectangle until it is loaded.
    EXPECT_EQ(loaded->GetRect(), (RECT{0, 0, 10, 8}));
    CArchive in(b);
    loaded->Serialize(in);
    EXPECT_EQ(loaded->GetRow(), 15);
    EXPECT_EQ(loaded->GetRect(), cell->GetRect());
    EXPECT_EQ(loaded->GetName(), "sv");
    EXPECT_TRUE(loaded->GetRecordRef().IsNull()) << "loading does not place the cell";

    // One archive stops inside the rectangle, and the other claims a 200-byte name with none
    // present; both loads throw.
    CArchive shortOne(std::vector<BYTE>(b.begin(), b.begin() + 15));
    EXPECT_THROW(loaded->Serialize(shortOne), CArchiveException);
    std::vector<BYTE> longName(b.begin(), b.begin() + 16);
    longName.push_back(200); // says 200 bytes of name, has none
    CArchive lying(longName);
    EXPECT_THROW(loaded->Serialize(lying), CArchiveException);
}

// Deleting a cell takes it out of the shared list, so no freed pointer remains there for
// DestroyAll.
TEST_F(GpsL1TableTest, DeletingACellLeavesTheList)
{
    EXPECT_EQ(CDrawChanBase::List().GetSize(), 16 * 13);
    CDrawChanBase* cell = Cell(3, 3);
    delete cell;
    EXPECT_EQ(CDrawChanBase::List().GetSize(), 16 * 13 - 1);
    for (int i = 0; i < CDrawChanBase::List().GetSize(); ++i)
        EXPECT_NE(CDrawChanBase::List().GetAt(i), cell);
    CDrawChanBase::DestroyAll();
    EXPECT_EQ(CDrawChanBase::List().GetSize(), 0);
}

// GetAdjustResiduals returns the adjust flag and, when given a pointer, writes the second flag
// through it; null is accepted.
TEST_F(GpsL1TableTest, AdjustResidualsState)
{
    int rtk = -1;
    EXPECT_FALSE(GetAdjustResiduals(&rtk));
    EXPECT_EQ(rtk, FALSE);
    SetAdjustResiduals(TRUE, TRUE);
    EXPECT_TRUE(GetAdjustResiduals(nullptr));
    EXPECT_TRUE(GetAdjustResiduals(&rtk));
    EXPECT_EQ(rtk, TRUE);
}

// ---- the whole table from one set of messages ------------------------------------------------------

// A record with the second tracking pair as well (status letter 'A').
struct SFullRec {
    SRec rec;
    // State and flag of the second tracking pair, written at record offsets 6 and 7.
    int state2 = 0;
    int flag2 = 0;
};

// Pairs a record with its second state and flag, both 0 unless given.
SFullRec FullRec(SRec r, int state2 = 0, int flag2 = 0) { return {r, state2, flag2}; }

// The second pair is written after PutRecord, so these two bytes end up holding this pair's
// values.
void PutFullRecord(CPayload& p, size_t off, const SFullRec& r)
{
    PutRecord(p, off, r.rec);
    p.U8(off + 6, BYTE(r.state2)).U8(off + 7, BYTE(r.flag2));
}

// Message 99 in tenths of a metre; message 89 in millimetres, its first record used.
streambuilder::Bytes Msg99Full(const std::vector<SFullRec>& recs)
{
    // Message 99's records start at offset 12, 24 bytes each.
    CPayload p(99);
    for (size_t i = 0; i < recs.size(); ++i)
        PutFullRecord(p, 12 + 24 * i, recs[i]);
    return p.Frame();
}

streambuilder::Bytes Msg89Full(const std::vector<SFullRec>& recs)
{
    CPayload p(89);
    p.U8(5, 1).U16(6, 1);
    // Message 89's records start at offset 8, not 12.
    for (size_t i = 0; i < recs.size(); ++i)
        PutFullRecord(p, 8 + 24 * i, recs[i]);
    return p.Frame();
}

// channel, PRN, lock, SF, state 1, flag 1, elevation, azimuth/2, URA, amplitude, DiffC, residual,
// velocity residual, Doppler, NCO: every field its own value.
const SFullRec kGps1 = FullRec({0, 7, 0x4B, 4, 2, 1, 23, 67, 0x35, 500, -1234, 45, -71, -1502, 317}, 2, 1);
// PRN 0 leaves row 2 idle despite its other fields.
const SFullRec kGps2Idle = FullRec({1, 0, 0x0F, 3, 2, 1, 30, 40, 0x01, 900, 55, 66, 77, 88, 99}, 2, 1);
const SFullRec kGps3 = FullRec({2, 12, 0x86, 2, 6, 0, 58, 150, 0x0E, 3000, 876, -38, 259, 2981, -4410}, 10, 3);
const SFullRec kGps4 = FullRec({3, 21, 0x40, 5, 1, 9, -6, 15, 0x07, 2, -7, 13, 4, -77, 12}, 1, 0);
// Channel 9 in record 4: neither row 5 nor row 10 shows its data, while row 5 still shows a status
// letter.
const SFullRec kGps5Elsewhere = FullRec({9, 30, 0x0F, 1, 2, 5, 11, 22, 0x03, 800, 1, 2, 3, 4, 5});
const SFullRec kSbas13 = FullRec({12, 133, 0x0E, 1, 2, 0, 41, 99, 0x02, 1000, 333, 2345, -12, 1234, -9}, 2, 4);
// Numbered within message 89 (1) rather than as the table's channel 13.
const SFullRec kSbas14 = FullRec({1, 135, 0x81, 3, 2, 0, 7, 170, 0x0F, 20000, -2, -500, 34, -3000, 4321});
// Channel 0, the first record's index: this row's under neither numbering.
const SFullRec kSbas15Elsewhere = FullRec({0, 138, 0x01, 2, 2, 1, 10, 10, 0x00, 100, 1, 1, 1, 1, 1});

// Adds the expected state of every cell after FeedAll.
class GpsL1WholeTableTest : public GpsL1TableTest {
protected:
    // The thirteen column left edges plus the table's right edge, 670, so kLefts[c + 1] gives each
    // cell's right edge.
    static constexpr int kLefts[14] = {20, 60, 90, 130, 170, 225, 280, 330, 360, 430, 500, 570, 610, 670};

    // What the Part's column table and layout make of the messages above.
    static std::vector<SChanCellWant> Want()
    {
        const char* const dashes = "---";
        std::vector<std::vector<std::string>> texts = {
            {" CH", "SV", "ELV", "AZI", "Dopp", "NCO", "UERE", "SF", "PosRes", "VelRes", "DiffC", "LOCK", "SNR"},
            {"U  1", " 7", "23", "134", "-1502", "317", "11.3", "4", "4.5", "-7.1", "-12.3", "CX F", "14.1"},
            {"   2"},
            {"A  3", "12", "58", "300", "2981", "-4410", "4096.0", "2", "-3.8", "25.9", "8.8", "NCB ", "21.9"},
            {"E  4", "21", "-6", "30", "-77", "12", "0.0", "5", "1.3", "0.4", "-0.1", " P  ", "-9.9"},
            {"U  5"},
            {"   6"}, {"   7"}, {"   8"}, {"   9"}, {"  10"}, {"  11"}, {"  12"},
            // Message 99's tenths of a metre for the residual, whatever message 89 says.
            {"A 13", "133", "41", "198", "1234", "-9", "4.0", "1", "234.5", "-1.2", "3.3", " CBF", "17.1"},
            {"  14", "135", "7", "340", "-3000", "4321", "9999.0", "3", "-50.0", "3.4", "-0.0", "C   ", "30.1"},
            {"U 15"},
        };
        // Rows 1 and 5 are green because PRNs 7 and 30 are used, and row 13 through message 89's
        // used bit; row 14's SBAS 135, used only by message 2, stays cyan.
        constexpr COLORREF kChColours[16] = {kBlack, kGreen, kBlack, kCyan,  kBlue,  kGreen, kBlack, kBlack,
                                             kBlack, kBlack, kBlack, kBlack, kBlack, kGreen, kCyan,  kBlue};
        std::vector<SChanCellWant> want;
        for (int c = 0; c < 13; ++c)
            for (int r = 0; r < 16; ++r) {
                std::vector<std::string>& row = texts[size_t(r)];
                // Rows listed with fewer texts are padded with dashes to thirteen columns.
                row.resize(13, dashes);
                SChanCellWant w;
                w.row = r;
                w.column = c;
                w.text = row[size_t(c)];
                w.rect = {kLefts[c], 20 + 20 * r, kLefts[c + 1], 40 + 20 * r};
                w.align = c == 11 ? TA_LEFT : TA_RIGHT;
                w.colour = c == 0 ? kChColours[r] : kBlack;
                // Bottom lines go under row 12, the last GPS row, and row 15, the last row.
                w.borders = (r == 0 ? 5 : 0) | (c == 0 ? 2 : 0) | (r == 12 || r == 15 ? 4 : 0) | (c == 12 ? 8 : 0);
                want.push_back(w);
            }
        return want;
    }
    // Message 2 is fed first, then 99 and 89, with no clock advance between them.
    void FeedAll()
    {
        Feed(Msg2((1u << 6) | (1u << 29), 135, true)); // PRNs 7 and 30, and SBAS 135
        Feed(Msg99Full({kGps1, kGps2Idle, kGps3, kGps4, kGps5Elsewhere}));
        Feed(Msg89Full({kSbas13, kSbas14, kSbas15Elsewhere}));
    }
};

TEST_F(GpsL1WholeTableTest, EveryCellFromMessages99And89)
{
    FeedAll();
    Update();
    ExpectChanCells<CDrawChanBase>(Want());
}

// The classes in column order, unplaced as a loader makes them.
CDrawChanBase* MakeUnplacedGpsL1(int column)
{
    // Each new cell joins the shared list, and deleting it removes it again.
    switch (column) {
    case 0: return new CDrawChan;
    case 1: return new CDrawSV;
    case 2: return new CDrawElev;
    case 3: return new CDrawAzim;
    case 4: return new CDrawDoppler;
    case 5: return new CDrawNCO;
    case 6: return new CDrawUERE;
    case 7: return new CDrawSF;
    case 8: return new CDrawPRerr;
    case 9: return new CDrawVRerr;
    case 10: return new CDrawDiffC;
    case 11: return new CDrawLOCK;
    // Column 12, and any other value, gives the SNR cell.
    default: return new CDrawSNR;
    }
}

TEST_F(GpsL1WholeTableTest, EveryCellSavesItsRowAndLoadsUnplaced)
{
    FeedAll();
    Update();
    ExpectChanCellsRoundTrip<CDrawChanBase>(MakeUnplacedGpsL1, Want());

    // Row 14 of the Doppler column, by hand.
    CDrawChanBase* cell = Cell(14, 4);
    cell->SetName("dopp");
    CArchive out;
    cell->Serialize(out);
    // Row 14 of column 4: top 20 + 14 x 20 = 300, spanning 170 to 225 across.
    EXPECT_EQ(out.Bytes(), ChanCellBytes({170, 300, 225, 320}, "dopp", 14));

    // A loaded cell points at no record, whatever row it keeps: its texts come from no message.
    const struct {
        int column;
        WORD row;
        const char* text;
    } loads[] = {{4, 14, "---"}, {0, 14, "  14"}, {4, 0, "Dopp"}, {4, 0xFFFF, "---"}, {0, 0xFFFF, "  65535"}};
    for (const auto& l : loads) {
        SCOPED_TRACE(testing::Message() << "column " << l.column << ", row " << l.row);
        // unique_ptr deletes each loaded cell, which takes it out of the list again.
        std::unique_ptr<CDrawChanBase> loaded(MakeUnplacedGpsL1(l.column));
        CArchive in(ChanCellBytes({1, 2, 3, 4}, "", l.row));
        loaded->Serialize(in);
        EXPECT_EQ(loaded->GetRow(), int(l.row));
        EXPECT_EQ(loaded->GetRect(), (RECT{1, 2, 3, 4}));
        loaded->Update();
        EXPECT_EQ(loaded->GetText(), l.text);
        EXPECT_EQ(loaded->GetTextColour(), kBlack);
    }
}

} // namespace
