// The QPainter surface on the offscreen platform: GDI's edge rules, pixel for pixel, and text
// placed by its alignment.
#include "platform/qt/QtDrawSurface.h"

#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <set>
#include <string>
#include <utility>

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
    for (auto [x, y] : NonWhite())
        ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 255)) << "text colour, no smoothing: " << x << "," << y;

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
    // Two bytes, two characters: C3 A9 is not read as one UTF-8 sequence.
    const int pair = measure.GetTextExtent("\xC3\xA9").cx;
    EXPECT_EQ(pair, measure.GetTextExtent("\xC3").cx + measure.GetTextExtent("\xA9").cx);
    EXPECT_GT(measure.GetTextExtent("\xA9").cx, 0);
}

} // namespace
