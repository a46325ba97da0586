// The GPS L2 (message 100) and L2C (message 59) tables: row-indexed cells that find their record at
// each update, created in an order that is not column order.
#include "CellsFixture.h"

#include "decode/BinaryDecoders.h"
#include "elements/DrawChanL2.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace cellstest;

// Channel text is black on rows without a PRN and blue on rows with one.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Record fields by offset (signed 16-bit from offset 8 on).
struct SL2 {
    int prn = 0;
    int lock2 = 0;
    int lock1p = 0;
    int amp2 = 0;
    int amp1p = 0;
    int f8 = 0;
    int f10 = 0;
    int f12 = 0;
    int f14 = 0;
    int f16 = 0;
    int f18 = 0;
};

void PutL2(CPayload& p, size_t o, const SL2& r)
{
    // Each record starts with an unwritten byte, then the PRN at 1, two lock bytes at 2 and 3, and
    // two 16-bit amplitudes at 4 and 6.
    p.U8(o + 1, BYTE(r.prn)).U8(o + 2, BYTE(r.lock2)).U8(o + 3, BYTE(r.lock1p));
    p.U16(o + 4, WORD(r.amp2)).U16(o + 6, WORD(r.amp1p));
    p.S16(o + 8, std::int16_t(r.f8)).S16(o + 10, std::int16_t(r.f10)).S16(o + 12, std::int16_t(r.f12));
    p.S16(o + 14, std::int16_t(r.f14)).S16(o + 16, std::int16_t(r.f16)).S16(o + 18, std::int16_t(r.f18));
}

streambuilder::Bytes Msg100(const std::vector<SL2>& recs, bool inMm = false)
{
    CPayload p(100);
    // Byte 0 carries the unit bit 0x10, which switches two headers to PRes2 and DiffC2 and the
    // C1-L1 scale. Records begin at 20 and are 20 bytes each, at most 12 of them.
    p.U8(0, inMm ? 0x10 : 0);
    for (size_t i = 0; i < recs.size() && i < 12; ++i)
        PutL2(p, 20 + 20 * i, recs[i]);
    return p.Frame();
}

// The L2C record has the same offsets for what the table reads (lock at 2, amplitude at 4).
streambuilder::Bytes Msg59(const std::vector<SL2>& recs)
{
    // Message 59 has no unit byte, and its records begin at 16.
    CPayload p(59);
    for (size_t i = 0; i < recs.size() && i < 12; ++i)
        PutL2(p, 16 + 20 * i, recs[i]);
    return p.Frame();
}

// The family's list holds 13 cells per column (a header row and 12 channel rows), grouped by
// column in creation order.
template <class Family>
class RowTableTest : public CellsTest {
protected:
    void TearDown() override
    {
        // Cells are destroyed and the shared layout reset before the base fixture's own teardown.
        Family::DestroyAll();
        Family::Layout().ResetLayout();
        CellsTest::TearDown();
    }
    // `order`: the columns in creation order.
    void Create(void (*create)(), std::vector<int> order)
    {
        // The layout is reset before creation so that positions start from the table's origin.
        Family::Layout().ResetLayout();
        create();
        m_order = std::move(order);
    }
    Family* Cell(int row, int column) const
    {
        // Cell turns a display column into its creation position. In L2, column 7 is created
        // fourth, so Cell(r, 7) is GetAt(3 * 13 + r).
        const auto at = std::find(m_order.begin(), m_order.end(), column) - m_order.begin();
        return Family::List().GetAt(int(at) * 13 + row);
    }
    std::string Text(int row, int column) const { return Cell(row, column)->GetText(); }
    void Update()
    {
        // Cleared first so that Invalidated sees only this update's rectangles.
        view.invalidated.clear();
        Family::UpdateAll(&view);
    }
    bool Invalidated(int row, int column) const
    {
        // A cell counts as invalidated only when a rectangle equals its own exactly.
        return std::any_of(view.invalidated.begin(), view.invalidated.end(),
                           [&](const RECT& rc) { return rc == Cell(row, column)->GetRect(); });
    }

    std::vector<int> m_order;
};

