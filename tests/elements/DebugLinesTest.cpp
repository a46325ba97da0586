// The forty debug lines over the debug decoder, drawn on the recording surface.
#include "CellsFixture.h"

#include "elements/DrawDebug.h"

#include <string>

namespace {

using namespace cellstest;
using Op = platform::CRecordingSurface::EOp;

// Fixture that builds the forty debug lines fresh for each test on top of CellsTest, whose SetUp
// installs the screen surface factory that CreateAll measures with. TearDown undoes the steps in
// reverse order.
class DebugLinesTest : public CellsTest {
protected:
    void SetUp() override
    {
        CellsTest::SetUp();
        // Resetting the layout before CreateAll makes the rectangles come from the current
        // screenExtent rather than a scale kept from an earlier test.
        CDrawDebug::Layout().ResetLayout();
        CDrawDebug::CreateAll();
    }
    void TearDown() override
    {
        // The lines go before the layout is reset and before the base restores the old screen
        // factory and resets the decoders.
        CDrawDebug::DestroyAll();
        CDrawDebug::Layout().ResetLayout();
        CellsTest::TearDown();
    }
    // Feeds raw text lines to the decoder manager and hides the base Feed, which takes framed
    // message bytes.
    void Feed(const std::string& line) { theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(line.data()), int(line.size())); }
    // The line numbers the last pass invalidated.
    std::vector<int> Update()
    {
        // Cleared first so that only this pass's invalidations are counted.
        view.invalidated.clear();
        CDrawDebug::UpdateAll(&view);
        std::vector<int> lines;
        // Each invalidated rectangle is mapped back to its line by comparing it with every line's
        // rectangle. A rectangle that matches no line is dropped, and the result keeps the order
        // of invalidation.
        for (const RECT& r : view.invalidated)
            for (int i = 0; i < CDrawDebug::List().GetSize(); ++i)
                if (CDrawDebug::List().GetAt(i)->GetRect() == r)
                    lines.push_back(i);
        return lines;
    }
    static std::vector<int> All()
    {
        std::vector<int> all;
        for (int i = 0; i < CDrawDebug::kLines; ++i)
            all.push_back(i);
        return all;
    }
};

TEST_F(DebugLinesTest, PlacedInFortyRowsAndScaledOnce)
{
    ASSERT_EQ(CDrawDebug::List().GetSize(), 40);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(CDrawDebug::List().GetAt(i)->GetLineIndex(), i);
        EXPECT_EQ(CDrawDebug::List().GetAt(i)->GetRect(), (RECT{20, 20 + 18 * i, 1220, 38 + 18 * i})) << i;
    }
    EXPECT_EQ(CDrawDebug::GetTotalSize(), (SIZE{1240, 760}));

    // A font twice as large doubles the layout, once per run.
    CDrawDebug::DestroyAll();
    CDrawDebug::Layout().ResetLayout();
    // The measure of "WXBF" doubles from 41x16 to 82x32, which doubles the line sizes but not the
    // 20 margins.
    screenExtent = {82, 32};
    CDrawDebug::CreateAll();
    EXPECT_EQ(CDrawDebug::GetTotalSize(), (SIZE{2440, 1480}));
    screenExtent = {41, 16};
    CDrawDebug::ScaleLayout();
    EXPECT_EQ(CDrawDebug::List().GetAt(1)->GetRect(), (RECT{20, 56, 2420, 92}));
}

TEST_F(DebugLinesTest, FirstPassAllThenOnlyTheLineWithANewCount)
{
    EXPECT_EQ(Update(), All()) << "the first pass after opening";
    EXPECT_TRUE(Update().empty());

    Feed("$RX,7,AGC low\r\n");
    EXPECT_EQ(Update(), std::vector<int>{7});
    Feed("$RX,7,AGC low\r\n");
    EXPECT_EQ(Update(), std::vector<int>{7}) << "the same text again is a new line";
    // Index 40 is past the last line (39), and "$RX,7" has no text field.
    Feed("$RX,40,x\r\n$RX,7\r\n");
    EXPECT_TRUE(Update().empty()) << "malformed lines change nothing";
}

TEST_F(DebugLinesTest, AReconnectIsSeenEvenWhenTheFirstCountMatches)
{
    Feed("$RX,3,before\r\n$RX,7,before\r\n");
    Update();
    // A reconnect resets the decoder quietly; line 7 then arrives once, count 1 as before.
    theDataObjectDebug.Reset();
    Feed("$RX,7,after\r\n");
    const std::vector<int> lines = Update();
    EXPECT_NE(std::find(lines.begin(), lines.end(), 7), lines.end()) << "line 7 redrawn with its new text";
    EXPECT_NE(std::find(lines.begin(), lines.end(), 3), lines.end()) << "line 3's count went back to 0";
    EXPECT_TRUE(Update().empty());
}

