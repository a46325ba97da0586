// The BeiDou channel table over message-39 frames of the three signals built here.
#include "CellsFixture.h"
#include "DrawnCells.h"

#include "decode/BinaryDecoders.h"
#include "elements/DrawBeiDouChan.h"

#include <array>
#include <string>

namespace {

using namespace cellstest;

// These are the CH-column text colours the tests expect: black for an idle channel, green for a
// channel marked used, cyan for a tracked one and blue for track 0x02. Headers and data columns
// are always black.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 127, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// One channel record before packing into its 20-byte slot. A zero sv marks the channel as idle in
// that signal.
struct SBeiDou {
    int sv = 0;
    int track = 0;
    int lock = 0;
    int elevation = 0;
    int azimuth = 0;
    int subframe = 0;
    int slip = 0;
    int amp = 0;
    int diff = 0;
    int doppler = 0;
    int nco = 0;
    int residual = 0;
};

// A frame of sub-type `type` (0 B1, 1 B2, 2 B3) with records for rows 1..; `mask` the low 28 bits.
streambuilder::Bytes Msg39(int type, const std::vector<SBeiDou>& recs, DWORD mask = 0)
{
    // Message 39 carries the signal type and the used-row mask in one word at offset 4.
    CPayload p(39);
    // The type fills the top 4 bits and the mask the low 28. Mask bit n marks row n + 1, so bit 19
    // marks row 20 and bit 20 marks no row.
    p.U32(4, (DWORD(type) << 28) | (mask & 0x0FFFFFFFu));
    // Only 20 records are packed, one per row.
    for (size_t i = 0; i < recs.size() && i < 20; ++i) {
        // Records sit at 8 + 20 * i. Byte o + 7 is never written and stays zero.
        const size_t o = 8 + 20 * i;
        const SBeiDou& r = recs[i];
        p.U8(o, BYTE(r.sv)).U8(o + 1, BYTE(r.track)).U8(o + 2, BYTE(r.lock)).S8(o + 3, std::int8_t(r.elevation));
        p.U8(o + 4, BYTE(r.azimuth)).U8(o + 5, BYTE(r.subframe)).U8(o + 6, BYTE(r.slip)).U16(o + 8, WORD(r.amp));
        p.S16(o + 10, std::int16_t(r.diff)).S16(o + 12, std::int16_t(r.doppler)).S16(o + 14, std::int16_t(r.nco));
        p.S16(o + 16, std::int16_t(r.residual));
    }
    return p.Frame();
}

// Column edges at the design layout, summed by hand from the Part's widths (cells are exactly as wide
// as their columns).
constexpr std::array<int, 22> kLeft = {20,  60,  90,  120, 150, 195, 240, 285, 330, 360, 390,
                                       445, 500, 555, 600, 645, 690, 730, 775, 815, 860, 900};
// Each right edge equals the next column's left edge, so the cells abut from x = 20 to 945.
constexpr std::array<int, 22> kRight = {60,  90,  120, 150, 195, 240, 285, 330, 360, 390, 445,
                                        500, 555, 600, 645, 690, 730, 775, 815, 860, 900, 945};
// The three CXBF headers repeat, one after each signal's SB column.
constexpr std::array<const char*, 22> kHeaders = {" CH", "SV",    "ELV",   "AZI",   "Dopp",  "NC1",  "NC2",  "NC3",
                                                  "SF",  "Slp",   "PosR1", "PosR2", "PosR3", "DifC1", "DifC2", "DifC3",
                                                  "SB1", "CXBF",  "SB2",   "CXBF",  "SB3",   "CXBF"};

// Row 0 is the header at y 20-40, and row r spans 20 + 20r to 40 + 20r.
RECT CellRect(int row, int column)
{
    return {kLeft[size_t(column)], 20 + 20 * row, kRight[size_t(column)], 40 + 20 * row};
}

// Three frames whose fields all differ, within a record, between records and between the signals:
// rows 1, 2, 3, 4 and 20 are set, the others zero. Row 4 is idle in B1 and tracked in B2; row 3 is
// idle in B2, row 2 in B3. B1 marks rows 1, 4, 20 used (and bit 20, which is no row's); the B2 and B3
// frames mark every row, which must colour nothing.
constexpr DWORD kFixedB1Mask = 0x00190009;

// Records 0-3 and 19 are filled for each signal, and the other fifteen records stay zero.
std::vector<SBeiDou> FixedRecords(int signal)
{
    std::vector<SBeiDou> recs(20);
    //                       sv    track lock  elv  azi  SF slp amp    diff    dopp    nco    residual
    if (signal == 0) {
        // Row 1 shows sv 0x85 as "133" and azimuth 100 doubled to "200". The residual -1234 shows
        // divided by 1000 as "-1.23", and the diff -456 divided by 100 as "-4.6".
        recs[0] = SBeiDou{0x85, 0x16, 0x43, 35, 100, 3, 17, 1954, -456, -1500, 321, -1234};
        recs[1] = SBeiDou{7, 0x06, 0x0C, -12, 45, 5, 9, 195, 789, 2500, -88, 567};
        recs[2] = SBeiDou{24, 0x02, 0x01, 0, 179, 1, 255, 1, 3, -32768, 32767, -40};
        // Row 4 is idle in B1 (sv 0) though the B1 mask marks it, so its B1 columns show dashes
        // and its CH text is black.
        recs[3] = SBeiDou{0, 0x16, 0x43, -30, 77, 2, 4, 1954, 111, 222, 333, 555};
        // Extreme values: the residual 32767 shows as "32.77" and the diff -32768 as "-327.7".
        recs[19] = SBeiDou{0x8D, 0x01, 0x40, 88, 0, 4, 6, 0, -32768, 32767, -1, 32767};
    } else if (signal == 1) {
        recs[0] = SBeiDou{11, 0x01, 0x42, 50, 60, 7, 8, 6176, -250, 1111, 4321, 1500};
        recs[1] = SBeiDou{12, 0x12, 0x80, 51, 61, 8, 10, 19531, 1234, 1112, -555, -2718};
        // Row 3 is idle in B2, so its B2 columns 6, 11, 14, 18 and 19 show dashes.
        recs[2] = SBeiDou{0, 0x16, 0x0C, 52, 62, 9, 11, 1954, 456, 1113, 999, 1000};
        recs[3] = SBeiDou{9, 0x16, 0x85, 53, 63, 10, 12, 65535, -123, 1114, 77, 250};
        recs[19] = SBeiDou{30, 0x02, 0x02, 54, 64, 11, 13, 2, 50, 1115, 2000, -9999};
    } else {
        recs[0] = SBeiDou{13, 0x02, 0x04, 60, 70, 12, 14, 195, 777, 2221, -4321, 2500};
        // Row 2 is idle in B3, so its B3 columns show dashes.
        recs[1] = SBeiDou{0, 0x01, 0x43, 61, 71, 13, 15, 1954, 888, 2222, 42, 42};
        recs[2] = SBeiDou{14, 0x06, 0x08, 62, 72, 14, 16, 3000, -1, 2223, 6543, -1};
        recs[19] = SBeiDou{37, 0x16, 0x41, 63, 73, 15, 17, 777, 20000, 2224, 8, 100};
    }
    return recs;
}

// What rows 1-20 show, columns 0-21 (B1: 0-5, 8-10, 13, 16, 17; B2: 6, 11, 14, 18, 19; B3: 7, 12,
// 15, 20, 21), and the CH colour, from the B1 record and mask alone.
std::array<std::string, 22> FixedRow(int row)
{
    // The amplitude columns read logarithmically: 195 shows "10.0", 1954 "20.0" and 19531 "30.0",
    // while amplitudes 0 and 1 show "0.0".
    switch (row) {
    case 1:
        return {"A  1", "133", "35",    "200",  "-1500", "321",  "4321", "-4321", "3",    "17",   "-1.23",
                "1.50", "2.50", "-4.6", "-2.5", "7.8",   "20.0", "CX  ", "25.0",  " X  ", "10.0", "  B "};
    case 2:
        return {"E  2",  " 7",  "-12", "90",  "2500", "-88",  "-555", "---",  "5",    "9",   "0.57",
                "-2.72", "---", "7.9", "12.3", "---", "10.0", "  BF", "30.0", "N   ", "---", "---"};
    case 3:
        return {"U  3", "24",    "0",   "358", "-32768", "32767", "---", "6543", "1",    "255", "-0.04",
                "---",  "-0.00", "0.0", "---", "-0.0",   "0.0",   "C   ", "---", "---",  "21.9", "   F"};
    case 4:
        // Row 4 is tracked in B2 only, so only the B2 columns carry values and the CH text has no
        // leading letter.
        return {"   4", "---", "---", "---", "---", "---", "77",   "---",  "---", "---", "---",
                "0.25", "---", "---", "-1.2", "---", "---", "---", "35.3", "C B ", "---", "---"};
    case 20:
        return {"T 20",   "141",   "88",   "0",     "32767", "-1",   "2000", "8",    "4",    "6",    "32.77",
                "-10.00", "0.10", "-327.7", "0.5", "200.0", "0.0", " P  ", "-9.9", " C  ", "16.0", "CP  "};
    // Rows 5-19 have zero records in every signal. Their CH text is the row number right-aligned
    // to four characters.
    default: {
        std::array<std::string, 22> idle;
        idle.fill("---");
        idle[0] = (row < 10 ? "   " : "  ") + std::to_string(row);
        return idle;
    }
    }
}

// Row 1 is tracked and masked, so green. Row 2 is tracked without a mask bit, so cyan. Row 3 has
// track 0x02, so blue. Row 4 is idle, so black despite its mask bit. Row 20 is green through bit
// 19.
COLORREF FixedChannelColour(int row)
{
    switch (row) {
    case 1: return kGreen;
    case 2: return kCyan;
    case 3: return kBlue;
    case 20: return kGreen;
    default: return kBlack;
    }
}

// Cells are rebuilt at the design layout for every test and torn down afterwards.
class BeiDouTableTest : public CellsTest {
protected:
    void SetUp() override
    {
        CellsTest::SetUp();
        CDrawBeiDouChanBase::Layout().ResetLayout();
        CreateBeiDouTable();
    }
    void TearDown() override
    {
        CDrawBeiDouChanBase::DestroyAll();
        CDrawBeiDouChanBase::Layout().ResetLayout();
        CellsTest::TearDown();
    }
    // The list is column-major with 21 cells per column, so Cell(3, 1) is entry 24.
    static CDrawBeiDouChanBase* Cell(int row, int column) { return CDrawBeiDouChanBase::List().GetAt(column * 21 + row); }
    static std::string Text(int row, int column) { return Cell(row, column)->GetText(); }
    void Update()
    {
        view.invalidated.clear();
        CDrawBeiDouChanBase::UpdateAll(&view);
    }
    // Clearing invalidated before UpdateAll leaves only this frame's reported rectangles in it.
    void Send(int type, const std::vector<SBeiDou>& recs, DWORD mask = 0)
    {
        Feed(Msg39(type, recs, mask));
        Update();
    }
    // A record filled in every field a row shows. The residual and diff are passed in, so each
    // signal's frame can differ in those columns.
    static SBeiDou Full(int residual = 0, int diff = 0)
    {
        SBeiDou r;
        r.sv = 0x85;
        r.track = 0x06;
        r.lock = 0x0C;
        r.elevation = -10;
        r.azimuth = 40;
        r.subframe = 2;
        r.slip = 9;
        r.amp = 1954;
        r.diff = diff;
        r.doppler = -321;
        r.nco = 77;
        r.residual = residual;
        return r;
    }
};

// The three signal frames are fed before a single update, so every column reads its own buffer.
TEST_F(BeiDouTableTest, EveryCellOfFixedFramesAsDrawn)
{
    Feed(Msg39(0, FixedRecords(0), kFixedB1Mask));
    // The B2 and B3 frames mark every row, yet the colours must follow only the B1 record and
    // mask.
    Feed(Msg39(1, FixedRecords(1), 0x0FFFFFFF));
    Feed(Msg39(2, FixedRecords(2), 0x0FFFFFFF));
    Update();

    std::vector<CDrawBeiDouChanBase*> cells;
    std::vector<drawncells::SCell> expected;
    for (int c = 0; c < 22; ++c)
        for (int r = 0; r < 21; ++r) {
            cells.push_back(Cell(r, c));
            drawncells::SCell e;
            e.text = r == 0 ? kHeaders[size_t(c)] : FixedRow(r)[size_t(c)];
            e.rect = CellRect(r, c);
            // The CXBF columns 17, 19 and 21 are left-aligned, and every other column is
            // right-aligned.
            e.align = c == 17 || c == 19 || c == 21 ? TA_LEFT : TA_RIGHT;
            // Only data cells of the CH column take a status colour. Headers stay black.
            e.colour = c == 0 && r > 0 ? FixedChannelColour(r) : kBlack;
            // The header row gets 1|4, column 0 adds 2, row 20 adds 4 and column 21 adds 8. So
            // Cell(0,0) is 7 and Cell(20,21) is 12.
            e.borders = (r == 0 ? 5 : 0) | (c == 0 ? 2 : 0) | (r == 20 ? 4 : 0) | (c == 21 ? 8 : 0);
            expected.push_back(e);
        }

    platform::CRecordingSurface surface;
    surface.SetTextColor(RGB(1, 2, 3));
    CDrawDevice dc(surface);
    // The clip rectangle covers the whole 965 by 460 table, so every cell draws.
    CDrawBeiDouChanBase::DrawAll(dc, {0, 0, 2000, 2000});
    drawncells::ExpectTable(cells, expected, surface, [](size_t i) {
        return "row " + std::to_string(i % 21) + ", column " + std::to_string(i / 21);
    });
    EXPECT_EQ(surface.TextColor(), RGB(1, 2, 3)) << "each cell gives the text colour back";
}

TEST_F(BeiDouTableTest, EveryCellStoresItsRectangleAndRowAndLoadsThemBack)
{
    Feed(Msg39(0, FixedRecords(0), kFixedB1Mask));
    Update();
    // A cell built as a loader builds it has row -1 and no record.
    auto* loaded = new CDrawBeiDouNCO_B3; // as a loader makes it: unplaced; the list owns it
    ASSERT_EQ(loaded->GetRow(), -1);
    for (int c = 0; c < 22; ++c)
        for (int r = 0; r < 21; ++r) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
            CArchive out;
            Cell(r, c)->Serialize(out);
            // Each cell stores only its rectangle and its row number.
            EXPECT_EQ(out.Bytes(), drawncells::Stored(CellRect(r, c), unsigned(r)));
            CArchive in(out.Bytes());
            loaded->Serialize(in);
            EXPECT_EQ(loaded->GetRow(), r);
            EXPECT_EQ(loaded->GetRect(), CellRect(r, c));
            // Loading sets the row and rectangle but never binds a record.
            EXPECT_TRUE(loaded->GetRecordRef().IsNull()) << "loading places nothing";
        }

