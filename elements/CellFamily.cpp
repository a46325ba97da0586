/*
 * Lays out a grid of channel cells and a row of labelled boxes in device units scaled to the cell
 * font, then stores and draws their text. CGridLayout and CBoxLayout keep their design widths and
 * heights apart from the scaled copies. ScaleLayout therefore scales only once, and ResetLayout
 * returns to the design values for a fresh scale. CDrawChanCell takes its rectangle and border
 * bits from a CGridLayout through Place. Both cell kinds mark themselves fresh on every store and
 * report whether anything changed, and their Draw methods pass that flag to RefreshForPaint before
 * painting.
 */
#include "elements/CellFamily.h"

#include <algorithm>
#include <utility>

CGridLayout::CGridLayout(std::initializer_list<int> widths, int rowHeight, int rows,
                         std::initializer_list<int> blockEnds, int extraWidth)
    : m_designWidths(widths), m_widths(widths), m_designRowHeight(rowHeight), m_rowHeight(rowHeight), m_rows(rows),
      m_blockEnds(blockEnds), m_extraWidth(extraWidth)
{
}

namespace {

// Rescales design widths and a height by the cell font's "WXBF" against 41 by 16; false when there
// is nothing to measure with yet (the values stay as they are, to be scaled next time).
bool ScaleDesignValues(std::vector<int>& widths, int& height)
{
    CDrawDevice dc(nullptr, FALSE);
    if (!dc.Surface())
        return false;
    const SIZE size = dc.Surface()->GetTextExtent("WXBF");
    // Widths scale by the font width against 41, in sixteenths: a "WXBF" extent of 82 gives xs =
    // 32, so a design width of 50 becomes (50 * 32 + 8) >> 4 = 100, where the +8 rounds.
    const int xs = (16 * size.cx) / 41;
    for (int& w : widths)
        w = (w * xs + 8) >> 4;
    // The height scales by cy / 16 with rounding; cy 20 turns a height of 16 into 20.
    height = (height * size.cy + 8) >> 4;
    return true;
}

} // namespace

void CGridLayout::ScaleLayout()
{
    if (!m_scaled)
        m_scaled = ScaleDesignValues(m_widths, m_rowHeight);
}

void CGridLayout::ResetLayout()
{
    m_widths = m_designWidths;
    m_rowHeight = m_designRowHeight;
    m_scaled = false;
}

int CGridLayout::Width(int column) const
{
    return column >= 0 && column < Columns() ? m_widths[std::size_t(column)] : 0;
}

RECT CGridLayout::CellRect(int row, int column) const
{
    int x0 = 20;
    for (int c = 0; c < column && c < Columns(); ++c)
        x0 += m_widths[std::size_t(c)];
    // There is a 20-unit margin at top and left, and a negative row is placed as row 0; a column
    // past the end sums all widths and gets width 0.
    const int y0 = 20 + std::max(row, 0) * m_rowHeight;
    // m_extraWidth widens each cell to the right beyond its column width.
    return {x0, y0, x0 + Width(column) + m_extraWidth, y0 + m_rowHeight};
}

int CGridLayout::BorderBits(int row, int column) const
{
    int bits = 0;
    // The bits are 1 top, 2 left, 4 bottom and 8 right, as DrawBorderBits draws them; row 0 gets
    // both a top and a bottom line.
    if (row == 0)
        bits |= 5;
    if (column == 0)
        bits |= 2;
    // A listed block end closes its block with a bottom line, as the last row does.
    if (row == m_rows - 1 || std::find(m_blockEnds.begin(), m_blockEnds.end(), row) != m_blockEnds.end())
        bits |= 4;
    if (column == Columns() - 1)
        bits |= 8;
    return bits;
}

SIZE CGridLayout::GetTotalSize() const
{
    // The 20-unit margin counts on both sides, in width and in height.
    int width = 40;
    for (int w : m_widths)
        width += w;
    return {width, 40 + m_rows * m_rowHeight};
}

// ---- box layout ------------------------------------------------------------------------------------

CBoxLayout::CBoxLayout(std::initializer_list<int> widths, int height)
    : m_designWidths(widths), m_widths(widths), m_designHeight(height), m_height(height)
{
}

void CBoxLayout::ScaleLayout()
{
    if (!m_scaled)
        m_scaled = ScaleDesignValues(m_widths, m_height);
}

void CBoxLayout::ResetLayout()
{
    m_widths = m_designWidths;
    m_height = m_designHeight;
    m_scaled = false;
}

int CBoxLayout::Width(int box) const { return box >= 0 && box < Boxes() ? m_widths[std::size_t(box)] : 0; }

RECT CBoxLayout::BoxRect(int box) const
{
    // Boxes sit 5 units in from the left and top, and the total size adds 5 on the other sides.
    int x = 5;
    for (int b = 0; b < box && b < Boxes(); ++b)
        x += m_widths[std::size_t(b)];
    return {x, 5, x + Width(box), 5 + m_height};
}

SIZE CBoxLayout::GetTotalSize() const
{
    int width = 10;
    for (int w : m_widths)
        width += w;
    return {width, m_height + 10};
}

