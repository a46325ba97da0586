// The GLONASS (message 69) and Galileo (message 49) channel tables over frames built here: one set
// of cases for both, where they differ a case of each.
#include "CellsFixture.h"
#include "DrawnCells.h"

#include "decode/BinaryDecoders.h"
#include "elements/DrawGnssChan.h"

#include <array>
#include <string>

namespace {

using namespace cellstest;
using Op = platform::CRecordingSurface::EOp;

// Checks the GLONASS and Galileo channel tables through one typed suite, where SGlonass and
// SGalileo supply each family's message id, table builder, headers and expected cell edges.
// GnssTableTest builds the table in SetUp and destroys it in TearDown. Send packs SGnss records
// into a frame with GnssFrame, feeds it and runs UpdateAll on the view. The tests then read cell
// texts, colours, alignment, borders, stored bytes and invalidated rectangles. Each family's list
// holds sixteen columns of thirteen cells (a header and twelve channel rows), created column by
// column; the last test builds both tables outside the fixture.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 127, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// One SGloChanRecord (the Galileo record has the same layout).
struct SGnss {
    // GnssFrame narrows each field to its byte or 16-bit slot, so out-of-range values wrap rather
    // than fail.
    int sv = 0;
    int track = 0;
    int lock1 = 0;
    int lock2 = 0;
    int elevation = 0;
    int azimuth = 0;
    int subframe = 0;
    int slip = 0;
    int amp1 = 0;
    int amp2 = 0;
    int diff = 0;
    int doppler = 0;
    int nco1 = 0;
    int nco2 = 0;
    int res1 = 0;
    int res2 = 0;
};

// Records for rows 1.. in order; `used` the used-channel mask.
streambuilder::Bytes GnssFrame(WORD id, const std::vector<SGnss>& recs, WORD used = 0)
{
    // The used mask sits at payload offset 4, and records follow from offset 8, 24 bytes apiece,
    // so record 2 begins at 8 + 48 = 56.
    CPayload p(id);
    p.U16(4, used);
    // Only twelve records fit the table; any beyond the twelfth are dropped without notice.
    for (size_t i = 0; i < recs.size() && i < 12; ++i) {
        const size_t o = 8 + 24 * i;
        const SGnss& r = recs[i];
        p.U8(o, BYTE(r.sv)).U8(o + 1, BYTE(r.track)).U8(o + 2, BYTE(r.lock1)).U8(o + 3, BYTE(r.lock2));
        // Elevation is written signed, so -12 goes in as one byte and reads back as -12.
        p.S8(o + 4, std::int8_t(r.elevation)).U8(o + 5, BYTE(r.azimuth)).U8(o + 6, BYTE(r.subframe));
        p.U8(o + 7, BYTE(r.slip)).U16(o + 8, WORD(r.amp1)).U16(o + 10, WORD(r.amp2));
        // The last six fields are signed 16-bit values at record offsets 12 to 22; the two
        // amplitudes before them are unsigned, which lets 65535 reach the SNR column.
        p.S16(o + 12, std::int16_t(r.diff)).S16(o + 14, std::int16_t(r.doppler)).S16(o + 16, std::int16_t(r.nco1));
        p.S16(o + 18, std::int16_t(r.nco2)).S16(o + 20, std::int16_t(r.res1)).S16(o + 22, std::int16_t(r.res2));
    }
    return p.Frame();
}

// kLeft and kRight: each column's cell edges at the design layout (widths summed from 20 by hand;
// a GLONASS cell reaches 4 units past its column).
struct SGlonass {
    using Family = CDrawGLOChanBase;
    using SvColumn = CDrawGLOSV;
    static constexpr WORD kId = 69;
    static void Create() { CreateGlonassTable(); }
    static constexpr std::array<const char*, 16> kHeaders = {
        " CH", "SV", "ELV", "AZI", "Dopp", "NC1", "NC2", "SF", "Slp", "PosR1", "PosR2", "DifC1", "SN1", "L1CX", "SN2", "L2CX"};
    static constexpr std::array<int, 16> kLeft = {20,  60,  90,  130, 170, 225, 280, 335,
                                                  365, 395, 465, 535, 605, 665, 705, 765};
    // Column 15 ends at 809, which is kTotal.cx 825 less the 20-unit margin plus kExtra 4; the
    // geometry test checks that sum.
    static constexpr std::array<int, 16> kRight = {64,  94,  134, 174, 229, 284, 339, 369,
                                                   399, 469, 539, 609, 669, 709, 769, 809};
    // 300 high: thirteen rows of 20 plus a 20-unit margin above and below.
    static constexpr SIZE kTotal{825, 300};
    // How far each cell's right edge passes its column; the geometry test adds it to the expected
    // right edges.
    static constexpr int kExtra = 4;
};

// The Galileo counterpart of SGlonass, whose cells end exactly where the next column starts, so
// kExtra is 0 and each kRight equals the next kLeft.
struct SGalileo {
    using Family = CDrawGALChanBase;
    using SvColumn = CDrawGALSV;
    static constexpr WORD kId = 49;
    static void Create() { CreateGalileoTable(); }
    static constexpr std::array<const char*, 16> kHeaders = {
        " CH", "SV", "ELV", "AZI", "Dopp", "NC5", "NC1", "SF", "Slp", "PosR1", "PosR2", "DifC1", "SE5", "E5CX", "SN1", "E1CX"};
    static constexpr std::array<int, 16> kLeft = {20,  60,  90,  130, 170, 225, 280, 335,
                                                  365, 395, 465, 535, 605, 665, 710, 770};
    static constexpr std::array<int, 16> kRight = {60,  90,  130, 170, 225, 280, 335, 365,
                                                   395, 465, 535, 605, 665, 710, 770, 815};
    static constexpr SIZE kTotal{835, 300};
    static constexpr int kExtra = 0;
};

// A frame whose fields all differ, within a record and between records: rows 1, 2, 3 and 12 track
// satellites, row 4 is idle (SV 0) over non-zero fields, rows 5-11 are zero. Used: rows 1, 4, 12.
constexpr WORD kFixedUsed = 0x0809;

// Rows 5-11 stay value-initialised, and SV 0 leaves them idle; bit n-1 of kFixedUsed marks row n,
// so 0x0809 sets bits 0, 3 and 11.
std::vector<SGnss> FixedRecords()
{
    std::vector<SGnss> recs(12);
    //         sv    track lock1 lock2 elv azi  SF slp amp1  amp2   diff    dopp    nco1   nco2  res1   res2
    recs[0] = {0x85, 0x16, 0x43, 0x80, 35, 100, 3, 17, 1954, 6176, -456, -1500, 321, -7, -1234, 2718};
    recs[1] = {7, 0x06, 0x0C, 0x42, -12, 45, 5, 9, 195, 19531, 789, 2500, -88, 144, 567, -3141};
    // Row 3 carries the extremes of each width: slip 255, amplitude 65535, Doppler -32768 and NCO1
    // 32767.
    recs[2] = {24, 0x02, 0x01, 0x02, 0, 179, 1, 255, 1, 65535, 3, -32768, 32767, 1000, -40, 9999};
    // Row 4's fields are non-zero, but SV 0 still gives dashes in every data column and a black CH
    // cell despite its used bit.
    recs[3] = {0, 0x16, 0x43, 0x80, -30, 77, 2, 4, 1954, 195, 111, 222, 333, 444, 555, 666};
    recs[11] = {0x8D, 0x01, 0x40, 0x85, 88, 0, 4, 6, 0, 2, -32768, 32767, -1, -2, 32767, -32768};
    return recs;
}

// What rows 1-12 of that frame show, columns 0-15, and the colour of their CH cell. Status letters:
// 0x16 'A', 0x06 with a negative elevation 'E', 0x02 'U', 0x01 'T'; SNR 10 log10(amplitude x 4096 /
// 80000); lock letters of 0x43 "CX", 0x80 "N", 0x0C "BF" in the last two places, 0x42 "X" second.
std::array<std::string, 16> FixedRow(int row)
{
    // Azimuth bytes show doubled (100 gives 200, 179 gives 358); PosR columns divide by 1000 and
    // DifC1 by 100, so -1234 gives -1.23 and -456 gives -4.6.
    switch (row) {
    case 1:
        // SN1 20.0 comes from amplitude 1954: 1954 x 4096 / 80000 is about 100, and 10 log10 of
        // that is 20.0.
        return {"A  1",  "k-3",  "35",   "200",  "-1500", "321",  "-7",   "3",
                "17",    "-1.23", "2.72", "-4.6", "20.0",  "CX  ", "25.0", "N   "};
    case 2:
        return {"E  2", " 7",    "-12",   "90",  "2500", "-88",  "144",  "5",
                "9",    "0.57",  "-3.14", "7.9", "10.0", "  BF", "30.0", " X  "};
    case 3:
        return {"U  3", "24",    "0",     "358", "-32768", "32767", "1000", "1",
                "255",  "-0.04", "10.00", "0.0", "0.0",    "C   ",  "35.3", " C  "};
    case 12:
        return {"T 12", "k 5",   "88",     "0",      "32767", "-1",   "-2",   "4",
                "6",    "32.77", "-32.77", "-327.7", "0.0",   " P  ", "-9.9", "C B "};
    // An idle row shows its number right-aligned in four characters, e.g. "   5" or "  11", and
    // dashes in every other column.
    default: {
        std::array<std::string, 16> idle;
        idle.fill("---");
        idle[0] = (row < 10 ? "   " : "  ") + std::to_string(row);
        return idle;
    }
    }
}

// Green for the used rows 1 and 12, cyan for row 2's status 0x06 and blue for row 3's 0x02; idle
// row 4 stays black although its used bit is set.
COLORREF FixedChannelColour(int row)
{
    switch (row) {
    case 1: return kGreen;
    case 2: return kCyan;
    case 3: return kBlue;
    case 12: return kGreen;
    default: return kBlack; // idle, used bit or not
    }
}

// A typed fixture in which T selects the family, so every test below runs once per table over
// freshly built cells.
template <class T>
class GnssTableTest : public CellsTest {
protected:
    using Family = typename T::Family;

