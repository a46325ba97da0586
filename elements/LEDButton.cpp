/*
 * Paints the lamp by selecting a brush of its colour and the stock black pen, drawing a rectangle
 * or an ellipse over the client area, then selecting the saved brush and pen back.
 */
#include "elements/LEDButton.h"

void CLEDButton::OnPaint(IDrawSurface& dc, const RECT& client) const
{
    SBrush brush;
    brush.color = colour;
    const SBrush oldBrush = dc.SelectBrush(brush);
    const SPen oldPen = dc.SelectStockPen(BLACK_PEN);
    if (square)
        dc.Rectangle(client.left, client.top, client.right, client.bottom);
    else
        dc.Ellipse(client.left, client.top, client.right, client.bottom);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
}
