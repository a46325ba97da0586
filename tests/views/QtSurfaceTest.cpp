// The QPainter surface on the offscreen platform: GDI's edge rules, pixel for pixel, text placed by
// its alignment, fonts picked from font records, and the tables laid out by its measure.
#include "platform/qt/QtDrawSurface.h"

#include "decode/DecoderGlobals.h"
#include "elements/DrawAlman.h"
#include "elements/DrawBeiDouChan.h"
#include "elements/DrawChan.h"
#include "elements/DrawChanL2.h"
#include "elements/DrawGnssChan.h"
#include "platform/RecordingSurface.h"
#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

void EnsureApp() { testsupport::EnsureQtApp<QApplication>("views_tests"); }

using Pixels = std::set<std::pair<int, int>>;

class QtSurfaceTest : public ::testing::Test {
protected:
    QtSurfaceTest() : image(40, 30, QImage::Format_RGB32) { EnsureApp(); image.fill(Qt::white); }

    template <class F>
    void Draw(F&& draw)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        platform::CQtDrawSurface surface(painter, QRect(0, 0, image.width(), image.height()));
        draw(surface);
    }
    Pixels NonWhite() const
    {
        Pixels p;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    p.insert({x, y});
        return p;
    }
    // Bounding box of the non-white pixels, right and bottom exclusive.
    QRect Box() const
    {
        int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
        for (auto [x, y] : NonWhite()) {
            l = std::min(l, x);
            t = std::min(t, y);
            r = std::max(r, x + 1);
            b = std::max(b, y + 1);
        }
        return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r - 1, b - 1));
    }

    QImage image;
};

Pixels Span(int x0, int y0, int x1, int y1) // inclusive box
{
    Pixels p;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            p.insert({x, y});
    return p;
}

Pixels Unite(std::initializer_list<Pixels> parts)
{
    Pixels all;
    for (const Pixels& p : parts)
        all.insert(p.begin(), p.end());
    return all;
}

TEST_F(QtSurfaceTest, RectangleLeavesOutRightAndBottomEdge)
{
    Draw([](IDrawSurface& s) {
        s.SelectStockPen(BLACK_PEN);
        s.SelectStockBrush(NULL_BRUSH);
        s.Rectangle(2, 3, 7, 9);
    });
    EXPECT_EQ(NonWhite(), Unite({Span(2, 3, 6, 3), Span(2, 8, 6, 8), Span(2, 3, 2, 8), Span(6, 3, 6, 8)}));

    Draw([](IDrawSurface& s) {
        s.SelectStockPen(BLACK_PEN);
        s.SelectBrush(SBrush{false, RGB(255, 0, 0)});
        s.Rectangle(2, 3, 7, 9);
    });
    EXPECT_EQ(image.pixel(3, 4), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(5, 7), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(6, 7), qRgb(0, 0, 0));
    EXPECT_EQ(Box(), QRect(2, 3, 5, 6));

    Draw([](IDrawSurface& s) { s.FillSolidRect({1, 1, 4, 3}, RGB(0, 0, 255)); });
    EXPECT_EQ(NonWhite(), Span(1, 1, 3, 2));
}

