#pragma once
// What every cell family shares: its list of live cells (which owns them), the grid and box layouts
// scaled once from the measured cell font, the channel-table cell and the labelled box with their
// drawing.
#include "elements/DrawingElement.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

// A family's cells in creation order (the update and drawing order). Cells add themselves when
// built and leave when deleted, except while DestroyAll deletes them all.
template <class Cell>
class TCellList {
public:
    void Add(Cell* cell) { m_cells.push_back(cell); }
    void Remove(Cell* cell)
    {
        if (m_destroying)
            return;
        for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
            if (*it == cell) {
                m_cells.erase(it);
                return;
            }
    }
    int GetSize() const { return int(m_cells.size()); }
    // Null outside the list.
    Cell* GetAt(int i) const { return i >= 0 && i < GetSize() ? m_cells[std::size_t(i)] : nullptr; }

    void UpdateAll(IDrawWindow* view) const
    {
        const int n = GetSize();
        for (int i = 0; i < n; ++i)
            if (Cell* cell = GetAt(i); cell && cell->Update())
                cell->Invalidate(view);
    }
    void DrawAll(CDrawDevice& dc, const RECT& clip) const
    {
        const int n = GetSize();
        for (int i = 0; i < n; ++i)
            if (Cell* cell = GetAt(i); cell && cell->Intersects(clip))
                cell->Draw(dc);
    }
    void DestroyAll()
    {
        m_destroying = true;
        for (std::size_t i = 0; i < m_cells.size(); ++i)
            delete m_cells[i];
        m_cells.clear();
        m_destroying = false;
    }

private:
    std::vector<Cell*> m_cells;
    bool m_destroying = false;
};

// A table of rows and columns with a 20-unit margin. Design values are for a font whose "WXBF"
// measures 41 by 16; ScaleLayout rescales them once per run.
class CGridLayout {
public:
    // `blockEnds`: rows under which a line is drawn besides the last. `extraWidth`: what every cell
    // reaches into the next column (the total size leaves it to the margin).
    CGridLayout(std::initializer_list<int> widths, int rowHeight, int rows, std::initializer_list<int> blockEnds,
                int extraWidth = 0);

    void ScaleLayout();
    bool IsScaled() const { return m_scaled; }
    // Design values back, unscaled (tests).
    void ResetLayout();

    int Columns() const { return int(m_widths.size()); }
    int Rows() const { return m_rows; }
    int Width(int column) const;
    int RowHeight() const { return m_rowHeight; }
    // Row 0 and below sit at the top; a column outside the table is 0 wide at the right end.
    RECT CellRect(int row, int column) const;
    // 1 top, 2 left, 4 bottom, 8 right.
    int BorderBits(int row, int column) const;
    SIZE GetTotalSize() const;

private:
    std::vector<int> m_designWidths;
    std::vector<int> m_widths;
    int m_designRowHeight;
    int m_rowHeight;
    int m_rows;
    std::vector<int> m_blockEnds;
    int m_extraWidth;
    bool m_scaled = false;
};

// The statics of a family over its own list and its layout (`Family::Layout()`).
template <class Family>
class TCellFamily {
public:
    static TCellList<Family>& List()
    {
        static TCellList<Family> list;
        return list;
    }
    static void ScaleLayout() { Family::Layout().ScaleLayout(); }
    static SIZE GetTotalSize() { return Family::Layout().GetTotalSize(); }
    static void UpdateAll(IDrawWindow* view) { List().UpdateAll(view); }
    static void DrawAll(CDrawDevice& dc, const RECT& clip) { List().DrawAll(dc, clip); }
    static void DestroyAll() { List().DestroyAll(); }
    // Scales the layout, then builds cells 0 to count - 1 in order, each placed by its index.
    static void CreatePlaced(int count)
    {
        ScaleLayout();
        for (int i = 0; i < count; ++i)
            (new Family)->SetPosition(i); // the family list owns it
    }
};

// The lines of border bits 1 top, 2 left, 4 bottom, 8 right (all four: one rectangle) in black.
void DrawBorderBits(IDrawSurface& s, const RECT& r, int bits);
// A row of framed boxes with a 5-unit margin, box n right of box n - 1. Design values as CGridLayout's,
// scaled the same way once per run.
class CBoxLayout {
public:
    CBoxLayout(std::initializer_list<int> widths, int height);

    void ScaleLayout();
    bool IsScaled() const { return m_scaled; }
    void ResetLayout();