    // Resets the family's shared layout before building, so each test scales it anew instead of
    // inheriting the previous test's widths.
    void SetUp() override
    {
        CellsTest::SetUp();
        Family::Layout().ResetLayout();
        T::Create();
    }
    // Destroys every cell before the base teardown, so the static list is empty for the next test,
    // and undoes any rescaling a test made.
    void TearDown() override
    {
        Family::DestroyAll();
        Family::Layout().ResetLayout();
        CellsTest::TearDown();
    }
    // Column-major lookup: row 3 of column 5 is entry 5 x 13 + 3 = 68.
    static Family* Cell(int row, int column) { return Family::List().GetAt(column * 13 + row); }
    static std::string Text(int row, int column) { return Cell(row, column)->GetText(); }
    // Clearing first leaves in view.invalidated only what this pass invalidated.
    void Update()
    {
        view.invalidated.clear();
        Family::UpdateAll(&view);
    }
    // Feeds through the decoders and then refreshes every cell, so results can be read as soon as
    // Send returns.
    void Send(const std::vector<SGnss>& recs, WORD used = 0)
    {
        Feed(GnssFrame(T::kId, recs, used));
        Update();
    }
};

using Families = ::testing::Types<SGlonass, SGalileo>;
TYPED_TEST_SUITE(GnssTableTest, Families);

// Draws the fixed frame once and compares every cell's text, rectangle, alignment, colour and
// borders against the tables above.
TYPED_TEST(GnssTableTest, EveryCellOfAFixedFrameAsDrawn)
{
    this->Send(FixedRecords(), kFixedUsed);

    std::vector<typename TypeParam::Family*> cells;
    std::vector<drawncells::SCell> expected;
    // Cells and expectations are pushed in the list's own column-major order, so the failure label
    // turns index i back into row i % 13 and column i / 13.
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 13; ++r) {
            cells.push_back(this->Cell(r, c));
            drawncells::SCell e;
            e.text = r == 0 ? TypeParam::kHeaders[size_t(c)] : FixedRow(r)[size_t(c)];
            e.rect = {TypeParam::kLeft[size_t(c)], 20 + 20 * r, TypeParam::kRight[size_t(c)], 40 + 20 * r};
            e.align = c == 13 || c == 15 ? TA_LEFT : TA_RIGHT;
            e.colour = c == 0 && r > 0 ? FixedChannelColour(r) : kBlack;
            // Header cells get 1 and 4 (top and bottom lines), column 0 gets 2 (left), the last
            // row 4 and the last column 8, so the top-left header has 7.
            e.borders = (r == 0 ? 5 : 0) | (c == 0 ? 2 : 0) | (r == 12 ? 4 : 0) | (c == 15 ? 8 : 0);
            expected.push_back(e);
        }

