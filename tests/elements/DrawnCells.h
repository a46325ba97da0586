#pragma once
// Checks a whole table as the recording surface saw it against cells written out by hand: each
// cell's text, rectangle, alignment, colour and border lines, and the bytes it is stored in.
#include "elements/DrawingElement.h"
#include "platform/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace drawncells {

using EOp = platform::CRecordingSurface::EOp;
using SOp = platform::CRecordingSurface::SOp;

// One channel-table cell as the user should see it.
struct SCell {
    std::string text;
    RECT rect;
    UINT align;
    COLORREF colour;
    int borders; // 1 top, 2 left, 4 bottom, 8 right
};

// A stroke of the cell's frame: a line from (left, top) to (right, bottom), or the whole rectangle.
struct SStroke {
    EOp op;
    RECT rc;
};

inline bool operator==(const SStroke& a, const SStroke& b) { return a.op == b.op && a.rc == b.rc; }

inline void PrintTo(const SStroke& s, std::ostream* os)
{
    *os << (s.op == EOp::Rectangle ? "rect(" : "line(") << s.rc.left << "," << s.rc.top << " " << s.rc.right << ","
        << s.rc.bottom << ")";
}

// The frame the border bits call for: the top edge, the left edge, the line one unit above the
// bottom edge, the line one unit left of the right edge, in that order; all four are one rectangle.
inline std::vector<SStroke> Frame(const RECT& r, int bits)
{
    if ((bits & 0xF) == 0xF)
        return {{EOp::Rectangle, r}};
    std::vector<SStroke> strokes;
    if (bits & 1)
        strokes.push_back({EOp::Line, {r.left, r.top, r.right, r.top}});
    if (bits & 2)
        strokes.push_back({EOp::Line, {r.left, r.top, r.left, r.bottom}});
    if (bits & 4)
        strokes.push_back({EOp::Line, {r.left, r.bottom - 1, r.right, r.bottom - 1}});
    if (bits & 8)
        strokes.push_back({EOp::Line, {r.right - 1, r.top, r.right - 1, r.bottom}});
    return strokes;
}

inline std::vector<SStroke> Strokes(const std::vector<SOp>& ops)
{
    std::vector<SStroke> strokes;
    for (const SOp& op : ops)
        if (op.op == EOp::Line || op.op == EOp::Rectangle)
            strokes.push_back({op.op, op.rc});
    return strokes;
}

// The recording of a channel table's DrawAll cut into its cells: each cell draws its frame, then
// its one text.
inline std::vector<std::vector<SOp>> PerCell(const std::vector<SOp>& ops)
{
    std::vector<std::vector<SOp>> cells(1);
    for (const SOp& op : ops) {
        cells.back().push_back(op);
        if (op.op == EOp::Text)
            cells.emplace_back();
    }
    cells.pop_back(); // after the last text
    return cells;
}

// What a cell stores: its rectangle as four little-endian 32-bit integers, its name (empty: a zero
// length byte), then `word` as a little-endian 16-bit integer.
inline std::vector<BYTE> Stored(const RECT& r, unsigned word)
{
    std::vector<BYTE> b;
    for (std::int32_t v : {r.left, r.top, r.right, r.bottom})
        for (int i = 0; i < 4; ++i)
            b.push_back(BYTE(std::uint32_t(v) >> (8 * i)));
    b.push_back(0);
    b.push_back(BYTE(word & 0xFF));
    b.push_back(BYTE((word >> 8) & 0xFF));
    return b;
}

// Every cell of a channel table (the list in its order) against `expected` (the same order), and
// the recording of its DrawAll: text at 3 units inside the edge it is aligned to and 2 below the
// top, in the cell's colour, over a transparent background, after the frame.
template <class Cell, class Name>
void ExpectTable(const std::vector<Cell*>& cells, const std::vector<SCell>& expected,
                 const platform::CRecordingSurface& drawn, Name&& name)
{
    ASSERT_EQ(cells.size(), expected.size());
    const auto chunks = PerCell(drawn.Ops());
    ASSERT_EQ(chunks.size(), expected.size()) << "one text per cell";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(name(i));
        const Cell& cell = *cells[i];
        const SCell& want = expected[i];
        EXPECT_EQ(cell.GetText(), want.text);
        EXPECT_EQ(cell.GetRect(), want.rect);
        EXPECT_EQ(cell.GetAlign(), want.align);
        EXPECT_EQ(cell.GetTextColour(), want.colour);
        EXPECT_EQ(cell.GetBorderBits(), want.borders);

        const SOp& text = chunks[i].back();
        EXPECT_EQ(text.text, want.text);
        const int x = (want.align & TA_RIGHT) ? want.rect.right - 3 : want.rect.left + 3;
        EXPECT_EQ(text.rc.left, x);
        EXPECT_EQ(text.rc.top, want.rect.top + 2);
        EXPECT_EQ(text.align, want.align);
        EXPECT_EQ(text.color, want.colour);
        EXPECT_EQ(text.bkMode, TRANSPARENT);
        EXPECT_EQ(Strokes(chunks[i]), Frame(want.rect, want.borders));
    }
}

} // namespace drawncells