    int Boxes() const { return int(m_widths.size()); }
    int Width(int box) const;
    int Height() const { return m_height; }
    // A box outside the row is 0 wide at the right end (or at the left margin when negative).
    RECT BoxRect(int box) const;
    SIZE GetTotalSize() const;

private:
    std::vector<int> m_designWidths;
    std::vector<int> m_widths;
    int m_designHeight;
    int m_height;
    bool m_scaled = false;
};

// The paint's first step in the families that keep their texts: a cell not refreshed since its last
// paint (not fresh) updates first, and a paint that covers only part of a changed cell asks for the
// whole cell. The cell is fresh no more afterwards.
template <class Cell>
void RefreshForPaint(Cell& cell, BOOL& fresh, CDrawDevice& dc)
{
    if (!fresh) {
        // A paint that covers only part of the cell would leave the rest showing the old text.
        if (cell.Update() && dc.GetWindow() && !RectContains(dc.GetClipBox(), cell.GetRect()))
            cell.Invalidate(dc.GetWindow());
    }
    fresh = FALSE;
}

// A framed box of three labelled values (top, middle, bottom line): labels at the left, values at
// the right, all in the box's text colour.
class CDrawBoxCell : public CDrawingElement {
public:
    static constexpr int kLines = 3;

    void Draw(CDrawDevice& dc) override;
    // Recomputes the values from the decoders' current messages; TRUE when a value or the colour
    // changed.
    virtual BOOL Update() { return FALSE; }

    const std::string& GetValue(int line) const { return m_values[Line(line)]; }
    const std::string& GetLabel(int line) const { return m_labels[Line(line)]; }
    BOOL IsFresh() const { return m_fresh; }
    COLORREF GetTextColour() const { return m_textColour; }

protected:
    // Stores the values and colour (and marks the box fresh); TRUE when any differs from the stored.
    BOOL StoreValues(std::string top, std::string middle, std::string bottom, COLORREF colour = 0);
    void SetLabels(const char* top, const char* middle, const char* bottom);

    std::string m_values[kLines];
    std::string m_labels[kLines];
    BOOL m_fresh = FALSE;
    COLORREF m_textColour = 0;

private:
    static std::size_t Line(int line) { return std::size_t(line < 0 ? 0 : line >= kLines ? kLines - 1 : line); }
};

// A channel-table cell: its text, row (0 the header, -1 unplaced), the fresh flag that spares a
// paint right after an update from formatting again, alignment, border lines and text colour.
class CDrawChanCell : public CDrawingElement {
public:
    void Serialize(CArchive& ar) override;
    void Draw(CDrawDevice& dc) override;
    // Reformats from the decoder's current message; TRUE when text or colour changed.
    virtual BOOL Update() { return FALSE; }

    const std::string& GetText() const { return m_text; }
    int GetRow() const { return m_row; }
    BOOL IsFresh() const { return m_fresh; }
    UINT GetAlign() const { return m_align; }
    int GetBorderBits() const { return m_borderBits; }
    COLORREF GetTextColour() const { return m_textColour; }

protected:
    // Stores the text (and marks the cell fresh); TRUE when it differs from the stored one.
    BOOL StoreText(std::string text);
    // The same for a text and its colour.
    BOOL StoreText(std::string text, COLORREF colour);
    // The header text for row 0 (no change reported), `value()` for a valid record, else "---".
    template <class F>
    BOOL UpdateColumn(const char* header, bool valid, F&& value)
    {
        if (m_row < 1) {
            m_text = header;
            m_fresh = TRUE;
            return FALSE;
        }
        return StoreText(valid ? value() : std::string("---"));
    }
    void Place(const CGridLayout& layout, int row, int column);

    std::string m_text;
    int m_row = -1;
    BOOL m_fresh = FALSE;
    UINT m_align = TA_CENTER;
    int m_borderBits = 0;
    COLORREF m_textColour = 0;
};

// A column of a family: built with a row it places itself in that column; CreateColumn makes the
// family's rows, row 0 first. Built without a row (as by a loader) it is unplaced.
template <class Self, class Family, int Column, UINT Align = TA_RIGHT>
class TCellColumn : public Family {
public:
    static constexpr int kColumn = Column;

    TCellColumn() = default;
    explicit TCellColumn(int row)
    {
        this->SetPosition(row, Column);
        this->m_align = Align;
    }
    static void CreateColumn()
    {
        for (int row = 0; row < Family::kRows; ++row)
            new Self(row); // the family list owns it
    }
};

// A column whose text the family formats by column number (`Family::UpdateAt`).
template <class Self, class Family, int Column, UINT Align = TA_RIGHT>
class TTableColumn : public TCellColumn<Self, Family, Column, Align> {
public:
    using TCellColumn<Self, Family, Column, Align>::TCellColumn;
    BOOL Update() override { return this->UpdateAt(Column); }
};