// ---- labelled box ----------------------------------------------------------------------------------

BOOL CDrawBoxCell::StoreValues(std::string top, std::string middle, std::string bottom, COLORREF colour)
{
    m_fresh = TRUE;
    // Every store marks the cell fresh; the return reports only whether a text or the colour
    // differs.
    const BOOL changed =
        top != m_values[0] || middle != m_values[1] || bottom != m_values[2] || colour != m_textColour ? TRUE : FALSE;
    m_values[0] = std::move(top);
    m_values[1] = std::move(middle);
    m_values[2] = std::move(bottom);
    m_textColour = colour;
    return changed;
}

void CDrawBoxCell::SetLabels(const char* top, const char* middle, const char* bottom)
{
    m_labels[0] = top;
    m_labels[1] = middle;
    m_labels[2] = bottom;
}

void CDrawBoxCell::Draw(CDrawDevice& dc)
{
    RefreshForPaint(*this, m_fresh, dc);
    IDrawSurface* s = dc.Surface();
    if (!s)
        return;
    const RECT& r = m_rect;
    s->SelectStockBrush(NULL_BRUSH);
    s->SelectStockPen(BLACK_PEN);
    s->Rectangle(r.left, r.top, r.right, r.bottom);
    s->SetBkMode(TRANSPARENT);
    const COLORREF old = s->SetTextColor(m_textColour);
    const int cy = s->GetTextExtent("V").cy;
    // The top line sits three quarters of a line height below the top, the middle line is centred,
    // and the bottom line is bottom-aligned the same distance above the bottom. Example: cy 16 in
    // a box from 0 to 80 gives 12, 32 and 68.
    const int q = (3 * cy) / 4;
    const int ys[kLines] = {r.top + q, (r.top + r.bottom - cy) / 2, r.bottom - q};
    for (int line = 0; line < kLines; ++line) {
        const UINT vertical = line == kLines - 1 ? TA_BOTTOM : TA_TOP;
        s->SetTextAlign(TA_LEFT | vertical);
        s->TextOut(r.left + 6, ys[line], m_labels[line]);
        s->SetTextAlign(TA_RIGHT | vertical);
        s->TextOut(r.right - 6, ys[line], m_values[line]);
    }
    s->SetTextColor(old);
}

// ---- channel cell ----------------------------------------------------------------------------------

void CDrawChanCell::Place(const CGridLayout& layout, int row, int column)
{
    m_rect = layout.CellRect(row, column);
    m_borderBits = layout.BorderBits(row, column);
}

BOOL CDrawChanCell::StoreText(std::string text)
{
    m_fresh = TRUE;
    if (text == m_text)
        return FALSE;
    m_text = std::move(text);
    return TRUE;
}

BOOL CDrawChanCell::StoreText(std::string text, COLORREF colour)
{
    const BOOL colourChanged = colour != m_textColour;
    m_textColour = colour;
    // StoreText runs first, so the text and fresh flag are always updated; a colour change only
    // adds to the result.
    return StoreText(std::move(text)) || colourChanged;
}

void DrawBorderBits(IDrawSurface& s, const RECT& r, int bits)
{
    // When all four sides are set, they are drawn as one rectangle.
    if ((bits & 0xF) == 0xF) {
        s.SelectStockPen(BLACK_PEN);
        s.Rectangle(r.left, r.top, r.right, r.bottom);
        return;
    }
    if (bits == 0)
        return;
    s.SelectStockPen(BLACK_PEN);
    if (bits & 1) {
        s.MoveTo(r.left, r.top);
        s.LineTo(r.right, r.top);
    }
    if (bits & 2) {
        s.MoveTo(r.left, r.top);
        s.LineTo(r.left, r.bottom);
    }
    if (bits & 4) {
        // Bottom and right lines sit one unit inside, on the cell's last row and column.
        s.MoveTo(r.left, r.bottom - 1);
        s.LineTo(r.right, r.bottom - 1);
    }
    if (bits & 8) {
        s.MoveTo(r.right - 1, r.top);
        s.LineTo(r.right - 1, r.bottom);
    }
}

void CDrawChanCell::Serialize(CArchive& ar)
{
    CDrawingElement::Serialize(ar);
    // The row follows the base element's data in the archive.
    ar.SerializeWord(m_row);
}

void CDrawChanCell::Draw(CDrawDevice& dc)
{
    RefreshForPaint(*this, m_fresh, dc);
    IDrawSurface* s = dc.Surface();
    if (!s)
        return;
    s->SelectStockBrush(NULL_BRUSH);
    const RECT& r = m_rect;
    DrawBorderBits(*s, r, m_borderBits);
    s->SetBkMode(TRANSPARENT);
    const COLORREF old = s->SetTextColor(m_textColour);
    s->SetTextAlign(m_align);
    // Text is inset 3 units from the aligned side and 2 below the top.
    const int x = (m_align & TA_RIGHT) ? r.right - 3 : r.left + 3;
    s->TextOut(x, r.top + 2, m_text);
    s->SetTextColor(old);
}
