#include "platform/qt/QtDrawSurface.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Far beyond any font the views ask for; keeps a wild height from costing a long search.
constexpr int kMaxPixelSize = 1000;

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QString FromBytes(std::string_view text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

// The whole pixels a text takes. Glyphs are placed at fractional advances (no horizontal hinting),
// so the nearest whole number can fall short of what is drawn: "WXBF" draws 40.4 wide, and read as
// 40 it scales every table by 15/16 instead of 16/16.
int TextWidth(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The family of a face, its regular and bold files loaded once.
QString FamilyOf(EFontFace face)
{
    static const auto load = [](EFontFace f, const char* fallback) {
        QString family = fallback;
        for (const bool bold : {false, true}) {
            const int id = QFontDatabase::addApplicationFont(FontFileFor(f, bold));
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            if (!bold && !families.isEmpty())
                family = families.front();
        }
        return family;
    };
    static const QString sans = load(EFontFace::Sans, "Liberation Sans");
    static const QString serif = load(EFontFace::Serif, "Liberation Serif");
    return face == EFontFace::Serif ? serif : sans;
}

int AscentPlusDescent(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    const QFontMetrics fm(font);
    return fm.ascent() + fm.descent();
}

// The largest pixel size whose ascent plus descent does not exceed `cellHeight`, as GDI scales a
// font to a cell height (that sum grows with the size).
int PixelSizeForCellHeight(const QFont& font, int cellHeight)
{
    static std::map<std::tuple<QString, int, int>, int> cache;
    const auto key = std::make_tuple(font.family(), int(font.weight()), cellHeight);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    int low = 1, high = cellHeight; // the answer lies in [low, high]
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (AscentPlusDescent(font, mid) <= cellHeight)
            low = mid;
        else
            high = mid - 1;
    }
    cache.emplace(key, low);
    return low;
}

} // namespace

QFont FontFromLogFont(const LOGFONT& lf)
{
    QFont font(FamilyOf(FontFaceFor(FaceName(lf))));
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min(lf.lfWeight, 1000);
    font.setWeight(QFont::Weight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    // Vertical hinting keeps the heights of full hinting; full hinting also widens glyphs to whole
    // pixels, which joins the feet of "11" into one bar.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    const int height = std::clamp(lf.lfHeight, -kMaxPixelSize, kMaxPixelSize);
    if (height > 0)
        font.setPixelSize(PixelSizeForCellHeight(font, height));
    else
        font.setPixelSize(height < 0 ? -height : kDefaultCharHeight);
    return font;
}

QFont CellFont() { return FontFromLogFont(DefaultLogFont()); }

CQtDrawSurface::CQtDrawSurface(QPainter& painter, const QRect& clip) : m_painter(&painter), m_clip(clip)
{
    // Shapes are set pixel by pixel below; only text is smoothed.
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
}

CQtDrawSurface::CQtDrawSurface() = default;

CQtDrawSurface::~CQtDrawSurface() = default;

void CQtDrawSurface::Fill(int left, int top, int right, int bottom, COLORREF color)
{
    if (m_painter && right > left && bottom > top)
        m_painter->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(color));
}

void CQtDrawSurface::LineTo(int x, int y)
{
    Line(m_pos, {x, y});
    m_pos = {x, y};
}