    platform::CRecordingSurface surface;
    // An odd starting colour shows whether drawing the coloured CH cells puts the surface's text
    // colour back.
    surface.SetTextColor(RGB(1, 2, 3));
    CDrawDevice dc(surface);
    // The clip box is far larger than the table, so every cell is drawn.
    TypeParam::Family::DrawAll(dc, {0, 0, 2000, 2000});
    drawncells::ExpectTable(cells, expected, surface, [](size_t i) {
        return "row " + std::to_string(i % 13) + ", column " + std::to_string(i / 13);
    });
    EXPECT_EQ(surface.TextColor(), RGB(1, 2, 3)) << "each cell gives the text colour back";
}

// A cell's archive holds only its rectangle and row; loading copies both but attaches no record.
TYPED_TEST(GnssTableTest, EveryCellStoresItsRectangleAndRowAndLoadsThemBack)
{
    this->Send(FixedRecords(), kFixedUsed);
    auto* loaded = new typename TypeParam::SvColumn; // as a loader makes it: unplaced; the list owns it
    ASSERT_EQ(loaded->GetRow(), -1);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 13; ++r) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
            const RECT rect{TypeParam::kLeft[size_t(c)], 20 + 20 * r, TypeParam::kRight[size_t(c)], 40 + 20 * r};
            CArchive out;
            this->Cell(r, c)->Serialize(out);
            EXPECT_EQ(out.Bytes(), drawncells::Stored(rect, unsigned(r)));
            // One loaded cell is reused across all 208 archives, so each load must overwrite the
            // previous row and rectangle.
            CArchive in(out.Bytes());
            loaded->Serialize(in);
            EXPECT_EQ(loaded->GetRow(), r);
            EXPECT_EQ(loaded->GetRect(), rect);
            EXPECT_TRUE(loaded->GetRecordRef().IsNull()) << "loading places nothing";
        }

    // Loaded over a placed cell: rectangle and row follow the archive, its record and text stay.
    auto* target = this->Cell(7, 2);
    // Kept so the check after the load can show that the record pointer did not move.
    const BYTE* record = target->GetRecordRef().GetRecord();
    CArchive out;
    this->Cell(3, 5)->Serialize(out);
    CArchive in(out.Bytes());
    target->Serialize(in);
    EXPECT_EQ(target->GetRow(), 3);
    EXPECT_EQ(target->GetRect(), (RECT{TypeParam::kLeft[5], 80, TypeParam::kRight[5], 100}));
    EXPECT_EQ(target->GetRecordRef().GetRecord(), record);
    EXPECT_EQ(target->GetRecordRef().GetValue(), 7);
    EXPECT_EQ(target->GetText(), "---");
}