    // Loaded over a placed B2 cell: rectangle and row follow the archive; its B2 record and text stay.
    CDrawBeiDouChanBase* target = Cell(9, 6);
    // The record pointer is taken before the load so it can be compared afterwards.
    const BYTE* record = target->GetRecordRef().GetRecord();
    CArchive out;
    Cell(17, 12)->Serialize(out);
    CArchive in(out.Bytes());
    target->Serialize(in);
    EXPECT_EQ(target->GetRow(), 17);
    EXPECT_EQ(target->GetRect(), CellRect(17, 12));
    // The record binding and its value 9, the row the cell was placed at, outlast the load, so the
    // text still shows row 9's B2 dashes.
    EXPECT_EQ(target->GetRecordRef().GetRecord(), record);
    EXPECT_EQ(target->GetRecordRef().GetValue(), 9);
    EXPECT_EQ(target->GetText(), "---");
}

// With no frames fed at all, every buffer is zero.
TEST_F(BeiDouTableTest, ZeroBuffersShowHeadersRowNumbersAndDashes)
{
    Update();
    ASSERT_EQ(CDrawBeiDouChanBase::List().GetSize(), 22 * 21);
    const std::array<const char*, 22> headers = {" CH",   "SV",    "ELV",   "AZI",   "Dopp",  "NC1",  "NC2",  "NC3",
                                                 "SF",    "Slp",   "PosR1", "PosR2", "PosR3", "DifC1", "DifC2", "DifC3",
                                                 "SB1",   "CXBF",  "SB2",   "CXBF",  "SB3",   "CXBF"};
    for (int c = 0; c < 22; ++c)
        EXPECT_EQ(Text(0, c), headers[size_t(c)]) << c;
    for (int row = 1; row <= 20; ++row) {
        // Row numbers are right-aligned to width 4: row 3 is "   3" and row 12 is "  12".
        EXPECT_EQ(Text(row, 0), std::string(row < 10 ? "   " : "  ") + std::to_string(row));
        EXPECT_EQ(Cell(row, 0)->GetTextColour(), kBlack);
        for (int c = 1; c < 22; ++c)
            EXPECT_EQ(Text(row, c), "---") << row << "," << c;
    }
}