TEST_F(QtSurfaceTest, LinesLeaveOutTheirEndPoint)
{
    const struct {
        int x0, y0, x1, y1;
        Pixels expected;
    } cases[] = {
        {2, 5, 8, 5, Span(2, 5, 7, 5)},   // rightwards
        {8, 5, 2, 5, Span(3, 5, 8, 5)},   // leftwards
        {4, 1, 4, 6, Span(4, 1, 4, 5)},   // down
        {4, 6, 4, 1, Span(4, 2, 4, 6)},   // up
        {3, 3, 3, 3, Pixels{}},           // nothing
        {0, 0, 4, 4, Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
        Draw([&](IDrawSurface& s) {
            s.SelectStockPen(BLACK_PEN);
            s.MoveTo(c.x0, c.y0);
            s.LineTo(c.x1, c.y1);
        });
        EXPECT_EQ(NonWhite(), c.expected);
    }
    // The cells' bottom and right lines: one unit inside the cell rectangle (2, 2, 12, 10).
    Draw([](IDrawSurface& s) {
        s.SelectStockPen(BLACK_PEN);
        s.MoveTo(2, 9);
        s.LineTo(12, 9);
        s.MoveTo(11, 2);
        s.LineTo(11, 10);
    });
    EXPECT_EQ(NonWhite(), Unite({Span(2, 9, 11, 9), Span(11, 2, 11, 9)}));

    // Wider pens (the compass ticks): centred on the path, the end point's square left out.
    const struct {
        int width, x0, y0, x1, y1;
        Pixels expected;
    } wide[] = {
        {2, 2, 5, 8, 5, Span(1, 4, 7, 5)},
        {3, 2, 5, 8, 5, Span(1, 4, 8, 6)},
        {2, 4, 6, 4, 1, Span(3, 1, 4, 6)},
        {2, 0, 0, 2, 2, Unite({Span(-1, -1, 0, 0), Span(0, 0, 1, 1)})},
    };
    for (const auto& c : wide) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ": " << c.x0 << "," << c.y0 << " to " << c.x1 << ","
                                        << c.y1);
        Draw([&](IDrawSurface& s) {
            s.SelectPen(SPen{PS_SOLID, c.width, RGB(0, 0, 0)});
            s.MoveTo(c.x0, c.y0);
            s.LineTo(c.x1, c.y1);
        });
        Pixels inImage;
        for (auto [x, y] : c.expected)
            if (x >= 0 && y >= 0)
                inImage.insert({x, y});
        EXPECT_EQ(NonWhite(), inImage);
    }
}

TEST_F(QtSurfaceTest, TextGoesOutAtItsReferencePoint)
{
    image = QImage(120, 40, QImage::Format_RGB32);
    platform::CQtDrawSurface measure;
    const SIZE extent = measure.GetTextExtent("WXBF");
    ASSERT_GT(extent.cx, 20);
    ASSERT_GT(extent.cy, 8);

    Draw([](IDrawSurface& s) {
        s.SetBkMode(TRANSPARENT);
        s.SetTextColor(RGB(0, 0, 255));
        s.SetTextAlign(TA_RIGHT | TA_TOP);
        s.TextOut(100, 10, "WXBF");
    });
    QRect ink = Box();
    ASSERT_FALSE(ink.isNull());
    EXPECT_LE(ink.right(), 99) << "a right-aligned text ends left of its point";
    EXPECT_GE(ink.left(), 100 - extent.cx);
    EXPECT_GE(ink.top(), 10) << "top-aligned text starts at its point";
    EXPECT_LT(ink.bottom(), 10 + extent.cy);
    for (auto [x, y] : NonWhite()) {
        const QRgb p = image.pixel(x, y);
        ASSERT_TRUE(qRed(p) == qGreen(p) && qBlue(p) == 255) << "text colour over white: " << x << "," << y;
    }

    Draw([](IDrawSurface& s) {
        s.SetBkMode(TRANSPARENT);
        s.SetTextAlign(TA_LEFT | TA_BASELINE);
        s.TextOut(10, 30, "WXBF");
    });
    ink = Box();
    EXPECT_GE(ink.left(), 10);
    EXPECT_EQ(ink.bottom(), 29) << "capitals sit on the baseline";

    // Opaque: the background fills the text's whole extent.
    Draw([](IDrawSurface& s) {
        s.SetBkMode(OPAQUE);
        s.SetBkColor(RGB(0, 255, 0));
        s.SetTextAlign(TA_LEFT | TA_TOP);
        s.TextOut(5, 5, "WXBF");
    });
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(Box(), QRect(5, 5, extent.cx, extent.cy));
}

TEST_F(QtSurfaceTest, CellFontAndLatin1Text)
{
    const QFontInfo info(platform::CellFont());
    EXPECT_EQ(info.family(), "Liberation Sans") << "no other font stands in";
    platform::CQtDrawSurface measure;
    const SIZE wxbf = measure.GetTextExtent("WXBF");
    RecordProperty("WXBF", std::to_string(wxbf.cx) + "x" + std::to_string(wxbf.cy));
    // Two bytes, two characters: C3 A9 is not read as one UTF-8 sequence (advances are fractional,
    // so the sum of the parts may round one pixel apart).
    const int pair = measure.GetTextExtent("\xC3\xA9").cx;
    EXPECT_NEAR(pair, measure.GetTextExtent("\xC3").cx + measure.GetTextExtent("\xA9").cx, 1);
    EXPECT_GT(pair, measure.GetTextExtent("\xC3").cx + 4);
    EXPECT_GT(measure.GetTextExtent("\xA9").cx, 0);
}