// No frame is fed, so the decoders' buffers are zero and every channel row is idle.
TYPED_TEST(GnssTableTest, ZeroBufferShowsHeadersRowNumbersAndDashes)
{
    this->Update();
    // Sixteen columns of thirteen cells, 208 in all.
    ASSERT_EQ(TypeParam::Family::List().GetSize(), 16 * 13);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(this->Text(0, c), TypeParam::kHeaders[size_t(c)]) << c;
    for (int row = 1; row <= 12; ++row) {
        EXPECT_EQ(this->Text(row, 0), std::string(row < 10 ? "   " : "  ") + std::to_string(row));
        EXPECT_EQ(this->Cell(row, 0)->GetTextColour(), kBlack);
        for (int c = 1; c < 16; ++c)
            EXPECT_EQ(this->Text(row, c), "---") << row << "," << c;
    }
    // Headers never report a change: they got their texts in this first pass and none was invalidated.
    for (const RECT& rc : this->view.invalidated)
        EXPECT_GT(rc.top, 20 + 19);
}

// Under status 0x16 an elevation of -10 still reads 'A'; only 0x06 turns a negative elevation into
// 'E'.
TYPED_TEST(GnssTableTest, EveryColumnOfATrackedChannel)
{
    SGnss r;
    r.sv = 0x85;
    r.track = 0x16;
    r.lock1 = 0x43;
    r.lock2 = 0x80;
    r.elevation = -10;
    r.azimuth = 180;
    r.subframe = 4;
    r.slip = 200;
    r.amp1 = 1954;
    // Zero amplitude shows 0.0 in its SNR column.
    r.amp2 = 0;
    r.diff = 1234;
    r.doppler = -1500;
    r.nco1 = 321;
    r.nco2 = -7;
    r.res1 = -1234;
    // 1.505 m, shown rounded up as 1.51.
    r.res2 = 1505;
    this->Send({r});
    const std::array<std::string, 16> expected = {"A  1", "k-3",   "-10",  "360",  "-1500", "321", "-7",   "4",
                                                  "200",  "-1.23", "1.51", "12.3", "20.0",  "CX  ", "0.0", "N   "};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(this->Text(1, c), expected[size_t(c)]) << c;
    EXPECT_EQ(this->Cell(1, 13)->GetAlign(), TA_LEFT);
    // The header of a left-aligned column is left-aligned too.
    EXPECT_EQ(this->Cell(0, 15)->GetAlign(), TA_LEFT);
    EXPECT_EQ(this->Cell(1, 12)->GetAlign(), TA_RIGHT);
}