TEST_F(BeiDouTableTest, EachSignalFillsItsOwnColumns)
{
    Send(0, {Full()});
    // The azimuth of 40 shows doubled as "80". A zero residual and a zero diff show "0.00" and
    // "0.0", not dashes, because the channel is tracked.
    const std::array<std::string, 22> afterB1 = {"E  1", "133",  "-10", "80",  "-321", "77",   "---", "---",
                                                 "2",    "9",    "0.00", "---", "---", "0.0",  "---", "---",
                                                 "20.0", "  BF", "---",  "---", "---", "---"};
    for (int c = 0; c < 22; ++c)
        EXPECT_EQ(Text(1, c), afterB1[size_t(c)]) << c;

    // A B2 frame writes only the B2 columns, and the B1 values set before stay as they were.
    Send(1, {Full(0, -250)});
    EXPECT_EQ(Text(1, 6), "77");
    EXPECT_EQ(Text(1, 11), "0.00");
    EXPECT_EQ(Text(1, 14), "-2.5");
    EXPECT_EQ(Text(1, 18), "20.0");
    EXPECT_EQ(Text(1, 19), "  BF");
    EXPECT_EQ(Text(1, 13), "0.0"); // B1 stays as it was
    EXPECT_EQ(Text(1, 12), "---");

    Send(2, {Full(1500)});
    EXPECT_EQ(Text(1, 12), "1.50");
    EXPECT_EQ(Text(1, 7), "77");
    EXPECT_EQ(Text(1, 10), "0.00");

    // A channel idle in B3 only: its B3 columns go back to dashes, CH follows B1 alone.
    Send(2, {SBeiDou{}});
    // An idle B3 record clears the B3 columns to dashes, while the B1-derived SV and CH cells keep
    // their values.
    for (int c : {7, 12, 15, 20, 21})
        EXPECT_EQ(Text(1, c), "---") << c;
    EXPECT_EQ(Text(1, 1), "133");
    EXPECT_EQ(Text(1, 0), "E  1");
}

