/*
 * Places, tracks and paints the numbered debug lines, one full-width cell per line. Update only
 * compares the decoder's stamp for the line with the one last seen and marks the cell fresh. Draw
 * then passes that flag to RefreshForPaint and reads the current text, cut to the cell's width by
 * FitWidth.
 */
#include "elements/DrawDebug.h"

CGridLayout& CDrawDebug::Layout()
{
    static CGridLayout layout({1200}, 18, kLines, {});
    return layout;
}

CDrawDebug::CDrawDebug() { List().Add(this); }

CDrawDebug::~CDrawDebug() { List().Remove(this); }

void CDrawDebug::SetPosition(int i)
{
    m_line = i;
    m_rect = Layout().CellRect(i, 0);
}

void CDrawDebug::CreateAll() { CreatePlaced(kLines); }

BOOL CDrawDebug::Update()
{
    const CDataObjectDebug::SLineStamp now = theDataObjectDebug.GetLineStamp(m_line);
    // Any difference in the stamp counts as a change, so the same text sent again still triggers a
    // redraw.
    const BOOL changed = now == m_seen ? FALSE : TRUE;
    m_seen = now;
    m_fresh = TRUE;
    return changed;
}

void CDrawDebug::Serialize(CArchive& ar)
{
    CDrawingElement::Serialize(ar);
    ar.SerializeWord(m_line);
}

void CDrawDebug::Draw(CDrawDevice& dc)
{
    RefreshForPaint(*this, m_fresh, dc);
    IDrawSurface* s = dc.Surface();
    if (!s)
        return;
    const SIZE v = s->GetTextExtent("V");
    s->SetBkMode(TRANSPARENT);
    s->SetTextColor(RGB(0, 0, 0));
    s->SetTextAlign(TA_LEFT | TA_TOP);
    const RECT& r = m_rect;
    const int x = r.left + 2;
    // The text is centred vertically using the height of "V" and starts 2 units in from the cell's
    // left edge.
    s->TextOut(x, (r.top + r.bottom) / 2 - v.cy / 2, FitWidth(*s, theDataObjectDebug.GetLineText(m_line), r.right - x));
}

// Only the cell is invalidated when a line changes, so a longer text must not reach past it: its
// tail would outlive a shorter text that replaces it.
std::string_view CDrawDebug::FitWidth(IDrawSurface& s, std::string_view text, int width)
{
    if (s.GetTextExtent(text).cx <= width)
        return text;
    std::size_t fits = 0;
    std::size_t over = text.size();
    // A binary search that keeps `fits` within the width and `over` beyond it; `over` starts at
    // the full length, which was just shown not to fit. For 10 characters where 6 fit, fits/over
    // go 0/10, 5/10, 5/7, 6/7, and the loop stops with 6.
    while (over - fits > 1) {
        const std::size_t mid = fits + (over - fits) / 2;
        if (s.GetTextExtent(text.substr(0, mid)).cx <= width)
            fits = mid;
        else
            over = mid;
    }
    return text.substr(0, fits);
}
