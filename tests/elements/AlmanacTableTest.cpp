// The almanac table over message-98 frames built here.
#include "CellsFixture.h"

#include "decode/BinaryDecoders.h"
#include "elements/DrawAlman.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using namespace cellstest;
using Op = platform::CRecordingSurface::EOp;

struct SAlm {
    int prn = 0; // 1-32; 0 = an empty record
    int status = 0;
    int flag = 0;
    int doppler = 0;
    int upload = 0;
    int elevation = 0;
    int azimuth = 0;
};

streambuilder::Bytes Msg98(const std::vector<SAlm>& recs, int marked, bool ionoValid)
{
    CPayload p(98);
    for (size_t i = 0; i < 8; ++i) {
        const size_t o = 8 * i;
        const SAlm r = i < recs.size() ? recs[i] : SAlm{};
        p.S16(o, std::int16_t(r.doppler)).U8(o + 2, BYTE(r.upload)).U8(o + 3, r.prn ? BYTE(r.prn - 1) : 0xFF);
        p.U8(o + 4, BYTE(r.status)).U8(o + 5, BYTE(r.flag)).S8(o + 6, std::int8_t(r.elevation));
        p.U8(o + 7, BYTE(r.azimuth));
    }
    p.U8(64, BYTE(marked)).U8(65, ionoValid ? 1 : 0);
    return p.Frame();
}

class AlmanacTableTest : public CellsTest {
protected:
    void SetUp() override
    {
        CellsTest::SetUp();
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
    void Send(const std::vector<SAlm>& recs, int marked = 0, bool iono = true)
    {
        Feed(Msg98(recs, marked, iono));
        view.invalidated.clear();
        CDrawAlman::UpdateAll(&view);
    }
    std::array<std::string, 5> Texts(int index)
    {
        std::array<std::string, 5> t;
        for (int i = 0; i < 5; ++i)
            t[size_t(i)] = Cell(index)->GetText(i);
        return t;
    }
};

using T5 = std::array<std::string, 5>;

TEST_F(AlmanacTableTest, HeadersStatusesAndValues)
{
    SAlm healthy{7, 2, 1, -1234, 3, -5, 100};
    SAlm plain{8, 1, 0, 55, 1, 45, 10};
    SAlm nosuch{9, 4};
    Send({healthy, plain, nosuch});
    ASSERT_EQ(CDrawAlman::List().GetSize(), 39);
    for (int h : {-1, -2, -3})
        EXPECT_EQ(Texts(h), (T5{"SV STATUS", "ELV", "AZI", "DOPP", "UpCnt"}));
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
    Send(sats, 3);
    EXPECT_TRUE(view.invalidated.empty());
    Send(sats, 4);
    ASSERT_EQ(view.invalidated.size(), 2u);
    EXPECT_EQ(view.invalidated[0], Cell(2)->GetRect());
    EXPECT_EQ(view.invalidated[1], Cell(3)->GetRect());
    EXPECT_FALSE(Cell(2)->HasMarker());
    EXPECT_TRUE(Cell(3)->HasMarker());
}

TEST_F(AlmanacTableTest, IonoChangeReportsAndTheEmptyCellsNeverDo)
{
    Send({}, 0, true);
    Send({}, 0, false);
    ASSERT_EQ(view.invalidated.size(), 1u);
    EXPECT_EQ(view.invalidated[0], Cell(33)->GetRect());
    EXPECT_EQ(Cell(33)->GetText(0), "IONO: Invalid");
    for (int i : {32, 34, 35, -1, -2, -3}) {
        EXPECT_FALSE(Cell(i)->Update()) << i;
        EXPECT_TRUE(Cell(i)->IsFresh()) << i;
    }
}

TEST_F(AlmanacTableTest, PlacesBordersAndTotalSize)
{
    EXPECT_EQ(CDrawAlman::GetTotalSize(), (SIZE{820, 300}));
    EXPECT_EQ(Cell(-1)->GetRect(), (RECT{20, 20, 280, 40}));
    EXPECT_EQ(Cell(-3)->GetRect(), (RECT{540, 20, 800, 40}));
    EXPECT_EQ(Cell(0)->GetRect(), (RECT{20, 40, 280, 60}));
    EXPECT_EQ(Cell(12)->GetRect(), (RECT{280, 40, 540, 60}));
    EXPECT_EQ(Cell(35)->GetRect(), (RECT{540, 260, 800, 280}));
    EXPECT_EQ(Cell(-1)->GetBorderBits(), 7);
    EXPECT_EQ(Cell(-3)->GetBorderBits(), 15);
    EXPECT_EQ(Cell(0)->GetBorderBits(), 3);
    EXPECT_EQ(Cell(11)->GetBorderBits(), 6);
    EXPECT_EQ(Cell(32)->GetBorderBits(), 10);
    EXPECT_EQ(Cell(34)->GetBorderBits(), 10);
    EXPECT_EQ(Cell(35)->GetBorderBits(), 14);
}

TEST_F(AlmanacTableTest, DrawsMarkerAndTexts)
{
    Send({{5, 2, 1, -7, 2, 30, 90}}, 5);
    platform::CRecordingSurface surface; // characters 8 wide, 16 high
    CDrawDevice dc(surface);
    Cell(4)->Draw(dc); // row 5 of block 0: (20, 120)-(280, 140)
    const auto& ops = surface.Ops();
    const auto marker = std::find_if(ops.begin(), ops.end(), [](const auto& op) { return op.op == Op::Rectangle; });
    ASSERT_NE(marker, ops.end());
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
    EXPECT_EQ(empty.Ops().size(), 3u);
}

TEST_F(AlmanacTableTest, MarkerPenAndBrushLiveWithTheCells)
{
    EXPECT_NE(CDrawAlman::MarkerPen(), nullptr);
    EXPECT_NE(CDrawAlman::MarkerBrush(), nullptr);
    CDrawAlman::DestroyAll();
    EXPECT_EQ(CDrawAlman::MarkerPen(), nullptr);
    EXPECT_EQ(CDrawAlman::MarkerBrush(), nullptr);
    CDrawAlman::CreateAll();
    delete CDrawAlman::List().GetAt(0); // leaves the list, the others keep the pen
    EXPECT_EQ(CDrawAlman::List().GetSize(), 38);
    EXPECT_NE(CDrawAlman::MarkerPen(), nullptr);
}

} // namespace