TEST_F(BeiDouTableTest, SvHasNoFrequencyChannelForm)
{
    SBeiDou five;
    five.sv = 5;
    Send(0, {Full(), five});
    // sv 133 and sv 5 both show as plain numbers, with the small one padded to two characters.
    EXPECT_EQ(Text(1, 1), "133");
    EXPECT_EQ(Text(2, 1), " 5");
}

TEST_F(BeiDouTableTest, ChannelColourFromTheB1RecordAndMask)
{
    std::vector<SBeiDou> recs(20);
    for (auto& r : recs) {
        r.sv = 3;
        r.track = 0x06;
    }
    // Row 1 is idle but has its mask bit, and it is shown black.
    recs[0].sv = 0; // idle with its mask bit: black
    // Row 3 gets track 0x02 with no mask bit, so blue. Row 4 is tracked with no mask bit, so cyan.
    recs[2].track = 0x02;
    // Row 20 from bit 19; bit 20 belongs to no row.
    Send(0, recs, (1u << 0) | (1u << 1) | (1u << 19));
    EXPECT_EQ(Cell(1, 0)->GetTextColour(), kBlack);
    EXPECT_EQ(Cell(2, 0)->GetTextColour(), kGreen);
    EXPECT_EQ(Cell(3, 0)->GetTextColour(), kBlue);
    EXPECT_EQ(Cell(4, 0)->GetTextColour(), kCyan);
    EXPECT_EQ(Cell(20, 0)->GetTextColour(), kGreen);
    // Bit 20 belongs to no row, so row 20 loses its mask bit and falls back to cyan.
    Send(0, recs, 1u << 20);
    EXPECT_EQ(Cell(20, 0)->GetTextColour(), kCyan);
    // The other signals' masks and flags never colour the CH column.
    Send(1, recs, 0x000FFFFF);
    EXPECT_EQ(Cell(20, 0)->GetTextColour(), kCyan);
}

