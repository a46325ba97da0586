#pragma once
// What every cell family shares: its list of live cells (which owns them), the grid layout scaled
// once from the measured cell font, and the channel-table cell with its drawing.
#include "elements/DrawingElement.h"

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
};

// The lines of border bits 1 top, 2 left, 4 bottom, 8 right (all four: one rectangle) in black.
void DrawBorderBits(IDrawSurface& s, const RECT& r, int bits);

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
