// The indicator lamp's widget on the offscreen platform: pixels of a non-square lamp.
#include "views/LEDButtonWidget.h"

#include "tests/support/QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

namespace {

class LampWidgetTest : public ::testing::Test {
protected:
    LampWidgetTest() { testsupport::EnsureQtApp<QApplication>("views_lamp_tests"); }

    // The lamp painted on white.
    QImage Paint(CLEDButtonWidget& w)
    {
        QImage image(w.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

TEST_F(LampWidgetTest, NonSquareLampIsAnEllipseTouchingEveryEdge)
{
    CLEDButtonWidget w;
    w.resize(31, 15);
    w.lamp.colour = RGB(255, 0, 0);
    const QImage image = Paint(w);
    const QRgb black = qRgb(0, 0, 0), red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    // Outline at the middle of each edge, background at the corners, colour at the centre.
    EXPECT_EQ(image.pixel(0, 7), black);
    EXPECT_EQ(image.pixel(30, 7), black);
    EXPECT_EQ(image.pixel(15, 0), black);
    EXPECT_EQ(image.pixel(15, 14), black);
    for (QPoint corner : {QPoint(0, 0), QPoint(30, 0), QPoint(0, 14), QPoint(30, 14)})
        EXPECT_EQ(image.pixel(corner), white) << corner.x() << "," << corner.y();
    EXPECT_EQ(image.pixel(15, 7), red);
    // Wider than high: the outline row at the top spans more than one pixel, the left column less
    // than the height.
    int topRow = 0, leftColumn = 0;
    for (int x = 0; x < 31; ++x)
        topRow += image.pixel(x, 0) == black;
    for (int y = 0; y < 15; ++y)
        leftColumn += image.pixel(0, y) == black;
    EXPECT_GT(topRow, leftColumn);
}

TEST_F(LampWidgetTest, SquareLampFillsItsWholeArea)
{
    CLEDButtonWidget w;
    w.resize(12, 8);
    w.lamp.colour = RGB(0, 0, 255);
    w.lamp.square = TRUE;
    const QImage image = Paint(w);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(11, 7), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(5, 4), qRgb(0, 0, 255));
}

} // namespace