TEST_F(BeiDouTableTest, AColourOnlyChangeInvalidatesExactlyThatCell)
{
    SBeiDou r;
    r.sv = 4;
    r.track = 0x06;
    r.elevation = 10;
    Send(0, {r});
    Send(0, {r});
    EXPECT_TRUE(view.invalidated.empty());
    // Mask bit 0 turns row 1 from cyan to green without changing any text, and only that CH cell
    // is reported.
    Send(0, {r}, 1);
    ASSERT_EQ(view.invalidated.size(), 1u);
    EXPECT_EQ(view.invalidated[0], Cell(1, 0)->GetRect());
}

TEST_F(BeiDouTableTest, LayoutBordersAndTotalSize)
{
    // 965 is the last right edge of 945 plus 20, and 460 is row 20's bottom of 440 plus 20.
    EXPECT_EQ(CDrawBeiDouChanBase::GetTotalSize(), (SIZE{965, 460}));
    EXPECT_EQ(Cell(20, 5)->GetBorderBits(), 4);
    EXPECT_EQ(Cell(20, 21)->GetBorderBits(), 12);
    EXPECT_EQ(Cell(3, 21)->GetBorderBits(), 8);
    EXPECT_EQ(Cell(0, 0)->GetBorderBits(), 7);
    EXPECT_EQ(Cell(20, 21)->GetRect(), (RECT{900, 420, 945, 440}));
    EXPECT_EQ(Cell(1, 17)->GetAlign(), TA_LEFT);
    EXPECT_EQ(Cell(1, 16)->GetAlign(), TA_RIGHT);
    // ColumnBuffer gives the signal a column reads from: 1 for column 6 (B2), 2 for column 21 (B3)
    // and 0 for column 17 (B1).
    EXPECT_EQ(CDrawBeiDouChanBase::ColumnBuffer(6), 1);
    EXPECT_EQ(CDrawBeiDouChanBase::ColumnBuffer(21), 2);
    EXPECT_EQ(CDrawBeiDouChanBase::ColumnBuffer(17), 0);
}

} // namespace