// With its top bit set, an SV byte shows 'k' and its low four bits less 8, so 0x85 gives 5 - 8 =
// -3 and 0x8D gives 13 - 8 = 5; below 0x80 it shows the number in two places.
TYPED_TEST(GnssTableTest, SvFormsAndScaling)
{
    struct SCase {
        int sv;
        const char* shown;
    };
    const SCase svs[] = {{0x85, "k-3"}, {0x8D, "k 5"}, {0x80, "k-8"}, {0x8F, "k 7"}, {7, " 7"}, {24, "24"}, {11, "11"}};
    std::vector<SGnss> recs;
    for (const SCase& c : svs) {
        SGnss r;
        r.sv = c.sv;
        r.diff = 35;   // 0.35 scaled by multiplying rounds up
        r.res1 = 250;
        r.azimuth = 45;
        recs.push_back(r);
    }
    // Negative scaling: -123 shows as -1.2.
    recs[1].diff = -123;
    this->Send(recs);
    for (size_t i = 0; i < std::size(svs); ++i)
        EXPECT_EQ(this->Text(int(i) + 1, 1), svs[i].shown) << i;
    EXPECT_EQ(this->Text(1, 11), "0.4");
    EXPECT_EQ(this->Text(2, 11), "-1.2");
    EXPECT_EQ(this->Text(1, 9), "0.25");
    // Azimuth 45 doubles to 90.
    EXPECT_EQ(this->Text(1, 3), "90");
}

// SV 0 beats everything, a used bit beats any status, then status 0x06 gives cyan, while the other
// statuses here (0x02 and 0x12) give blue.
TYPED_TEST(GnssTableTest, ChannelColourPrecedence)
{
    SGnss idle;                // SV 0 with its mask bit: black
    idle.track = 0x06;
    SGnss usedTracked{5, 0x06};
    SGnss usedOther{6, 0x02};
    SGnss tracked{7, 0x06};    // outside the mask: cyan
    SGnss other{8, 0x02};      // blue
    SGnss trackedNoBit2{9, 0x12};
    // Mask 0x0007 marks rows 1 to 3: the idle record and the two used ones.
    this->Send({idle, usedTracked, usedOther, tracked, other, trackedNoBit2}, 0x0007);
    EXPECT_EQ(this->Cell(1, 0)->GetTextColour(), kBlack);
    EXPECT_EQ(this->Cell(2, 0)->GetTextColour(), kGreen);
    EXPECT_EQ(this->Cell(3, 0)->GetTextColour(), kGreen);
    EXPECT_EQ(this->Cell(4, 0)->GetTextColour(), kCyan);
    EXPECT_EQ(this->Cell(5, 0)->GetTextColour(), kBlue);
    EXPECT_EQ(this->Cell(6, 0)->GetTextColour(), kBlue);
    EXPECT_EQ(this->Text(1, 0), "   1");
    // Colour belongs to the CH column alone, so the cyan row's data cells stay black.
    for (int c = 1; c < 16; ++c)
        EXPECT_EQ(this->Cell(4, c)->GetTextColour(), kBlack);
}

TYPED_TEST(GnssTableTest, AColourOnlyChangeInvalidatesExactlyThatCell)
{
    SGnss r{9, 0x06, 0, 0, 10};
    this->Send({r});
    EXPECT_EQ(this->Cell(1, 0)->GetTextColour(), kCyan);
    this->Send({r});
    // Resending identical data must leave nothing to repaint.
    EXPECT_TRUE(this->view.invalidated.empty());
    this->Send({r}, 0x0001); // same texts, now used
    ASSERT_EQ(this->view.invalidated.size(), 1u);
    // The single invalidated rectangle is the CH cell's own, which has turned green with the used
    // bit.
    EXPECT_EQ(this->view.invalidated[0], this->Cell(1, 0)->GetRect());
    EXPECT_EQ(this->Cell(1, 0)->GetTextColour(), kGreen);
}