class L2TableTest : public RowTableTest<CDrawChanL2Base> {
protected:
    void SetUp() override
    {
        RowTableTest::SetUp();
        // The NCO column 7 is created fourth and column 3 eighth, and the pairs 8 and 9 and 10 and
        // 11 are created swapped.
        Create(CreateL2Table, {0, 1, 2, 7, 4, 5, 6, 3, 9, 8, 11, 10});
    }
    void Send(const std::vector<SL2>& recs, bool inMm = false)
    {
        Feed(Msg100(recs, inMm));
        Update();
    }
};

class L2CTableTest : public RowTableTest<CDrawChanL2CBase> {
protected:
    void SetUp() override
    {
        RowTableTest::SetUp();
        Create(CreateL2CTable, {0, 1, 2, 6, 4, 5, 3, 8, 7});
    }
    void Send(const std::vector<SL2>& recs)
    {
        Feed(Msg59(recs));
        Update();
    }
};

TEST_F(L2TableTest, ZeroBufferAndCreationOrder)
{
    Update();
    // Twelve columns of 13 cells, present before any message arrives.
    ASSERT_EQ(CDrawChanL2Base::List().GetSize(), 12 * 13);
    // The list runs in creation order: the fourth column created is the NCO column.
    EXPECT_EQ(CDrawChanL2Base::List().GetAt(3 * 13)->GetText(), "L2NCO");
    EXPECT_NE(dynamic_cast<CDrawNCOL2*>(CDrawChanL2Base::List().GetAt(3 * 13)), nullptr);
    const std::array<const char*, 12> headers = {" CH",   "SV",    "P2-P1", "P2-C1", "C1-L1", "P2-L1",
                                                 "L2-L1", "L2NCO", "S1",    "L1CX",  "S2",    "L2CX"};
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(Text(0, c), headers[size_t(c)]) << c;
    for (int row = 1; row <= 12; ++row) {
        // Channel numbers are right-justified to two characters.
        EXPECT_EQ(Text(row, 0), (row < 10 ? " " : "") + std::to_string(row));
        EXPECT_EQ(Cell(row, 0)->GetTextColour(), kBlack);
        for (int c = 1; c < 12; ++c)
            EXPECT_EQ(Text(row, c), "---") << row << "," << c;
    }
    // 690 is the last column's right edge, 670, plus 20; 300 is 13 rows of 20 plus 40.
    EXPECT_EQ(CDrawChanL2Base::GetTotalSize(), (SIZE{690, 300}));
    // 12 is the bottom-row bit 4 plus the last-column bit 8.
    EXPECT_EQ(Cell(12, 11)->GetBorderBits(), 12);
    EXPECT_EQ(Cell(1, 9)->GetAlign(), TA_LEFT);
    EXPECT_EQ(Cell(1, 11)->GetAlign(), TA_LEFT);
    EXPECT_EQ(Cell(1, 10)->GetAlign(), TA_RIGHT);
}

TEST_F(L2TableTest, ValuesUnderBothResidualUnits)
{
    SL2 r;
    r.prn = 5;
    r.f8 = 1234;
    r.f10 = 250;
    r.f12 = 35;
    r.f14 = -25;
    r.f16 = -1234;
    r.f18 = -300;
    SL2 idle = r;
    idle.prn = 0;
    Send({r, idle});
    // The columns read f16 / 100 to one decimal (-1234 gives -12.3), f10 / 100 (2.5), f8 / 100 to
    // three decimals, f12 / 100 to one decimal (35 gives 0.4), f14 / 10 (-2.5), and f18 as it is.
    const std::array<std::string, 8> expected = {" 1", " 5", "-12.3", "2.5", "12.340", "0.4", "-2.5", "-300"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Text(1, c), expected[size_t(c)]) << c;
    EXPECT_EQ(Cell(1, 0)->GetTextColour(), kBlue);
    EXPECT_EQ(Text(2, 0), " 2");
    EXPECT_EQ(Cell(2, 0)->GetTextColour(), kBlack);
    // A record with PRN 0 shows "---" everywhere but the channel number, even though its fields
    // are nonzero.
    for (int c = 1; c < 12; ++c)
        EXPECT_EQ(Text(2, c), "---") << c;

    Send({r, idle}, /*inMm=*/true);
    EXPECT_EQ(Text(0, 4), "PRes2");
    EXPECT_EQ(Text(0, 5), "DiffC2");
    // In millimetres, C1-L1 is f8 / 1000 to two decimals: 1234 gives 1.23.
    EXPECT_EQ(Text(1, 4), "1.23");
    EXPECT_EQ(Text(1, 5), "0.4"); // scale and format whatever the bit
}