// Draws `text` black at (x, y), left/top, transparent, in the selected font.
void DrawText(IDrawSurface& s, int x, int y, std::string_view text)
{
    s.SetBkMode(TRANSPARENT);
    s.SetTextColor(RGB(0, 0, 0));
    s.SetTextAlign(TA_LEFT | TA_TOP);
    s.TextOut(x, y, text);
}

TEST_F(QtSurfaceTest, CellTextIsSmoothedAndKeepsItsGlyphsApart)
{
    // "11" in the cell font once merged into one blot: hard-edged glyphs with no column between.
    image = QImage(40, 30, QImage::Format_RGB32);
    Draw([](IDrawSurface& s) { DrawText(s, 5, 5, "11"); });
    std::vector<int> darkColumns;
    bool smoothed = false;
    for (int x = 0; x < image.width(); ++x) {
        bool dark = false;
        for (int y = 0; y < image.height(); ++y) {
            const int grey = qGray(image.pixel(x, y));
            dark = dark || grey < 128;
            smoothed = smoothed || (grey > 0 && grey < 255);
        }
        if (dark)
            darkColumns.push_back(x);
    }
    ASSERT_FALSE(darkColumns.empty());
    int runs = 1;
    for (std::size_t i = 1; i < darkColumns.size(); ++i)
        runs += darkColumns[i] != darkColumns[i - 1] + 1;
    EXPECT_EQ(runs, 2) << "two ones, a light gap between them";
    EXPECT_TRUE(smoothed) << "edges in grey";

    // Measuring and drawing use one font: the ink of a text stays inside its extent.
    platform::CQtDrawSurface measure;
    const SIZE extent = measure.GetTextExtent("11");
    EXPECT_GE(Box().left(), 5);
    EXPECT_LE(Box().right(), 5 + extent.cx);
}

TEST_F(QtSurfaceTest, EllipseStaysInsideItsRectangle)
{
    const struct {
        RECT rc;
        bool pen;
    } cases[] = {
        {{2, 3, 14, 11}, true},  {{5, 5, 9, 9}, true},   {{1, 1, 2, 7}, true},  {{3, 2, 33, 26}, true},
        {{2, 3, 14, 11}, false}, {{5, 5, 9, 9}, false},  {{14, 11, 2, 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rc.left << "," << c.rc.top << "," << c.rc.right << "," << c.rc.bottom
                                        << (c.pen ? " pen" : " no pen"));
        Draw([&](IDrawSurface& s) {
            s.SelectStockPen(c.pen ? BLACK_PEN : NULL_PEN);
            s.SelectBrush(SBrush{false, RGB(255, 0, 0)});
            s.Ellipse(c.rc.left, c.rc.top, c.rc.right, c.rc.bottom);
        });
        const int l = std::min(c.rc.left, c.rc.right), r = std::max(c.rc.left, c.rc.right);
        const int t = std::min(c.rc.top, c.rc.bottom), b = std::max(c.rc.top, c.rc.bottom);
        const int shrink = c.pen ? 0 : 1; // without a pen one pixel less at the right and bottom
        EXPECT_EQ(Box(), QRect(l, t, r - l - shrink, b - t - shrink));
        const Pixels ink = NonWhite();
        for (auto [x, y] : ink) {
            // Symmetric about both axes of its box.
            EXPECT_TRUE(ink.count({l + r - shrink - 1 - x, y}) && ink.count({x, t + b - shrink - 1 - y}))
                << x << "," << y;
            if (!c.pen) {
                EXPECT_EQ(image.pixel(x, y), qRgb(255, 0, 0)) << "no outline without a pen";
            }
        }
        if (r - l - shrink >= 4 && b - t - shrink >= 4) {
            EXPECT_EQ(image.pixel(l, t), qRgb(255, 255, 255)) << "corners stay out";
            EXPECT_EQ(image.pixel(r - 1 - shrink, b - 1 - shrink), qRgb(255, 255, 255));
        }
    }

    // The strip chart's dot: 4 across, round, filled; outlined with the pen and filled with the brush.
    Draw([](IDrawSurface& s) {
        s.SelectStockPen(BLACK_PEN);
        s.SelectStockBrush(BLACK_BRUSH);
        s.Ellipse(8, 8, 12, 12);
    });
    EXPECT_EQ(NonWhite(), Unite({Span(9, 8, 10, 8), Span(8, 9, 11, 10), Span(9, 11, 10, 11)}));
    Draw([](IDrawSurface& s) {
        s.SelectPen(SPen{PS_SOLID, 1, RGB(0, 0, 255)});
        s.SelectBrush(SBrush{false, RGB(255, 0, 0)});
        s.Ellipse(2, 2, 22, 22);
    });
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 12), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(21, 12), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(12, 2), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(3, 12), qRgb(255, 0, 0)) << "a one-pixel outline";

    // A hollow brush leaves the inside; a wider pen thickens the outline inward.
    Draw([](IDrawSurface& s) {
        s.SelectPen(SPen{PS_SOLID, 2, RGB(0, 0, 255)});
        s.SelectStockBrush(NULL_BRUSH);
        s.Ellipse(2, 2, 22, 22);
    });
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(3, 12), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(4, 12), qRgb(255, 255, 255));
    EXPECT_EQ(Box(), QRect(2, 2, 20, 20));
}

