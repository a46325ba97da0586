#include "platform/qt/QtDrawSurface.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <cstdlib>
#include <utility>

namespace platform {

namespace {

constexpr const char* kCellFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kCellFontFamily = "Liberation Sans";
constexpr int kCellFontPixels = 14;

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QString FromBytes(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

} // namespace

QFont CellFont()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(kCellFontFile);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QString(kCellFontFamily) : families.front();
    }();
    QFont font(family);
    font.setPixelSize(kCellFontPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

CQtDrawSurface::CQtDrawSurface(QPainter& painter, const QRect& clip)
    : m_painter(&painter), m_clip(clip), m_font(CellFont())
{
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, false);
    m_painter->setFont(m_font);
}

CQtDrawSurface::CQtDrawSurface() : m_font(CellFont()) {}

CQtDrawSurface::~CQtDrawSurface() = default;

void CQtDrawSurface::Fill(int left, int top, int right, int bottom, COLORREF color)
{
    if (m_painter && right > left && bottom > top)
        m_painter->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(color));
}

// Bresenham from the current position, the end point left out (a one-pixel pen).
void CQtDrawSurface::LineTo(int x, int y)
{
    const POINT from = m_pos;
    m_pos = {x, y};
    if (!m_painter || m_pen.style == PS_NULL)
        return;
    const COLORREF c = m_pen.color;
    if (from.y == y) {
        const int left = x > from.x ? from.x : x + 1;
        const int right = x > from.x ? x : from.x + 1;
        Fill(left, y, right, y + 1, c);
        return;
    }
    if (from.x == x) {
        const int top = y > from.y ? from.y : y + 1;
        const int bottom = y > from.y ? y : from.y + 1;
        Fill(x, top, x + 1, bottom, c);
        return;
    }
    int dx = std::abs(x - from.x), sx = from.x < x ? 1 : -1;
    int dy = -std::abs(y - from.y), sy = from.y < y ? 1 : -1;
    int err = dx + dy;
    int px = from.x, py = from.y;
    while (px != x || py != y) {
        Fill(px, py, px + 1, py + 1, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            px += sx;
        }
        if (e2 <= dx) {
            err += dx;
            py += sy;
        }
    }
}

void CQtDrawSurface::Rectangle(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (m_pen.style == PS_NULL) {
        // Without a pen the fill is one pixel smaller at the right and bottom.
        if (!m_brush.hollow)
            Fill(left, top, right - 1, bottom - 1, m_brush.color);
        return;
    }
    if (!m_brush.hollow)
        Fill(left + 1, top + 1, right - 1, bottom - 1, m_brush.color);
    const COLORREF c = m_pen.color;
    Fill(left, top, right, top + 1, c);
    Fill(left, bottom - 1, right, bottom, c);
    Fill(left, top, left + 1, bottom, c);
    Fill(right - 1, top, right, bottom, c);
}

void CQtDrawSurface::FillSolidRect(const RECT& rc, COLORREF color)
{
    Fill(rc.left, rc.top, rc.right, rc.bottom, color);
}

void CQtDrawSurface::TextOut(int x, int y, std::string_view text)
{
    if (!m_painter)
        return;
    const QString s = FromBytes(text);
    const QFontMetrics fm(m_font);
    const int width = fm.horizontalAdvance(s);
    int left = x;
    if ((m_align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (m_align & TA_RIGHT)
        left = x - width;
    int baseline = y + fm.ascent();
    if ((m_align & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (m_align & TA_BOTTOM)
        baseline = y - fm.descent();
    if (m_bkMode == OPAQUE)
        Fill(left, baseline - fm.ascent(), left + width, baseline + fm.descent(), m_bkColor);
    m_painter->setFont(m_font);
    m_painter->setPen(ToQColor(m_textColor));
    m_painter->drawText(QPoint(left, baseline), s);
}

SIZE CQtDrawSurface::GetTextExtent(std::string_view text)
{
    const QFontMetrics fm(m_font);
    return {std::int32_t(fm.horizontalAdvance(FromBytes(text))), std::int32_t(fm.ascent() + fm.descent())};
}

RECT CQtDrawSurface::GetClipBox()
{
    return {m_clip.left(), m_clip.top(), m_clip.left() + m_clip.width(), m_clip.top() + m_clip.height()};
}

} // namespace platform
