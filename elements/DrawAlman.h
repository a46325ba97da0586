#pragma once
// The almanac table: 32 GPS satellites in three side-by-side blocks of twelve rows under a header
// row, five sub-columns each (status, elevation, azimuth, Doppler, upload count), a cell for the
// ionospheric parameters' validity and a green marker on the satellite the latest message 98 names.
// One class serves all 39 cells, told apart by index.
#include "elements/CellFamily.h"

#include <array>
#include <string>

class CDrawAlman : public CDrawingElement, public TCellFamily<CDrawAlman> {
public:
    static constexpr int kSubColumns = 5;
    static constexpr int kIonoIndex = 33;

    CDrawAlman();
    ~CDrawAlman() override;

    void Serialize(CArchive& ar) override;
    void Draw(CDrawDevice& dc) override;
    // TRUE when a text or the marker changed (never for the headers and cells 32, 34, 35).
    virtual BOOL Update();

    // -3 to -1 headers of blocks 2 to 0, 0-31 satellites 1-32, 32-35 the cells under satellite 32.
    void SetPosition(int index);
    int GetIndex() const { return m_index; }
    const std::string& GetText(int subColumn) const { return m_texts[std::size_t(subColumn)]; }
    BOOL HasMarker() const { return m_marker; }
    BOOL IsFresh() const { return m_fresh; }
    int GetBorderBits() const { return m_borderBits; }

    // Scales the sub-columns and the row height once; the cell width is their sum.
    static void ScaleLayout();
    static SIZE GetTotalSize();
    static CGridLayout& Layout();
    static int CellWidth();
    // Satellites, the extra cells, then the headers.
    static void CreateAll();
    // The shared marker pen and brush, null while no cell exists.
    static const SPen* MarkerPen();
    static const SBrush* MarkerBrush();

private:
    std::array<std::string, kSubColumns> m_texts;
    BOOL m_marker = FALSE;
    BOOL m_fresh = FALSE;
    int m_index = -1;
    int m_borderBits = 0;
};
