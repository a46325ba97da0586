/*
 * Paints the embedded lamp through a Qt draw surface clipped to the exposed rectangle, passing the
 * whole widget as a left, top, right, bottom rectangle.
 */
#include "views/LEDButtonWidget.h"

#include "platform/qt/QtDrawSurface.h"

#include <QPaintEvent>
#include <QPainter>

CLEDButtonWidget::CLEDButtonWidget(QWidget* parent) : QWidget(parent) {}

void CLEDButtonWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    platform::CQtDrawSurface surface(painter, event->rect());
    const QRect r = rect();
    lamp.OnPaint(surface, RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
}
