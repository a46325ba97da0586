// The GPS L2 (message 100) and L2C (message 59) tables: row-indexed cells that find their record at
// each update, created in an order that is not column order.
#include "CellsFixture.h"

#include "decode/BinaryDecoders.h"
#include "elements/DrawChanL2.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using namespace cellstest;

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
    p.U8(o + 1, BYTE(r.prn)).U8(o + 2, BYTE(r.lock2)).U8(o + 3, BYTE(r.lock1p));
    p.U16(o + 4, WORD(r.amp2)).U16(o + 6, WORD(r.amp1p));
    p.S16(o + 8, std::int16_t(r.f8)).S16(o + 10, std::int16_t(r.f10)).S16(o + 12, std::int16_t(r.f12));
    p.S16(o + 14, std::int16_t(r.f14)).S16(o + 16, std::int16_t(r.f16)).S16(o + 18, std::int16_t(r.f18));
}

streambuilder::Bytes Msg100(const std::vector<SL2>& recs, bool inMm = false)
{
    CPayload p(100);
    p.U8(0, inMm ? 0x10 : 0);
    for (size_t i = 0; i < recs.size() && i < 12; ++i)
        PutL2(p, 20 + 20 * i, recs[i]);
    return p.Frame();
}

// The L2C record has the same offsets for what the table reads (lock at 2, amplitude at 4).
streambuilder::Bytes Msg59(const std::vector<SL2>& recs)
{
    CPayload p(59);
    for (size_t i = 0; i < recs.size() && i < 12; ++i)
        PutL2(p, 16 + 20 * i, recs[i]);
    return p.Frame();
}

template <class Family>
class RowTableTest : public CellsTest {
protected:
    void TearDown() override
    {
        Family::DestroyAll();
        Family::Layout().ResetLayout();
        CellsTest::TearDown();
    }
    // `order`: the columns in creation order.
    void Create(void (*create)(), std::vector<int> order)
    {
        Family::Layout().ResetLayout();
        create();
        m_order = std::move(order);
    }
    Family* Cell(int row, int column) const
    {
        const auto at = std::find(m_order.begin(), m_order.end(), column) - m_order.begin();
        return Family::List().GetAt(int(at) * 13 + row);
    }
    std::string Text(int row, int column) const { return Cell(row, column)->GetText(); }
    void Update()
    {
        view.invalidated.clear();
        Family::UpdateAll(&view);
    }
    bool Invalidated(int row, int column) const
    {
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
    ASSERT_EQ(CDrawChanL2Base::List().GetSize(), 12 * 13);
    // The list runs in creation order: the fourth column created is the NCO column.
    EXPECT_EQ(CDrawChanL2Base::List().GetAt(3 * 13)->GetText(), "L2NCO");
    EXPECT_NE(dynamic_cast<CDrawNCOL2*>(CDrawChanL2Base::List().GetAt(3 * 13)), nullptr);
    const std::array<const char*, 12> headers = {" CH",   "SV",    "P2-P1", "P2-C1", "C1-L1", "P2-L1",
                                                 "L2-L1", "L2NCO", "S1",    "L1CX",  "S2",    "L2CX"};
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(Text(0, c), headers[size_t(c)]) << c;
    for (int row = 1; row <= 12; ++row) {
        EXPECT_EQ(Text(row, 0), (row < 10 ? " " : "") + std::to_string(row));
        EXPECT_EQ(Cell(row, 0)->GetTextColour(), kBlack);
        for (int c = 1; c < 12; ++c)
            EXPECT_EQ(Text(row, c), "---") << row << "," << c;
    }
    EXPECT_EQ(CDrawChanL2Base::GetTotalSize(), (SIZE{690, 300}));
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
    const std::array<std::string, 8> expected = {" 1", " 5", "-12.3", "2.5", "12.340", "0.4", "-2.5", "-300"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(Text(1, c), expected[size_t(c)]) << c;
    EXPECT_EQ(Cell(1, 0)->GetTextColour(), kBlue);
    EXPECT_EQ(Text(2, 0), " 2");
    EXPECT_EQ(Cell(2, 0)->GetTextColour(), kBlack);
    for (int c = 1; c < 12; ++c)
        EXPECT_EQ(Text(2, c), "---") << c;

    Send({r, idle}, /*inMm=*/true);
    EXPECT_EQ(Text(0, 4), "PRes2");
    EXPECT_EQ(Text(0, 5), "DiffC2");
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
    b.f8 = 0; // "0.000" and "0.00": changes too
    SL2 idle;
    Send({a, b, idle});
    Send({a, b, idle});
    EXPECT_TRUE(view.invalidated.empty());
    Send({a, b, idle}, /*inMm=*/true);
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
    const std::array<std::string, 7> expected = {" 2", "17", "12.340", "0.070", "1.000", "-0.050", "-300"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(Text(2, c), expected[size_t(c)]) << c;
    EXPECT_EQ(Cell(2, 0)->GetTextColour(), kBlue);
    EXPECT_EQ(Cell(1, 0)->GetTextColour(), kBlack);
    EXPECT_EQ(Text(1, 8), "---");

    // A PRN appearing recolours the CH cell with the same text.
    r.prn = 0;
    Send({SL2{}, r});
    EXPECT_TRUE(Invalidated(2, 0));
    EXPECT_EQ(Cell(2, 0)->GetTextColour(), kBlack);
}

} // namespace