// Bresenham, the end point left out. A wider pen sets a square of its width around each pixel of
// the path (centred; an even width leans up and left).
void CQtDrawSurface::Line(POINT from, POINT to)
{
    if (!m_painter || m_pen.style == PS_NULL)
        return;
    const int w = std::max(1, m_pen.width), o = w / 2;
    const int x = to.x, y = to.y;
    const COLORREF c = m_pen.color;
    if (from.y == y) {
        const int left = x > from.x ? from.x : x + 1;
        const int right = x > from.x ? x : from.x + 1;
        if (right > left)
            Fill(left - o, y - o, right - 1 - o + w, y - o + w, c);
        return;
    }
    if (from.x == x) {
        const int top = y > from.y ? from.y : y + 1;
        const int bottom = y > from.y ? y : from.y + 1;
        Fill(x - o, top - o, x - o + w, bottom - 1 - o + w, c);
        return;
    }
    int dx = std::abs(x - from.x), sx = from.x < x ? 1 : -1;
    int dy = -std::abs(y - from.y), sy = from.y < y ? 1 : -1;
    int err = dx + dy;
    int px = from.x, py = from.y;
    while (px != x || py != y) {
        Fill(px - o, py - o, px - o + w, py - o + w, c);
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

namespace {

// One row of pixels [x0, x1]; empty when x0 > x1.
struct SSpan {
    int x0 = 0;
    int x1 = -1;
};

// The rows of the ellipse inscribed in [left, right) x [top, bottom): a pixel belongs to it when its
// centre does. Every row keeps at least the centre pixel(s), the middle row(s) the full width, so
// the shape reaches each edge of the rectangle as Rectangle's does.
std::vector<SSpan> EllipseRows(int left, int top, int right, int bottom)
{
    const int w = right - left, h = bottom - top;
    const double a = w / 2.0, b = h / 2.0;
    const double cx = left + a, cy = top + b;
    std::vector<SSpan> rows(std::size_t(h > 0 ? h : 0));
    for (int i = 0; i < h; ++i) {
        const double dy = (top + i + 0.5 - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        // Pixels x with |x + 0.5 - cx| <= half.
        SSpan span{int(std::ceil(cx - half - 0.5)), int(std::floor(cx + half - 0.5))};
        span.x0 = std::min(span.x0, left + (w - 1) / 2);
        span.x1 = std::max(span.x1, left + w / 2);
        if (i == (h - 1) / 2 || i == h / 2)
            span = {left, right - 1};
        span.x0 = std::max(span.x0, left);
        span.x1 = std::min(span.x1, right - 1);
        rows[std::size_t(i)] = span;
    }
    return rows;
}

} // namespace

void CQtDrawSurface::Ellipse(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (m_pen.style == PS_NULL) {
        --right;
        --bottom;
    }
    if (!m_painter || right <= left || bottom <= top)
        return;
    const std::vector<SSpan> rows = EllipseRows(left, top, right, bottom);
    const int h = int(rows.size());
    // Inside: the pixels whose neighbours up to the pen width away (Manhattan) all lie in the shape;
    // the rest of the shape is the outline, kept inside the rectangle.
    const int pen = m_pen.style == PS_NULL ? 0 : std::max(1, m_pen.width);
    for (int i = 0; i < h; ++i) {
        const SSpan& row = rows[std::size_t(i)];
        SSpan inner = row;
        for (int k = -pen; k <= pen; ++k) {
            const int j = i + k;
            if (j < 0 || j >= h) {
                inner = {};
                break;
            }
            const int d = pen - std::abs(k);
            inner.x0 = std::max(inner.x0, rows[std::size_t(j)].x0 + d);
            inner.x1 = std::min(inner.x1, rows[std::size_t(j)].x1 - d);
        }
        const int y = top + i;
        if (!m_brush.hollow && inner.x0 <= inner.x1)
            Fill(inner.x0, y, inner.x1 + 1, y + 1, m_brush.color);
        if (pen == 0)
            continue;
        if (inner.x0 > inner.x1) {
            Fill(row.x0, y, row.x1 + 1, y + 1, m_pen.color);
        } else {
            Fill(row.x0, y, inner.x0, y + 1, m_pen.color);
            Fill(inner.x1 + 1, y, row.x1 + 1, y + 1, m_pen.color);
        }
    }
}

void CQtDrawSurface::Polygon(const POINT* points, int count)
{
    if (!m_painter || !points || count < 2)
        return;
    if (!m_brush.hollow) {
        int top = points[0].y, bottom = points[0].y;
        for (int i = 1; i < count; ++i) {
            top = std::min(top, points[i].y);
            bottom = std::max(bottom, points[i].y);
        }
        // Each row sampled at the pixels' top-left corners: an edge counts over [its top, its bottom).
        std::vector<double> crossings;
        for (int y = top; y < bottom; ++y) {
            crossings.clear();
            for (int i = 0; i < count; ++i) {
                const POINT p = points[i], q = points[(i + 1) % count];
                if (p.y == q.y || y < std::min(p.y, q.y) || y >= std::max(p.y, q.y))
                    continue;
                crossings.push_back(p.x + double(y - p.y) * (q.x - p.x) / (q.y - p.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
                Fill(int(std::ceil(crossings[i])), y, int(std::ceil(crossings[i + 1])), y + 1, m_brush.color);
        }
    }
    for (int i = 0; i < count; ++i)
        Line(points[i], points[(i + 1) % count]);
}

void CQtDrawSurface::SetPixel(int x, int y, COLORREF color) { Fill(x, y, x + 1, y + 1, color); }

void CQtDrawSurface::FillSolidRect(const RECT& rc, COLORREF color)
{
    Fill(rc.left, rc.top, rc.right, rc.bottom, color);
}

void CQtDrawSurface::TextOut(int x, int y, std::string_view text)
{
    if (!m_painter)
        return;
    const QString s = FromBytes(text);
    const QFontMetrics fm(Font());
    const int width = TextWidth(Font(), s);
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
    m_painter->setFont(m_qfont);
    m_painter->setPen(ToQColor(m_textColor));
    m_painter->drawText(QPoint(left, baseline), s);
}

SIZE CQtDrawSurface::GetTextExtent(std::string_view text)
{
    const QFontMetrics fm(Font());
    return {std::int32_t(TextWidth(Font(), FromBytes(text))), std::int32_t(fm.ascent() + fm.descent())};
}

const QFont& CQtDrawSurface::Font()
{
    // A resolved font always has a pixel size; a default-constructed one has none.
    if (!(m_qfontFor == m_font) || m_qfont.pixelSize() <= 0) {
        m_qfont = FontFromLogFont(m_font);
        m_qfontFor = m_font;
    }
    return m_qfont;
}

RECT CQtDrawSurface::GetClipBox()
{
    return {m_clip.left(), m_clip.top(), m_clip.left() + m_clip.width(), m_clip.top() + m_clip.height()};
}

} // namespace platform