TEST_F(L2TableTest, AUnitFlipInvalidatesTheTwoHeadersAndChangedColumn4CellsOnly)
{
    SL2 a;
    a.prn = 5;
    a.f8 = 1234;
    SL2 b;
    b.prn = 6;
    // Under both units a zero f8 changes text, from 0.000 to 0.00, so its cell must be invalidated
    // too.
    b.f8 = 0; // "0.000" and "0.00": changes too
    SL2 idle;
    Send({a, b, idle});
    // A repeated identical message changes no text or colour and so invalidates nothing.
    Send({a, b, idle});
    EXPECT_TRUE(view.invalidated.empty());
    Send({a, b, idle}, /*inMm=*/true);
    // Four cells change: the two headers and column 4 on rows 1 and 2. Column 5's values and the
    // idle row 3 keep their text.
    EXPECT_EQ(view.invalidated.size(), 4u);
    EXPECT_TRUE(Invalidated(0, 4));
    EXPECT_TRUE(Invalidated(0, 5));
    EXPECT_TRUE(Invalidated(1, 4));
    EXPECT_TRUE(Invalidated(2, 4));
    Send({a, b, idle}, /*inMm=*/false);
    EXPECT_EQ(view.invalidated.size(), 4u);
    EXPECT_EQ(Text(0, 4), "C1-L1");
}

TEST_F(L2TableTest, APrnAppearingRecoloursTheChannelCell)
{
    Send({SL2{}});
    SL2 r;
    r.prn = 9;
    // The channel text stays " 1"; only its colour changes, and that alone invalidates the cell.
    Send({r});
    EXPECT_TRUE(Invalidated(1, 0));
    EXPECT_EQ(Text(1, 0), " 1");
    EXPECT_EQ(Cell(1, 0)->GetTextColour(), kBlue);
}

TEST_F(L2TableTest, C1L1AccessorKeepsTheGuards)
{
    SL2 r;
    r.prn = 3;
    r.f8 = -1234;
    std::vector<SL2> recs(12, r);
    Feed(Msg100(recs));
    // Index 11 is the last of the 12 records; indexes 12 and -1 fall outside and give 0.
    EXPECT_DOUBLE_EQ(theDataObjectBinaryMsg100.GetC1L1(11), -12.34);
    EXPECT_EQ(theDataObjectBinaryMsg100.GetC1L1(12), 0.0);
    EXPECT_EQ(theDataObjectBinaryMsg100.GetC1L1(-1), 0.0);
    Feed(Msg100(recs, true));
    EXPECT_DOUBLE_EQ(theDataObjectBinaryMsg100.GetC1L1(0), -1.234);
}