TEST_F(QtSurfaceTest, PolygonFillsByTheAlternateRuleAndOutlinesEveryEdge)
{
    const POINT square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    Draw([&](IDrawSurface& s) {
        s.SelectStockPen(BLACK_PEN);
        s.SelectBrush(SBrush{false, RGB(255, 0, 0)});
        s.Polygon(square, 4);
    });
    // The outline runs through every vertex; the fill covers the inside.
    EXPECT_EQ(Box(), QRect(2, 2, 7, 7));
    EXPECT_EQ(image.pixel(8, 8), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(7, 7), qRgb(255, 0, 0));
    Draw([&](IDrawSurface& s) {
        s.SelectStockPen(NULL_PEN);
        s.SelectBrush(SBrush{false, RGB(255, 0, 0)});
        s.Polygon(square, 4);
    });
    EXPECT_EQ(NonWhite(), Span(2, 2, 7, 7)) << "without a pen, right and bottom edges stay out";

    // A five-pointed star drawn in one stroke: its centre is crossed twice and stays empty.
    const POINT star[] = {{20, 2}, {31, 35}, {3, 14}, {37, 14}, {9, 35}};
    image = QImage(40, 40, QImage::Format_RGB32);
    Draw([&](IDrawSurface& s) {
        s.SelectStockPen(NULL_PEN);
        s.SelectStockBrush(BLACK_BRUSH);
        s.Polygon(star, 5);
    });
    EXPECT_EQ(image.pixel(20, 22), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(20, 8), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(8, 15), qRgb(0, 0, 0));

    // The compass needle: closed by repeating its first point; hollow brush, outline only.
    const POINT needle[] = {{20, 20}, {13, 10}, {20, 0}, {27, 10}, {20, 20}};
    Draw([&](IDrawSurface& s) {
        s.SelectPen(SPen{PS_SOLID, 1, RGB(0, 0, 255)});
        s.SelectStockBrush(NULL_BRUSH);
        s.Polygon(needle, 5);
    });
    for (const POINT& p : needle)
        EXPECT_EQ(image.pixel(p.x, p.y), qRgb(0, 0, 255)) << p.x << "," << p.y;
    EXPECT_EQ(image.pixel(20, 10), qRgb(255, 255, 255));
    EXPECT_EQ(Box(), QRect(13, 0, 15, 21));

    // Too few points, or none, draw nothing.
    Draw([&](IDrawSurface& s) {
        s.SelectStockBrush(BLACK_BRUSH);
        s.Polygon(square, 1);
        s.Polygon(nullptr, 4);
    });
    EXPECT_TRUE(NonWhite().empty());
}

TEST_F(QtSurfaceTest, SetPixelSetsOnePixel)
{
    Draw([](IDrawSurface& s) {
        s.SetPixel(0, 0, RGB(0, 0, 255));
        s.SetPixel(39, 29, RGB(1, 2, 3));
        s.SetPixel(40, 5, RGB(0, 0, 0)); // outside: nothing
        s.SetPixel(-1, 5, RGB(0, 0, 0));
    });
    EXPECT_EQ(NonWhite(), (Pixels{{0, 0}, {39, 29}}));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(39, 29), qRgb(1, 2, 3));
}

