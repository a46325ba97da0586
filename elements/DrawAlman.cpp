/*
 * Lays out, creates, updates and draws the almanac table's cells, which are all instances of one
 * class told apart by index. CreateAll scales the shared grid once and then builds each cell; the
 * constructor adds the cell to the family list, and SetPosition turns its index into a block, a
 * row and border bits. Update reads the latest message 98 into the cell's texts and marker, and
 * Draw brings a stale cell up to date before painting it. A live-cell count ties the shared marker
 * pen and brush to the first cell built and the last one deleted.
 */
#include "elements/DrawAlman.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgLayouts.h"
#include "platform/Format.h"

#include <cstring>
#include <memory>

namespace {

// Rows per block; the grid holds these plus one header row.
constexpr int kBlockRows = 12;

int theLiveCells = 0;
std::unique_ptr<SPen> theMarkerPen;
std::unique_ptr<SBrush> theMarkerBrush;

} // namespace

CGridLayout& CDrawAlman::Layout()
{
    // Five sub-column widths make up one cell, so at design size a cell is 100+30+30+50+50 = 260
    // wide; there are no block ends because each cell draws its own border bits.
    static CGridLayout layout({100, 30, 30, 50, 50}, 20, 1 + kBlockRows, {});
    return layout;
}

int CDrawAlman::CellWidth()
{
    int width = 0;
    for (int i = 0; i < kSubColumns; ++i)
        width += Layout().Width(i);
    return width;
}

void CDrawAlman::ScaleLayout() { Layout().ScaleLayout(); }

// Three cells side by side and thirteen rows, each with a 20-unit margin on both sides.
SIZE CDrawAlman::GetTotalSize() { return {3 * CellWidth() + 40, (1 + kBlockRows) * Layout().RowHeight() + 40}; }

const SPen* CDrawAlman::MarkerPen() { return theMarkerPen.get(); }
const SBrush* CDrawAlman::MarkerBrush() { return theMarkerBrush.get(); }

CDrawAlman::CDrawAlman()
{
    // The first cell built creates the shared marker tools, and the destructor frees them with the
    // last one.
    if (theLiveCells == 0) {
        theMarkerPen = std::make_unique<SPen>(SPen{PS_SOLID, 1, RGB(0, 255, 0)});
        theMarkerBrush = std::make_unique<SBrush>(SBrush{false, RGB(0, 255, 0)});
    }
    ++theLiveCells;
    List().Add(this);
}

CDrawAlman::~CDrawAlman()
{
    List().Remove(this);
    if (--theLiveCells == 0) {
        theMarkerPen.reset();
        theMarkerBrush.reset();
    }
}

void CDrawAlman::CreateAll()
{
    ScaleLayout();
    // Indices 0-35 fill three blocks of twelve rows, and -1 to -3 are the block headers, which sit
    // in row 0.
    for (int index = 0; index <= 35; ++index)
        (new CDrawAlman)->SetPosition(index); // the family list owns it
    for (int index = -1; index >= -3; --index)
        (new CDrawAlman)->SetPosition(index);
}

void CDrawAlman::SetPosition(int index)
{
    m_index = index;
    m_borderBits = 2;
    int block = 0;
    int row = 0;
    // A header closes the top and bottom (1|4) of its block; -1 gives block 0 and -3 gives block
    // 2.
    if (index < 0) {
        block = -1 - index;
        m_borderBits |= 5;
    } else {
        block = index / kBlockRows;
        row = index % kBlockRows + 1;
        if (row == 1)
            m_borderBits |= 1;
        if (row == kBlockRows)
            m_borderBits |= 4;
    }
    // The third block also draws its right edge (8), since bit 2 is already set; for index 30,
    // block is 2, row is 7, bits are 10 and x is 20 + 2 * CellWidth.
    if (block == 2)
        m_borderBits |= 10;
    const int x = 20 + block * CellWidth();
    const int y = 20 + row * Layout().RowHeight();
    m_rect = {x, y, x + CellWidth(), y + Layout().RowHeight()};
}