TEST_F(L2CTableTest, ZeroBufferValuesAndLayout)
{
    Update();
    const std::array<const char*, 9> headers = {" CH", "SV", "L2C-CA", "L2C-L2P", "L2-L1", "L2-L2", "L2NCO", "S2",
                                                "L2CX"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(Text(0, c), headers[size_t(c)]) << c;
    for (int row = 1; row <= 12; ++row) {
        EXPECT_EQ(Text(row, 0), (row < 10 ? " " : "") + std::to_string(row));
        for (int c = 1; c < 9; ++c)
            EXPECT_EQ(Text(row, c), "---") << row << "," << c;
    }
    EXPECT_EQ(CDrawChanL2CBase::List().GetAt(3 * 13)->GetText(), "L2NCO");
    // 530 is the last right edge, 510, plus 20.
    EXPECT_EQ(CDrawChanL2CBase::GetTotalSize(), (SIZE{530, 300}));
    EXPECT_EQ(Cell(1, 8)->GetAlign(), TA_LEFT);
    EXPECT_EQ(Cell(1, 8)->GetRect().right - Cell(1, 8)->GetRect().left, 60);
    EXPECT_EQ(Cell(12, 8)->GetBorderBits(), 12);

    SL2 r;
    r.prn = 17;
    r.f8 = 1234;
    r.f10 = 7;
    r.f12 = 100;
    r.f14 = -5;
    r.f18 = -300;
    Send({SL2{}, r});
    // L2C shows f8, f10, f12 and f14 divided by 100 to three decimals (7 gives 0.070), then f18 as
    // NCO; f16 has no column.
    const std::array<std::string, 7> expected = {" 2", "17", "12.340", "0.070", "1.000", "-0.050", "-300"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(Text(2, c), expected[size_t(c)]) << c;
    EXPECT_EQ(Cell(2, 0)->GetTextColour(), kBlue);
    EXPECT_EQ(Cell(1, 0)->GetTextColour(), kBlack);
    // Row 1 holds a zero record, so its lock column also shows "---".
    EXPECT_EQ(Text(1, 8), "---");

    // A PRN appearing recolours the CH cell with the same text.
    r.prn = 0;
    // Clearing the PRN turns the cell black without changing its text, and the cell is still
    // invalidated.
    Send({SL2{}, r});
    EXPECT_TRUE(Invalidated(2, 0));
    EXPECT_EQ(Cell(2, 0)->GetTextColour(), kBlack);
}

// ---- the whole tables from one message -------------------------------------------------------------

// What a row-indexed table's Part makes of a message: `texts` by row and column (a short row is
// filled with "---"), cells listed in creation order `order`, rows 0 to 12 each; the CH column blue
// on the rows in `tracked`; lock columns `leftAligned`; column c at lefts[c] to lefts[c + 1].
std::vector<SChanCellWant> RowTableWant(std::vector<std::vector<std::string>> texts, const std::vector<int>& order,
                                        const std::vector<int>& lefts, const std::vector<int>& tracked,
                                        const std::vector<int>& leftAligned)
{
    // One column fewer than there are left edges, since column c spans lefts[c] to lefts[c + 1].
    const int columns = int(lefts.size()) - 1;
    std::vector<SChanCellWant> want;
    for (const int c : order)
        for (int r = 0; r < 13; ++r) {
            // Pads a short row with "---" up to the column count.
            texts[size_t(r)].resize(size_t(columns), "---");
            SChanCellWant w;
            w.row = r;
            w.column = c;
            w.text = texts[size_t(r)][size_t(c)];
            // Rows are 20 px tall, with the header row 0 at y 20 to 40.
            w.rect = {lefts[size_t(c)], 20 + 20 * r, lefts[size_t(c) + 1], 40 + 20 * r};
            w.align = std::count(leftAligned.begin(), leftAligned.end(), c) ? TA_LEFT : TA_RIGHT;
            w.colour = c == 0 && std::count(tracked.begin(), tracked.end(), r) ? kBlue : kBlack;
            // Border bits are 5 on the header row, 2 on the first column, 4 on the last row and 8
            // on the last column; the bottom-right cell therefore gets 12.
            w.borders = (r == 0 ? 5 : 0) | (c == 0 ? 2 : 0) | (r == 12 ? 4 : 0) | (c == columns - 1 ? 8 : 0);
            want.push_back(w);
        }
    return want;
}

// Rows 4 to 12 carry only their channel number; RowTableWant fills the rest with "---".
const std::vector<std::string> kIdleRows[] = {{" 4"}, {" 5"}, {" 6"}, {" 7"}, {" 8"},
                                              {" 9"}, {"10"}, {"11"}, {"12"}};

// PRN, L2 lock, L1P lock, L2 amplitude, L1P amplitude, then the signed fields at 8 to 18: each its
// own value. The idle record keeps values that must not show.
const SL2 kL2First = {5, 0x0B, 0x46, 3000, 5000, 1234, 251, -357, -25, -1199, -302};
// The idle record has PRN 0 with every other field set, so any value of it that showed would fail
// the test.
const SL2 kL2Idle = {0, 0x0F, 0x0F, 4000, 4000, 11, 22, 33, 44, 55, 66};
const SL2 kL2Third = {29, 0x80, 0x0D, 1, 0, -7, -4, 999, 123, 77, 4095};

std::vector<SChanCellWant> L2Want(bool inMm)
{
    std::vector<std::vector<std::string>> texts = {
        {" CH", "SV", "P2-P1", "P2-C1", inMm ? "PRes2" : "C1-L1", inMm ? "DiffC2" : "P2-L1", "L2-L1", "L2NCO", "S1",
         "L1CX", "S2", "L2CX"},
        {" 1", " 5", "-12.0", "2.5", inMm ? "1.23" : "12.340", "-3.6", "-2.5", "-302", "24.6", " XB ", "22.4", "CC F"},
        {" 2"},
        {" 3", "29", "0.8", "-0.0", inMm ? "-0.01" : "-0.070", "10.0", "12.3", "4095", "-6.6", "C BF", "0.0", "    "},
    };
    // The header and three rows, plus these nine, make the 13 rows.
    texts.insert(texts.end(), std::begin(kIdleRows), std::end(kIdleRows));
    // Rows 1 and 3 are tracked because their records have nonzero PRNs; the lock columns 9 and 11
    // are left-aligned.
    return RowTableWant(texts, {0, 1, 2, 7, 4, 5, 6, 3, 9, 8, 11, 10},
                        {20, 60, 90, 150, 210, 270, 330, 390, 450, 510, 550, 610, 670}, {1, 3}, {9, 11});
}

TEST_F(L2TableTest, EveryCellUnderEitherResidualUnit)
{
    for (const bool inMm : {false, true}) {
        SCOPED_TRACE(inMm ? "millimetres" : "C1-L1");
        Send({kL2First, kL2Idle, kL2Third}, inMm);
        ExpectChanCells<CDrawChanL2Base>(L2Want(inMm));
    }
}

// Builds an unplaced cell of a display column for the round-trip and load checks; any column from
// 11 up gives the L2CX cell.
CDrawChanL2Base* MakeUnplacedL2(int column)
{
    switch (column) {
    case 0: return new CDrawChanL2;
    case 1: return new CDrawSVL2;
    case 2: return new CDrawP2_P1;
    case 3: return new CDrawP2_C1;
    case 4: return new CDrawC1_L1;
    case 5: return new CDrawP2_L1;
    case 6: return new CDrawL2_L1;
    case 7: return new CDrawNCOL2;
    case 8: return new CDrawSNRL1P;
    case 9: return new CDrawLOCKL1P;
    case 10: return new CDrawSNRL2;
    default: return new CDrawLOCKL2;
    }
}

// A loaded cell of a row-indexed table reads the record of the row it kept.
struct SLoadCase {
    int column;
    WORD row;
    const char* text;
    COLORREF colour;
};

template <class Family>
void ExpectLoadedRows(Family* (*make)(int), std::initializer_list<SLoadCase> cases)
{
    for (const SLoadCase& l : cases) {
        SCOPED_TRACE(testing::Message() << "column " << l.column << ", row " << l.row);
        std::unique_ptr<Family> loaded(make(l.column));
        // The stored bytes carry a rectangle, an empty name and the row. After loading, Update
        // reads that row's record from the last message sent.
        CArchive in(ChanCellBytes({1, 2, 3, 4}, "", l.row));
        loaded->Serialize(in);
        EXPECT_EQ(loaded->GetRow(), int(l.row));
        loaded->Update();
        EXPECT_EQ(loaded->GetText(), l.text);
        EXPECT_EQ(loaded->GetTextColour(), l.colour);
    }
}

TEST_F(L2TableTest, EveryCellSavesItsRowAndALoadedCellReadsThatRow)
{
    Send({kL2First, kL2Idle, kL2Third});
    ExpectChanCellsRoundTrip<CDrawChanL2Base>(MakeUnplacedL2, L2Want(false));

    CDrawChanL2Base* cell = Cell(12, 11);
    cell->SetName("l2cx");
    CArchive out;
    cell->Serialize(out);
    // The saved bytes hold the cell's rectangle, its name and its row, 12.
    EXPECT_EQ(out.Bytes(), ChanCellBytes({610, 260, 670, 280}, "l2cx", 12));

    // A row from a file may lie beyond the message: no record there.
    ExpectLoadedRows<CDrawChanL2Base>(MakeUnplacedL2, {{1, 1, " 5", kBlack},
                                                       {1, 3, "29", kBlack},
                                                       {1, 2, "---", kBlack},
                                                       {8, 3, "-6.6", kBlack},
                                                       {4, 0, "C1-L1", kBlack},
                                                       {0, 3, " 3", kBlue},
                                                       {1, 13, "---", kBlack},
                                                       {1, 0xFFFF, "---", kBlack},
                                                       {0, 0xFFFF, "65535", kBlack}});
}

// PRN, lock, (unused), amplitude, (unused), then L2C-CA, L2C-L2P, L2-L1, L2-L2, a field no column
// shows, NCO.
const SL2 kL2CFirst = {17, 0x4F, 0x11, 2500, 3333, 1234, -567, 89, -5, 4444, -321};
const SL2 kL2CIdle = {0, 0x0F, 0x0F, 4000, 4000, 11, 22, 33, 44, 55, 66};
// 32767 and -32768 are the ends of the signed 16-bit range, shown as 327.670 and -327.680.
const SL2 kL2CThird = {2, 0xC0, 0x22, 0, 1111, -1, 32767, -32768, 250, -4444, 7};

std::vector<SChanCellWant> L2CWant()
{
    std::vector<std::vector<std::string>> texts = {
        {" CH", "SV", "L2C-CA", "L2C-L2P", "L2-L1", "L2-L2", "L2NCO", "S2", "L2CX"},
        {" 1", "17", "12.340", "-5.670", "0.890", "-0.050", "-321", "21.1", "CXBF"},
        {" 2"},
        {" 3", " 2", "-0.010", "327.670", "-327.680", "2.500", "7", "0.0", " P  "},
    };
    texts.insert(texts.end(), std::begin(kIdleRows), std::end(kIdleRows));
    // Rows 1 and 3 are tracked; only the lock column 8 is left-aligned.
    return RowTableWant(texts, {0, 1, 2, 6, 4, 5, 3, 8, 7}, {20, 60, 90, 150, 210, 270, 330, 390, 450, 510}, {1, 3},
                        {8});
}

TEST_F(L2CTableTest, EveryCell)
{
    Send({kL2CFirst, kL2CIdle, kL2CThird});
    ExpectChanCells<CDrawChanL2CBase>(L2CWant());
}

CDrawChanL2CBase* MakeUnplacedL2C(int column)
{
    switch (column) {
    case 0: return new CDrawChanL2C;
    case 1: return new CDrawSVL2C;
    case 2: return new CDrawP2_P1_L2C;
    case 3: return new CDrawP2_C1_L2C;
    case 4: return new CDrawL2_L1_L2C;
    case 5: return new CDrawP2_L1_L2C;
    case 6: return new CDrawNCOL2C;
    case 7: return new CDrawSNRL2C;
    default: return new CDrawLOCKL2C;
    }
}

TEST_F(L2CTableTest, EveryCellSavesItsRowAndALoadedCellReadsThatRow)
{
    Send({kL2CFirst, kL2CIdle, kL2CThird});
    ExpectChanCellsRoundTrip<CDrawChanL2CBase>(MakeUnplacedL2C, L2CWant());

    CDrawChanL2CBase* cell = Cell(7, 3);
    cell->SetName("c3");
    CArchive out;
    cell->Serialize(out);
    // Row 7 of column 3 spans x 150 to 210 and y 20 + 20 * 7 = 160 to 180.
    EXPECT_EQ(out.Bytes(), ChanCellBytes({150, 160, 210, 180}, "c3", 7));

    // A row from a file reads that row's record, row 0 gives the header, and rows beyond the
    // message show "---".
    ExpectLoadedRows<CDrawChanL2CBase>(MakeUnplacedL2C, {{3, 3, "327.670", kBlack},
                                                         {3, 1, "-5.670", kBlack},
                                                         {8, 3, " P  ", kBlack},
                                                         {0, 1, " 1", kBlue},
                                                         {3, 0, "L2C-L2P", kBlack},
                                                         {3, 13, "---", kBlack},
                                                         {3, 0xFFFF, "---", kBlack}});
}

} // namespace