TEST_F(DebugLinesTest, DrawsTheDecodersTextCentredInItsLine)
{
    Feed("$RX,0,Tracking GPS 9\r\n$RX,39,last\r\n");
    Update();
    platform::CRecordingSurface surface(8, 16, {0, 0, 2000, 40}); // meets lines 0 and 1 only
    CDrawDevice dc(surface, &view);
    CDrawDebug::DrawAll(dc, dc.GetClipBox());
    std::vector<platform::CRecordingSurface::SOp> texts;
    for (const auto& op : surface.Ops())
        if (op.op == Op::Text)
            texts.push_back(op);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Tracking GPS 9");
    // The text starts 2 units inside the line's left edge at 20.
    EXPECT_EQ(texts[0].rc.left, 22);
    EXPECT_EQ(texts[0].rc.top, 21) << "(20 + 38) / 2 - 16 / 2";
    EXPECT_EQ(texts[0].color, RGB(0, 0, 0));
    EXPECT_EQ(texts[0].align, TA_LEFT | TA_TOP);
    EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
    EXPECT_EQ(texts[1].text, "") << "a line never sent shows the empty text";
    for (const auto& op : surface.Ops())
        EXPECT_TRUE(op.op == Op::Text) << "no frame or border";

    // A paint without an update refreshes first; one that covers only part of a changed line
    // has the whole line painted again.
    Feed("$RX,0,Tracking GPS 10\r\n");
    view.invalidated.clear();
    surface.SetClipBox({0, 0, 100, 30});
    surface.Clear();
    // Drawing a line whose text changed since the last update invalidates its whole rectangle and
    // leaves it not fresh, so the next paint redraws it entirely.
    CDrawDebug::List().GetAt(0)->Draw(dc);
    ASSERT_EQ(view.invalidated.size(), 1u);
    EXPECT_EQ(view.invalidated[0], CDrawDebug::List().GetAt(0)->GetRect());
    EXPECT_FALSE(CDrawDebug::List().GetAt(0)->IsFresh());
}

TEST_F(DebugLinesTest, ALineLongerThanItsCellIsCutAtTheCellsRightEdge)
{
    // Only the cell is invalidated when a line changes, so nothing may be drawn past it. At 8 pixels
    // a character, 149 characters fit between x = 22 and the cell's right edge at 1220.
    const RECT cell = CDrawDebug::List().GetAt(0)->GetRect();
    ASSERT_EQ(cell.right, 1220);
    struct Case {
        size_t sent;
        size_t drawn;
    };
    // At 8 per character from x = 22, 149 characters end at 1214, inside 1220; 150 would end at
    // 1222, so every longer text is cut to 149.
    for (const Case c : {Case{0, 0}, Case{148, 148}, Case{149, 149}, Case{150, 149}, Case{240, 149}}) {
        std::string text(c.sent, '.');
        if (!text.empty())
            text.front() = 'A';
        Feed("$RX,0," + text + "\r\n");
        ASSERT_EQ(theDataObjectDebug.GetLineText(0), text);
        Update();
        platform::CRecordingSurface surface(8, 16);
        CDrawDevice dc(surface, &view);
        CDrawDebug::List().GetAt(0)->Draw(dc);
        ASSERT_EQ(surface.Ops().size(), 1u) << c.sent;
        EXPECT_EQ(surface.Ops()[0].text, text.substr(0, c.drawn)) << c.sent;
    }

    // Characters of uneven width: the longest start that fits, never one that reaches past.
    Feed("$RX,0," + std::string(100, 'W') + std::string(100, 'i') + "\r\n");
    Update();
    platform::CRecordingSurface surface;
    surface.SetMeasure([](std::string_view t) {
        int cx = 0;
        for (char ch : t)
            cx += ch == 'W' ? 11 : 3;
        return SIZE{cx, 16};
    });
    CDrawDevice dc(surface, &view);
    CDrawDebug::List().GetAt(0)->Draw(dc);
    ASSERT_EQ(surface.Ops().size(), 1u);
    // The width available is 1220 - 22 = 1198. 100 'W' take 1100, and 32 'i' add 96 for 1196; a
    // 33rd would reach 1199.
    EXPECT_EQ(surface.Ops()[0].text, std::string(100, 'W') + std::string(32, 'i')) << "1100 + 32 * 3 <= 1198";
}

TEST_F(DebugLinesTest, SerializesTheLineIndexAsAWord)
{
    CArchive out;
    CDrawDebug::List().GetAt(15)->Serialize(out);
    // The rectangle takes 16 bytes, the empty name's length 1 and the line index 2, stored as a
    // little-endian word at bytes 17-18.
    ASSERT_EQ(out.Bytes().size(), 16u + 1u + 2u);
    EXPECT_EQ(out.Bytes()[17], 15);
    EXPECT_EQ(out.Bytes()[18], 0);

    CDrawDebug copy;
    CArchive in(out.Bytes());
    copy.Serialize(in);
    EXPECT_EQ(copy.GetLineIndex(), 15);
    EXPECT_EQ(copy.GetRect(), CDrawDebug::List().GetAt(15)->GetRect());
    // Ten bytes end inside the rectangle, so loading throws.
    CArchive shortOne(std::vector<BYTE>(out.Bytes().begin(), out.Bytes().begin() + 10));
    EXPECT_THROW(copy.Serialize(shortOne), CArchiveException);
}

} // namespace
