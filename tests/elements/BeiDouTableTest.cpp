// The BeiDou channel table over message-39 frames of the three signals built here.
#include "CellsFixture.h"

#include "decode/BinaryDecoders.h"
#include "elements/DrawBeiDouChan.h"

#include <array>
#include <string>

namespace {

using namespace cellstest;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 127, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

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
    CPayload p(39);
    p.U32(4, (DWORD(type) << 28) | (mask & 0x0FFFFFFFu));
    for (size_t i = 0; i < recs.size() && i < 20; ++i) {
        const size_t o = 8 + 20 * i;
        const SBeiDou& r = recs[i];
        p.U8(o, BYTE(r.sv)).U8(o + 1, BYTE(r.track)).U8(o + 2, BYTE(r.lock)).S8(o + 3, std::int8_t(r.elevation));
        p.U8(o + 4, BYTE(r.azimuth)).U8(o + 5, BYTE(r.subframe)).U8(o + 6, BYTE(r.slip)).U16(o + 8, WORD(r.amp));
        p.S16(o + 10, std::int16_t(r.diff)).S16(o + 12, std::int16_t(r.doppler)).S16(o + 14, std::int16_t(r.nco));
        p.S16(o + 16, std::int16_t(r.residual));
    }
    return p.Frame();
}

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
    static CDrawBeiDouChanBase* Cell(int row, int column) { return CDrawBeiDouChanBase::List().GetAt(column * 21 + row); }
    static std::string Text(int row, int column) { return Cell(row, column)->GetText(); }
    void Update()
    {
        view.invalidated.clear();
        CDrawBeiDouChanBase::UpdateAll(&view);
    }
    void Send(int type, const std::vector<SBeiDou>& recs, DWORD mask = 0)
    {
        Feed(Msg39(type, recs, mask));
        Update();
    }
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
        EXPECT_EQ(Text(row, 0), std::string(row < 10 ? "   " : "  ") + std::to_string(row));
        EXPECT_EQ(Cell(row, 0)->GetTextColour(), kBlack);
        for (int c = 1; c < 22; ++c)
            EXPECT_EQ(Text(row, c), "---") << row << "," << c;
    }
}

TEST_F(BeiDouTableTest, EachSignalFillsItsOwnColumns)
{
    Send(0, {Full()});
    const std::array<std::string, 22> afterB1 = {"E  1", "133",  "-10", "80",  "-321", "77",   "---", "---",
                                                 "2",    "9",    "0.00", "---", "---", "0.0",  "---", "---",
                                                 "20.0", "  BF", "---",  "---", "---", "---"};
    for (int c = 0; c < 22; ++c)
        EXPECT_EQ(Text(1, c), afterB1[size_t(c)]) << c;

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
    recs[0].sv = 0; // idle with its mask bit: black
    recs[2].track = 0x02;
    // Row 20 from bit 19; bit 20 belongs to no row.
    Send(0, recs, (1u << 0) | (1u << 1) | (1u << 19));
    EXPECT_EQ(Cell(1, 0)->GetTextColour(), kBlack);
    EXPECT_EQ(Cell(2, 0)->GetTextColour(), kGreen);
    EXPECT_EQ(Cell(3, 0)->GetTextColour(), kBlue);
    EXPECT_EQ(Cell(4, 0)->GetTextColour(), kCyan);
    EXPECT_EQ(Cell(20, 0)->GetTextColour(), kGreen);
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
    Send(0, {r}, 1);
    ASSERT_EQ(view.invalidated.size(), 1u);
    EXPECT_EQ(view.invalidated[0], Cell(1, 0)->GetRect());
}

TEST_F(BeiDouTableTest, LayoutBordersAndTotalSize)
{
    EXPECT_EQ(CDrawBeiDouChanBase::GetTotalSize(), (SIZE{965, 460}));
    EXPECT_EQ(Cell(20, 5)->GetBorderBits(), 4);
    EXPECT_EQ(Cell(20, 21)->GetBorderBits(), 12);
    EXPECT_EQ(Cell(3, 21)->GetBorderBits(), 8);
    EXPECT_EQ(Cell(0, 0)->GetBorderBits(), 7);
    EXPECT_EQ(Cell(20, 21)->GetRect(), (RECT{900, 420, 945, 440}));
    EXPECT_EQ(Cell(1, 17)->GetAlign(), TA_LEFT);
    EXPECT_EQ(Cell(1, 16)->GetAlign(), TA_RIGHT);
    EXPECT_EQ(CDrawBeiDouChanBase::ColumnBuffer(6), 1);
    EXPECT_EQ(CDrawBeiDouChanBase::ColumnBuffer(21), 2);
    EXPECT_EQ(CDrawBeiDouChanBase::ColumnBuffer(17), 0);
}

} // namespace