TEST_F(QtSurfaceTest, FontRecordsPickFaceHeightAndWeight)
{
    // A positive height is the cell height: what the metrics give back.
    platform::CQtDrawSurface measure;
    for (const int height : {14, 20})
        for (const BOOL bold : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << height << (bold ? " bold" : ""));
            measure.SelectFont(*MakeLogFont(height, 0, bold));
            EXPECT_EQ(measure.GetTextExtent("8").cy, height);
            const QFont font = platform::FontFromLogFont(*MakeLogFont(height, 0, bold));
            const QFontMetrics fm(font);
            EXPECT_EQ(fm.ascent() + fm.descent(), height);
            EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
            EXPECT_EQ(QFontInfo(font).bold(), bold == TRUE);
        }
    // A negative one is the character height: the pixel size, the cell taller.
    LOGFONT lf = *MakeLogFont(-14, 0, FALSE);
    EXPECT_EQ(platform::FontFromLogFont(lf).pixelSize(), 14);
    measure.SelectFont(lf);
    EXPECT_GT(measure.GetTextExtent("8").cy, 14);
    // The default font is the cell font.
    EXPECT_EQ(platform::CellFont(), platform::FontFromLogFont(DefaultLogFont()));
    EXPECT_EQ(platform::CellFont().pixelSize(), platform::kDefaultCharHeight);

    const struct {
        const char* face;
        const char* family;
    } faces[] = {{"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"}, {"", "Liberation Sans"},
                 {"System", "Liberation Sans"}};
    for (const auto& f : faces) {
        LOGFONT named = *MakeLogFont(20, 0, FALSE);
        SetFaceName(named, f.face);
        EXPECT_EQ(QFontInfo(platform::FontFromLogFont(named)).family(), f.family) << '"' << f.face << '"';
    }
    // Wild heights end in a usable font, at once.
    for (const int wild : {INT32_MIN, -1, 1, 1 << 20}) {
        lf.lfHeight = wild;
        EXPECT_GE(platform::FontFromLogFont(lf).pixelSize(), 1) << wild;
    }
}

TEST_F(QtSurfaceTest, TextIsDrawnInTheSelectedFont)
{
    image = QImage(120, 60, QImage::Format_RGB32);
    const auto inkHeight = [&](const LOGFONT* font) {
        Draw([&](IDrawSurface& s) {
            if (font)
                s.SelectFont(*font);
            DrawText(s, 5, 5, "H");
        });
        return Box().height();
    };
    const int cell = inkHeight(nullptr);
    const int small = inkHeight(MakeLogFont(14, 0, FALSE));
    const int large = inkHeight(MakeLogFont(40, 0, FALSE));
    EXPECT_GT(large, 2 * small - 2);
    EXPECT_LT(small, cell + 1) << "cell height 14 is smaller than character height 14";

    // Selecting back restores the font measured and drawn.
    platform::CQtDrawSurface measure;
    const SIZE before = measure.GetTextExtent("WXBF");
    const LOGFONT old = measure.SelectFont(*MakeLogFont(40, 0, TRUE));
    EXPECT_GT(measure.GetTextExtent("WXBF").cx, before.cx);
    measure.SelectFont(old);
    EXPECT_EQ(measure.GetTextExtent("WXBF"), before);
}

// ---- the tables at the cell font ------------------------------------------------------------------

// One text of a table row as drawn: its reference point and alignment from the cell's own drawing,
// the part of the row it belongs to, and the widest text that part shows.
struct SDrawnText {
    int x = 0;
    int y = 0;
    UINT align = TA_LEFT;
    RECT own;
    std::string text;
};

// The texts and vertical lines that `cells` (one table row, left to right) draw.
struct SDrawnRow {
    std::vector<SDrawnText> texts;
    std::vector<int> lines; // x of each vertical line
};

SDrawnRow DrawRow(const std::vector<CDrawingElement*>& cells, IDrawSurface& measure)
{
    platform::CRecordingSurface rec;
    rec.SetMeasure([&](std::string_view text) { return measure.GetTextExtent(text); });
    CDrawDevice dc(rec);
    SDrawnRow row;
    for (CDrawingElement* cell : cells) {
        rec.Clear();
        cell->Draw(dc);
        for (const auto& op : rec.Ops()) {
            using Op = platform::CRecordingSurface::EOp;
            if (op.op == Op::Text)
                row.texts.push_back({op.rc.left, op.rc.top, op.align, cell->GetRect(), op.text});
            else if (op.op == Op::Line && op.rc.left == op.rc.right)
                row.lines.push_back(op.rc.left);
            else if (op.op == Op::Rectangle) {
                row.lines.push_back(op.rc.left);
                row.lines.push_back(op.rc.right - 1);
            }
        }
    }
    return row;
}