// kExtra lets one test body check both families' design geometry and their doubled layout.
TYPED_TEST(GnssTableTest, GeometryBordersAndTotalSize)
{
    constexpr int extra = TypeParam::kExtra;
    EXPECT_EQ(TypeParam::Family::GetTotalSize(), TypeParam::kTotal);
    // Column 1 spans 60 to 90 in the design; GLONASS adds 4 to its right edge.
    EXPECT_EQ(this->Cell(1, 1)->GetRect(), (RECT{60, 40, 90 + extra, 60}));
    EXPECT_EQ(this->Cell(1, 2)->GetRect().left, 90);
    const RECT last = this->Cell(12, 15)->GetRect();
    EXPECT_EQ(last.right, TypeParam::kTotal.cx - 20 + extra);
    // The top-left header has 7 (top, left, bottom) and another header 5; the last row has 4, and
    // the last column adds 8 to make 12.
    EXPECT_EQ(this->Cell(0, 0)->GetBorderBits(), 7);
    EXPECT_EQ(this->Cell(0, 5)->GetBorderBits(), 5);
    EXPECT_EQ(this->Cell(12, 3)->GetBorderBits(), 4);
    EXPECT_EQ(this->Cell(12, 15)->GetBorderBits(), 12);
    EXPECT_EQ(this->Cell(5, 15)->GetBorderBits(), 8);

    // Column 15's right line: one unit inside the cell's right edge.
    platform::CRecordingSurface surface;
    CDrawDevice dc(surface);
    this->Cell(5, 15)->Draw(dc);
    ASSERT_FALSE(surface.Ops().empty());
    const auto& line = surface.Ops()[0];
    EXPECT_EQ(line.op, Op::Line);
    // The right line is drawn at right - 1: 825 - 20 + 4 - 1 = 808 for GLONASS and 835 - 20 - 1 =
    // 814 for Galileo.
    EXPECT_EQ(line.rc.left, TypeParam::kTotal.cx - 20 + extra - 1);

    // Doubling the measured font doubles the design layout.
    TypeParam::Family::DestroyAll();
    TypeParam::Family::Layout().ResetLayout();
    // 82 by 32 is twice the 41 by 16 the design assumes; the two 20-unit margins do not scale,
    // hence 2 x 825 - 40 for GLONASS.
    this->screenExtent = {82, 32};
    TypeParam::Create();
    EXPECT_EQ(TypeParam::Family::GetTotalSize(), (SIZE{2 * TypeParam::kTotal.cx - 40, 2 * TypeParam::kTotal.cy - 40}));
}

// Without the fixture, this test resets and destroys both families itself; their lists and layouts
// are static and would otherwise reach later tests, such as the 208-cell size check.
TEST(GnssTables, GlonassCellsOverlapTheNextColumnGalileoCellsShareNoPixel)
{
    CDrawGLOChanBase::Layout().ResetLayout();
    CDrawGALChanBase::Layout().ResetLayout();
    CreateGlonassTable();
    CreateGalileoTable();
    // Row 1 of column 1 ends at 94, past column 2's left edge at 90.
    EXPECT_EQ(CDrawGLOChanBase::List().GetAt(1 * 13 + 1)->GetRect(), (RECT{60, 40, 94, 60}));
    RECT overlap;
    EXPECT_TRUE(IntersectRect(&overlap, CDrawGLOChanBase::List().GetAt(13 + 1)->GetRect(),
                              CDrawGLOChanBase::List().GetAt(2 * 13 + 1)->GetRect()));
    // IntersectRect counts a shared edge as no overlap, so Galileo's right edges, each equal to
    // the next left edge, pass.
    for (int c = 0; c + 1 < 16; ++c)
        EXPECT_FALSE(IntersectRect(nullptr, CDrawGALChanBase::List().GetAt(c * 13 + 1)->GetRect(),
                                   CDrawGALChanBase::List().GetAt((c + 1) * 13 + 1)->GetRect()))
            << c;
    CDrawGLOChanBase::DestroyAll();
    CDrawGALChanBase::DestroyAll();
    CDrawGLOChanBase::Layout().ResetLayout();
    CDrawGALChanBase::Layout().ResetLayout();
}

} // namespace
