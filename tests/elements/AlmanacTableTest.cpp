// The almanac table over message-98 frames built here.
#include "CellsFixture.h"
#include "DrawnCells.h"

#include "decode/BinaryDecoders.h"
#include "elements/DrawAlman.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>

namespace {

using namespace cellstest;
using Op = platform::CRecordingSurface::EOp;

// One almanac record before packing. A prn of 0 packs as the 0xFF byte of an empty record. The
// azimuth is kept in the frame's raw units, which the table shows doubled: 17 shows as "34" and
// 179 as "358".
struct SAlm {
    int prn = 0; // 1-32; 0 = an empty record
    int status = 0;
    int flag = 0;
    int doppler = 0;
    int upload = 0;
    int elevation = 0;
    int azimuth = 0;
};

// Packs eight 8-byte records at offsets 0-56, then the marked PRN at byte 64 and the iono flag at
// byte 65. Slots past the end of recs are filled with SAlm{}, so with fewer than eight records the
// rest still arrive, as empty records that file nothing.
streambuilder::Bytes Msg98(const std::vector<SAlm>& recs, int marked, bool ionoValid)
{
    CPayload p(98);
    for (size_t i = 0; i < 8; ++i) {
        const size_t o = 8 * i;
        const SAlm r = i < recs.size() ? recs[i] : SAlm{};
        // The PRN byte is 0-based: PRN 1 is stored as 0 and PRN 32 as 31, while an empty record
        // stores 0xFF.
        p.S16(o, std::int16_t(r.doppler)).U8(o + 2, BYTE(r.upload)).U8(o + 3, r.prn ? BYTE(r.prn - 1) : 0xFF);
        p.U8(o + 4, BYTE(r.status)).U8(o + 5, BYTE(r.flag)).S8(o + 6, std::int8_t(r.elevation));
        p.U8(o + 7, BYTE(r.azimuth));
    }
    // marked is a 1-based PRN, so marked = 13 puts the marker on cell index 12.
    p.U8(64, BYTE(marked)).U8(65, ionoValid ? 1 : 0);
    return p.Frame();
}

// Each test gets freshly created cells at the design layout. Both SetUp and TearDown reset the
// layout, so one test's placement never carries into the next.
class AlmanacTableTest : public CellsTest {
protected:
    void SetUp() override
    {
        CellsTest::SetUp();
        // The layout is reset before CreateAll, so the cells are placed at the design coordinates
        // that BlockRect assumes.
        CDrawAlman::Layout().ResetLayout();
        CDrawAlman::CreateAll();
    }
    void TearDown() override
    {
        CDrawAlman::DestroyAll();
        CDrawAlman::Layout().ResetLayout();
        CellsTest::TearDown();
    }
    // List order: indices 0-35, then -1, -2, -3.
    static CDrawAlman* Cell(int index) { return CDrawAlman::List().GetAt(index >= 0 ? index : 35 - index); }
    // invalidated is cleared after the frame is fed and before UpdateAll. It then holds only the
    // rectangles reported by this one update.
    void Send(const std::vector<SAlm>& recs, int marked = 0, bool iono = true)
    {
        Feed(Msg98(recs, marked, iono));
        view.invalidated.clear();
        CDrawAlman::UpdateAll(&view);
    }
    // Header, label and data cells all expose the same five text slots, so one reader serves every
    // index.
    std::array<std::string, 5> Texts(int index)
    {
        std::array<std::string, 5> t;
        for (int i = 0; i < 5; ++i)
            t[size_t(i)] = Cell(index)->GetText(i);
        return t;
    }
};

using T5 = std::array<std::string, 5>;

// A message whose records all differ in every field: satellites 1, 12, 13, 24, 25 and 32 (the first
// and last rows of each block), 6 with status 0, and an empty record (0xFF) that files nothing.
// Satellite 13 is the one the message is about; the ionospheric parameters are valid.
std::vector<SAlm> FixedRecords()
{
    //       prn status flag doppler upload elv azi
    return {{1, 2, 1, -1234, 3, 45, 17},  {12, 1, 0, 2345, 7, -5, 150}, {13, 2, 0, -32768, 255, 0, 1},
            {24, 4, 1, 444, 44, 43, 42},  {25, 3, 9, 32767, 0, 90, 179}, {32, 6, 2, 5, 12, -90, 90},
            {6, 0, 1, 99, 98, 97, 96},    {0, 2, 1, 77, 66, 55, 44}};
}

// The texts of satellite index 0-31 after that message: status "A" for status & 3 = 2 with a flag,
// "NoSuch" for a non-zero status with & 3 = 0, "NoInfo" for 0 (and every entry never filed).
T5 FixedTexts(int index)
{
    switch (index) {
    case 0: return {" 1, A", "45", "34", "-1234", "3"};
    case 11: return {"12, ", "-5", "300", "2345", "7"};
    case 12: return {"13, ", "0", "2", "-32768", "255"};
    case 23: return {"24, NoSuch", "---", "---", "---", "---"};
    case 24: return {"25, ", "90", "358", "32767", "0"};
    case 31: return {"32, A", "-90", "180", "5", "12"};
    default: return {(index < 9 ? " " : "") + std::to_string(index + 1) + ", NoInfo", "---", "---", "---", "---"};
    }
}

// Cell places at the design layout: blocks 260 wide (100 + 30 + 30 + 50 + 50) from x = 20, rows 20
// high from y = 20, row 0 the headers.
RECT BlockRect(int block, int row) { return {20 + 260 * block, 20 + 20 * row, 280 + 260 * block, 40 + 20 * row}; }

// Walks the whole list in its stored order. For every cell it rebuilds the expected texts,
// rectangle, border bits, strokes and text calls from the layout rules, so a wrong cell fails
// under its own index.
TEST_F(AlmanacTableTest, EveryCellOfAFixedMessageAsDrawn)
{
    Send(FixedRecords(), 13, true);

    for (int i = 0; i < CDrawAlman::List().GetSize(); ++i) {
        const CDrawAlman* cell = CDrawAlman::List().GetAt(i);
        const int index = cell->GetIndex();
        SCOPED_TRACE("index " + std::to_string(index));
        // List positions 36, 37 and 38 hold the header indices -1, -2 and -3, which is 35 - i.
        ASSERT_EQ(index, i < 36 ? i : 35 - i) << "list order";

        T5 texts;
        RECT rect;
        int borders = 2;
        if (index < 0) {
            texts = {"SV STATUS", "ELV", "AZI", "DOPP", "UpCnt"};
            rect = BlockRect(-1 - index, 0);
            // Header -1 heads block 0 and header -3 heads block 2. Every header has border bits 7,
            // and the last one adds 8, as the cells of the third block do.
            borders = index == -3 ? 15 : 7;
        } else {
            const int block = index / 12;
            const int row = index % 12 + 1;
            if (index < 32)
                texts = FixedTexts(index);
            else if (index == 33)
                texts[0] = "IONO: Valid";
            rect = BlockRect(block, row);
            // Every data cell has bit 2. Bit 1 marks row 1, bit 4 row 12 and bit 8 block 2, so
            // index 23 (block 1, row 12) gets 6 and index 35 gets 14.
            borders |= (row == 1 ? 1 : 0) | (row == 12 ? 4 : 0) | (block == 2 ? 8 : 0);
        }
        EXPECT_EQ(Texts(index), texts);
        EXPECT_EQ(cell->GetRect(), rect);
        EXPECT_EQ(cell->GetBorderBits(), borders);
        EXPECT_EQ(cell->HasMarker(), index == 12);

        // The text colour is set to RGB(1,2,3) first, so the black-colour check below shows that
        // each cell sets its own colour.
        platform::CRecordingSurface surface; // "V" measures 16 high: texts 8 above the row's middle
        surface.SetTextColor(RGB(1, 2, 3));
        CDrawDevice dc(surface);
        Cell(index)->Draw(dc);
        std::vector<drawncells::SStroke> strokes = drawncells::Frame(rect, borders);
        // A row is 20 high with its middle at top + 10, so the 8-unit square spans top + 6 to top
        // + 14.
        if (index == 12) // the marker square, 8 by 8 from 2 units inside, centred on the row
            strokes.push_back({Op::Rectangle, {rect.left + 2, rect.top + 6, rect.left + 10, rect.top + 14}});
        EXPECT_EQ(drawncells::Strokes(surface.Ops()), strokes);

        // x, alignment, text of each text drawn, in order.
        using SText = std::tuple<int, UINT, std::string>;
        std::vector<SText> want;
        // Only satellite rows and the IONO cell (index 33) draw a label. Cells 32, 34 and 35 draw
        // lines only.
        if (index < 32 || index == 33)
            want.emplace_back(rect.left + 14, TA_LEFT | TA_TOP, texts[0]);
        // The sub-columns, 100, 30, 30, 50 and 50 wide, end at 130, 160, 210 and 260, so the
        // values right-align at 127, 157, 207 and 257 from the block's left edge.
        if (index < 32) // each value 3 units left of its sub-column's right edge
            for (const auto& [x, text] : {std::pair{127, texts[1]}, {157, texts[2]}, {207, texts[3]}, {257, texts[4]}})
                want.emplace_back(rect.left + x, TA_RIGHT, text);
        std::vector<SText> drawn;
        for (const auto& op : surface.Ops())
            if (op.op == Op::Text) {
                drawn.emplace_back(op.rc.left, op.align, op.text);
                // The row middle at top + 10, less half of the 16-unit text height, gives top + 2.
                EXPECT_EQ(op.rc.top, rect.top + 2);
                EXPECT_EQ(op.color, RGB(0, 0, 0));
                EXPECT_EQ(op.bkMode, TRANSPARENT);
            }
        EXPECT_EQ(drawn, want);
        for (const auto& op : surface.Ops())
            if (op.op == Op::Rectangle && index == 12) {
                EXPECT_EQ(op.brush, (SBrush{false, RGB(0, 255, 0)}));
                EXPECT_EQ(op.pen, (SPen{PS_SOLID, 1, RGB(0, 255, 0)}));
            }
    }
}

// Round-trips every cell through CArchive into one reused cell. Only the rectangle and index
// travel.
TEST_F(AlmanacTableTest, EveryCellStoresItsRectangleAndIndexAndLoadsThemBack)
{
    Send(FixedRecords(), 13, true);
    auto* loaded = new CDrawAlman; // as a loader makes it: index -1, unplaced; the list owns it
    ASSERT_EQ(loaded->GetIndex(), -1);
    for (int index = -3; index <= 35; ++index) {
        SCOPED_TRACE("index " + std::to_string(index));
        const RECT rect = index < 0 ? BlockRect(-1 - index, 0) : BlockRect(index / 12, index % 12 + 1);
        // The index is stored as a 16-bit word: -1 becomes 65535 and -3 becomes 65533.
        const unsigned word = index < 0 ? 65536u + unsigned(index) : unsigned(index); // -1 is 0xFFFF
        CArchive out;
        Cell(index)->Serialize(out);
        EXPECT_EQ(out.Bytes(), drawncells::Stored(rect, word));
        CArchive in(out.Bytes());
        loaded->Serialize(in);
        // Loading does not sign-extend, so header -3 comes back as 65533.
        EXPECT_EQ(loaded->GetIndex(), int(word)) << "loaded back as the word, 0-65535";
        EXPECT_EQ(loaded->GetRect(), rect);
    }
    EXPECT_EQ(loaded->GetText(0), "") << "loading formats nothing";
    // An 18-byte archive is too short for a stored cell, and loading it throws.
    CArchive shortOne(std::vector<BYTE>(16 + 1 + 1, 0));
    EXPECT_THROW(loaded->Serialize(shortOne), CArchiveException);
}

TEST_F(AlmanacTableTest, HeadersStatusesAndValues)
{
    // Status 2 with flag 1 gives "A". Status 1 gives an empty status. Status 4 has status & 3 = 0
    // while non-zero, so it shows "NoSuch" with dashes.
    SAlm healthy{7, 2, 1, -1234, 3, -5, 100};
    SAlm plain{8, 1, 0, 55, 1, 45, 10};
    SAlm nosuch{9, 4};
    Send({healthy, plain, nosuch});
    ASSERT_EQ(CDrawAlman::List().GetSize(), 39);
    for (int h : {-1, -2, -3})
        EXPECT_EQ(Texts(h), (T5{"SV STATUS", "ELV", "AZI", "DOPP", "UpCnt"}));
    // Satellite 5 is absent from the message and was never filed, so it reads "NoInfo".
    EXPECT_EQ(Texts(4), (T5{" 5, NoInfo", "---", "---", "---", "---"}));
    EXPECT_EQ(Texts(6), (T5{" 7, A", "-5", "200", "-1234", "3"}));
    EXPECT_EQ(Texts(7), (T5{" 8, ", "45", "20", "55", "1"}));
    EXPECT_EQ(Texts(8), (T5{" 9, NoSuch", "---", "---", "---", "---"}));
    EXPECT_EQ(Texts(31), (T5{"32, NoInfo", "---", "---", "---", "---"}));
    EXPECT_EQ(Cell(33)->GetText(0), "IONO: Valid");
    for (int i : {32, 34, 35})
        EXPECT_EQ(Texts(i), T5{}) << i;
}

TEST_F(AlmanacTableTest, MarkerMoveInvalidatesExactlyTheTwoCells)
{
    const std::vector<SAlm> sats = {{3, 2, 1, 10}, {4, 2, 1, 20}};
    Send(sats, 3);
    EXPECT_TRUE(Cell(2)->HasMarker());
    // Resending the same marked PRN must invalidate nothing.
    Send(sats, 3);
    EXPECT_TRUE(view.invalidated.empty());
    Send(sats, 4);
    ASSERT_EQ(view.invalidated.size(), 2u);
    // The old marker cell is reported first, then the new one.
    EXPECT_EQ(view.invalidated[0], Cell(2)->GetRect());
    EXPECT_EQ(view.invalidated[1], Cell(3)->GetRect());
    EXPECT_FALSE(Cell(2)->HasMarker());
    EXPECT_TRUE(Cell(3)->HasMarker());
}

TEST_F(AlmanacTableTest, IonoChangeReportsAndTheEmptyCellsNeverDo)
{
    Send({}, 0, true);
    Send({}, 0, false);
    // Turning the iono flag from valid to invalid reports only cell 33.
    ASSERT_EQ(view.invalidated.size(), 1u);
    EXPECT_EQ(view.invalidated[0], Cell(33)->GetRect());
    EXPECT_EQ(Cell(33)->GetText(0), "IONO: Invalid");
    // The empty cells and the headers never report a change and always read as fresh.
    for (int i : {32, 34, 35, -1, -2, -3}) {
        EXPECT_FALSE(Cell(i)->Update()) << i;
        EXPECT_TRUE(Cell(i)->IsFresh()) << i;
    }
}

TEST_F(AlmanacTableTest, PlacesBordersAndTotalSize)
{
    // 820 is three 260-wide blocks plus a margin of 20 on each side. 300 is 13 rows of 20 starting
    // at y = 20, plus 20.
    EXPECT_EQ(CDrawAlman::GetTotalSize(), (SIZE{820, 300}));
    EXPECT_EQ(Cell(-1)->GetRect(), (RECT{20, 20, 280, 40}));
    EXPECT_EQ(Cell(-3)->GetRect(), (RECT{540, 20, 800, 40}));
    EXPECT_EQ(Cell(0)->GetRect(), (RECT{20, 40, 280, 60}));
    EXPECT_EQ(Cell(12)->GetRect(), (RECT{280, 40, 540, 60}));
    EXPECT_EQ(Cell(35)->GetRect(), (RECT{540, 260, 800, 280}));
    EXPECT_EQ(Cell(-1)->GetBorderBits(), 7);
    EXPECT_EQ(Cell(-3)->GetBorderBits(), 15);
    // Cell 0 (row 1) is 2|1 = 3. Cell 11 (row 12) is 2|4 = 6. Cells 32 and 34 (block 2) are 2|8 =
    // 10. Cell 35 is 2|4|8 = 14.
    EXPECT_EQ(Cell(0)->GetBorderBits(), 3);
    EXPECT_EQ(Cell(11)->GetBorderBits(), 6);
    EXPECT_EQ(Cell(32)->GetBorderBits(), 10);
    EXPECT_EQ(Cell(34)->GetBorderBits(), 10);
    EXPECT_EQ(Cell(35)->GetBorderBits(), 14);
}

TEST_F(AlmanacTableTest, DrawsMarkerAndTexts)
{
    // The azimuth of 90 shows as "180", and marked = 5 puts the marker on index 4.
    Send({{5, 2, 1, -7, 2, 30, 90}}, 5);
    platform::CRecordingSurface surface; // characters 8 wide, 16 high
    CDrawDevice dc(surface);
    Cell(4)->Draw(dc); // row 5 of block 0: (20, 120)-(280, 140)
    const auto& ops = surface.Ops();
    const auto marker = std::find_if(ops.begin(), ops.end(), [](const auto& op) { return op.op == Op::Rectangle; });
    ASSERT_NE(marker, ops.end());
    // With the row at 120-140, the marker spans x 20+2 to 20+10 and y 130-4 to 130+4.
    EXPECT_EQ(marker->rc, (RECT{22, 126, 30, 134}));
    EXPECT_EQ(marker->brush, (SBrush{false, RGB(0, 255, 0)}));
    EXPECT_EQ(marker->pen.color, RGB(0, 255, 0));
    std::vector<std::pair<int, std::string>> texts;
    for (const auto& op : ops)
        if (op.op == Op::Text) {
            EXPECT_EQ(op.rc.top, 122); // ymid 130 less half the text height
            texts.emplace_back(op.rc.left, op.text);
        }
    const std::vector<std::pair<int, std::string>> expected = {
        {34, " 5, A"}, {147, "30"}, {177, "180"}, {227, "-7"}, {277, "2"}};
    EXPECT_EQ(texts, expected);

    // The empty cells draw their lines only.
    platform::CRecordingSurface empty;
    CDrawDevice dc2(empty);
    Cell(35)->Draw(dc2);
    for (const auto& op : empty.Ops())
        EXPECT_EQ(op.op, Op::Line);
    // Cell 35 has border bits 14, three set bits, and draws exactly three lines.
    EXPECT_EQ(empty.Ops().size(), 3u);
}

TEST_F(AlmanacTableTest, MarkerPenAndBrushLiveWithTheCells)
{
    EXPECT_NE(CDrawAlman::MarkerPen(), nullptr);
    EXPECT_NE(CDrawAlman::MarkerBrush(), nullptr);
    // DestroyAll releases the shared marker pen and brush along with the cells.
    CDrawAlman::DestroyAll();
    EXPECT_EQ(CDrawAlman::MarkerPen(), nullptr);
    EXPECT_EQ(CDrawAlman::MarkerBrush(), nullptr);
    CDrawAlman::CreateAll();
    // Deleting one cell removes it from the list, leaving 38. The pen stays while other cells
    // remain.
    delete CDrawAlman::List().GetAt(0); // leaves the list, the others keep the pen
    EXPECT_EQ(CDrawAlman::List().GetSize(), 38);
    EXPECT_NE(CDrawAlman::MarkerPen(), nullptr);
}

} // namespace
