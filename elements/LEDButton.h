#pragma once
// An indicator lamp: its whole client area in one colour, a disc or a square, outlined in black.
// The owner writes the members and repaints the lamp when a value changed; the lamp never asks
// for a repaint itself.
#include "platform/DrawSurface.h"

class CLEDButton {
public:
    COLORREF colour = RGB(192, 192, 192);
    BOOL square = FALSE;

    // Paints over `client` and leaves the surface's pen and brush as they were.
    void OnPaint(IDrawSurface& dc, const RECT& client) const;
};