BOOL CDrawAlman::Update()
{
    m_fresh = TRUE;
    // Headers get fixed labels and never report a change.
    if (m_index < 0) {
        m_texts = {"SV STATUS", "ELV", "AZI", "DOPP", "UpCnt"};
        return FALSE;
    }
    const BYTE* msg = theDataObjectBinaryMsg98.Data();
    // The iono cell fills only its first text.
    if (m_index == kIonoIndex) {
        std::string text = Format("IONO: %s", layout::msg98::IonoValid(msg) != 0 ? "Valid" : "Invalid");
        const BOOL changed = text != m_texts[0];
        m_texts[0] = std::move(text);
        return changed;
    }
    // Other cells past the satellite table keep empty texts and draw only their borders.
    if (m_index >= SAlmanacSvEntry::kTableSize)
        return FALSE;

    const char* status = theDataObjectBinaryMsg98.GetSvStatusText(m_index);
    std::array<std::string, kSubColumns> texts;
    texts[0] = Format("%2d, %s", m_index + 1, status);
    // A satellite that the message has no data for shows dashes in all four value sub-columns.
    if (std::strstr(status, "NoInfo") != nullptr || std::strstr(status, "NoSuch") != nullptr) {
        texts[1] = texts[2] = texts[3] = texts[4] = "---";
    } else {
        const SAlmanacSvEntry e(theDataObjectBinaryMsg98.GetSvEntry(m_index));
        texts[1] = Format("%d", int(e.Elevation()));
        texts[2] = Format("%d", 2 * int(e.Azimuth()));
        texts[3] = Format("%d", e.IsEmpty() ? 0 : int(e.Doppler()));
        texts[4] = Format("%d", int(e.UpdateCount()));
    }
    // The message counts satellites from 1, so the cell with index 4 is marked when the message
    // names 5.
    const BOOL marker = layout::msg98::SvNumber(msg) == m_index + 1;
    const BOOL changed = texts != m_texts || marker != m_marker;
    m_texts = std::move(texts);
    m_marker = marker;
    return changed;
}

void CDrawAlman::Draw(CDrawDevice& dc)
{
    // Same steps as RefreshForPaint, using this class's own fresh flag and rectangle.
    if (!m_fresh) {
        // As the channel cells: a paint of part of the cell would leave the rest showing old texts.
        if (Update() && dc.GetWindow() && !RectContains(dc.GetClipBox(), m_rect))
            Invalidate(dc.GetWindow());
    }
    m_fresh = FALSE;
    IDrawSurface* s = dc.Surface();
    if (!s)
        return;
    const RECT& r = m_rect;
    s->SelectStockBrush(NULL_BRUSH);
    DrawBorderBits(*s, r, m_borderBits);
    const int ymid = (r.top + r.bottom) / 2;
    if (m_marker && theMarkerPen && theMarkerBrush) {
        const SBrush oldBrush = s->SelectBrush(*theMarkerBrush);
        const SPen oldPen = s->SelectPen(*theMarkerPen);
        // An 8-by-8 square at the left edge, vertically centred, with the status text starting
        // right of it at left + 14.
        s->Rectangle(r.left + 2, ymid - 4, r.left + 10, ymid + 4);
        s->SelectBrush(oldBrush);
        s->SelectPen(oldPen);
    }
    // Text is centred on the height of "V".
    const int y = ymid - s->GetTextExtent("V").cy / 2;
    s->SetBkMode(TRANSPARENT);
    s->SetTextColor(RGB(0, 0, 0));
    // Negative header indices pass both tests, so a header draws all five labels.
    if (m_index < SAlmanacSvEntry::kTableSize || m_index == kIonoIndex) {
        s->SetTextAlign(TA_LEFT | TA_TOP);
        s->TextOut(r.left + 14, y, m_texts[0]);
    }
    if (m_index < SAlmanacSvEntry::kTableSize) {
        s->SetTextAlign(TA_RIGHT);
        // Each value is right-aligned 3 units inside its sub-column's right edge; at design size
        // sub-column 1 ends at left + 100 + 30.
        int x = r.left + Layout().Width(0);
        for (int i = 1; i < kSubColumns; ++i) {
            x += Layout().Width(i);
            s->TextOut(x - 3, y, m_texts[std::size_t(i)]);
        }
    }
}

void CDrawAlman::Serialize(CArchive& ar)
{
    CDrawingElement::Serialize(ar);
    // Only the index is added to the base element's data.
    ar.SerializeWord(m_index);
}