// A text fits when it starts inside its own cell, keeps two pixels from the next text (as the
// design's closest pair does: a GLONASS SNR value and the lock letters after it), leaves a clear
// pixel on either side of every line, and stays above the cell's bottom line.
void ExpectRowFits(const SDrawnRow& row, IDrawSurface& measure, const std::string& where)
{
    struct SSpan {
        int x0, x1;
        const SDrawnText* t;
    };
    std::vector<SSpan> spans;
    for (const SDrawnText& t : row.texts) {
        const SIZE size = measure.GetTextExtent(t.text);
        const int x0 = (t.align & TA_RIGHT) ? t.x - size.cx : t.x;
        spans.push_back({x0, x0 + size.cx, &t});
        SCOPED_TRACE(where + ": \"" + t.text + "\"");
        EXPECT_GE(x0, t.own.left) << "starts left of its cell";
        EXPECT_LE(t.y + size.cy, t.own.bottom - 1) << "reaches the bottom line";
        for (const int line : row.lines)
            EXPECT_TRUE(x0 + size.cx <= line - 1 || x0 >= line + 2)
                << "[" << x0 << ", " << x0 + size.cx << ") against the line at " << line;
    }
    std::sort(spans.begin(), spans.end(), [](const SSpan& a, const SSpan& b) { return a.x0 < b.x0; });
    for (std::size_t i = 1; i < spans.size(); ++i)
        EXPECT_GE(spans[i].x0 - spans[i - 1].x1, 2)
            << where << ": \"" << spans[i - 1].t->text << "\" runs into \"" << spans[i].t->text << "\"";
}

// Each text of a drawn row becomes the widest of its candidates (none: it keeps its own).
void Widen(SDrawnRow& row, const std::vector<std::vector<std::string>>& candidates, IDrawSurface& measure)
{
    ASSERT_EQ(row.texts.size(), candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        for (const std::string& c : candidates[i])
            if (measure.GetTextExtent(c).cx > measure.GetTextExtent(row.texts[i].text).cx)
                row.texts[i].text = c;
}

template <class Family>
std::vector<CDrawingElement*> ChannelRow(int row)
{
    std::vector<CDrawingElement*> cells;
    for (int i = 0; i < Family::List().GetSize(); ++i)
        if (Family* cell = Family::List().GetAt(i); cell->GetRow() == row)
            cells.push_back(cell);
    std::sort(cells.begin(), cells.end(),
              [](CDrawingElement* a, CDrawingElement* b) { return a->GetRect().left < b->GetRect().left; });
    return cells;
}

std::vector<CDrawingElement*> AlmanacRow(std::initializer_list<int> indices)
{
    std::vector<CDrawingElement*> cells;
    for (const int index : indices)
        for (int i = 0; i < CDrawAlman::List().GetSize(); ++i)
            if (CDrawAlman::List().GetAt(i)->GetIndex() == index)
                cells.push_back(CDrawAlman::List().GetAt(i));
    return cells;
}

using Candidates = std::vector<std::vector<std::string>>;

struct STableCase {
    const char* name;
    std::function<void()> create;  // from design values, scaled by the screen's measure
    std::function<void()> destroy; // and back to design values
    std::function<std::vector<CDrawingElement*>()> header;
    std::function<std::vector<CDrawingElement*>()> data;
    Candidates moreHeaders; // headers a flag of the message brings, besides those drawn
    Candidates widest;      // per text of a data row
};

template <class Family>
STableCase ChannelCase(const char* name, void (*create)(), const Candidates& moreHeaders, const Candidates& widest)
{
    return {name,
            [create] {
                Family::Layout().ResetLayout();
                create();
            },
            [] {
                Family::DestroyAll();
                Family::Layout().ResetLayout();
            },
            [] { return ChannelRow<Family>(0); },
            [] { return ChannelRow<Family>(Family::kRows - 1); },
            moreHeaders,
            widest};
}

// Widest cases: a sign and every digit a field can give, four lock letters of the widest, the
// status letter 'U'; elevations run from -90 to 90 and azimuths to 358. The BeiDou Doppler and NCO
// columns (45 units) hold five characters: "-32768" needs 47 beside the 3-unit inset.
const std::vector<std::string> kLock = {"CCBF", "NXBF"};
const std::vector<std::string> kSnr = {"40.0", "-9.9"};

TEST(TablesAtTheCellFont, EveryHeaderAndWidestValueFitsItsCell)
{
    EnsureApp();
    ResetDecodersToStart();
    const ScreenSurfaceFactory oldScreen =
        SetScreenSurfaceFactory([] { return std::make_unique<platform::CQtDrawSurface>(); });
    platform::CQtDrawSurface measure;

    const Candidates gnss = {{"U 12", "A 12"}, {"127", "k-8"}, {"-90"}, {"358"}, {"-32768"}, {"-32768"}, {"-32768"},
                             {"255"}, {"255"}, {"-32.77"}, {"-32.77"}, {"-327.7"}, kSnr, kLock, kSnr, kLock};
    const Candidates none;
    const STableCase cases[] = {
        ChannelCase<CDrawChanBase>("GPS L1", CreateGpsL1Table, none,
                                   {{"U 15", "A 15"}, {"255"}, {"-90"}, {"358"}, {"-32768"}, {"-32768"}, {"9999.0"},
                                    {"255"}, {"-3276.8", "-32.77"}, {"-3276.8"}, {"-327.7"}, kLock, kSnr}),
        ChannelCase<CDrawChanL2Base>(
            "GPS L2", CreateL2Table, {{}, {}, {}, {}, {"PRes2"}, {"DiffC2"}, {}, {}, {}, {}, {}, {}},
            {{"12"}, {"255"}, {"-327.7"}, {"-327.7"}, {"-327.680", "-32.77"}, {"-327.7"}, {"-3276.8"}, {"-32768"},
             {"-66.6", "35.8"}, kLock, {"35.8", "-9.3"}, kLock}),
        ChannelCase<CDrawChanL2CBase>("GPS L2C", CreateL2CTable, none,
                                      {{"12"}, {"255"}, {"-327.680"}, {"-327.680"}, {"-327.680"}, {"-327.680"},
                                       {"-32768"}, kSnr, kLock}),
        ChannelCase<CDrawGLOChanBase>("GLONASS", CreateGlonassTable, none, gnss),
        ChannelCase<CDrawGALChanBase>("Galileo", CreateGalileoTable, none, gnss),
        ChannelCase<CDrawBeiDouChanBase>(
            "BeiDou", CreateBeiDouTable, none,
            {{"U 20", "A 20"}, {"255"}, {"-90"}, {"358"}, {"-9999"}, {"-9999"}, {"-9999"}, {"-9999"}, {"255"},
             {"255"}, {"-32.77"}, {"-32.77"}, {"-32.77"}, {"-327.7"}, {"-327.7"}, {"-327.7"}, kSnr, kLock, kSnr,
             kLock, kSnr, kLock}),
        {"almanac",
         [] {
             CDrawAlman::Layout().ResetLayout();
             CDrawAlman::CreateAll();
         },
         [] {
             CDrawAlman::DestroyAll();
             CDrawAlman::Layout().ResetLayout();
         },
         [] { return AlmanacRow({-1, -2, -3}); }, [] { return AlmanacRow({0, 12, 24}); }, none,
         [] {
             Candidates blocks;
             for (int block = 0; block < 3; ++block)
                 blocks.insert(blocks.end(), {{"32, NoInfo", "32, NoSuch"}, {"-90"}, {"358"}, {"-32768"}, {"255"}});
             return blocks;
         }()},
    };
    for (const STableCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.create();
        SDrawnRow header = DrawRow(c.header(), measure);
        if (!c.moreHeaders.empty())
            Widen(header, c.moreHeaders, measure);
        ExpectRowFits(header, measure, std::string(c.name) + " header");
        SDrawnRow data = DrawRow(c.data(), measure);
        Widen(data, c.widest, measure);
        ExpectRowFits(data, measure, std::string(c.name) + " values");
        c.destroy();
    }
    SetScreenSurfaceFactory(oldScreen);
    ResetDecodersToStart();
}

} // namespace
