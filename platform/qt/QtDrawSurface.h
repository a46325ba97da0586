#pragma once
// The drawing surface on a QPainter, with GDI's edge rules done here once: rectangles leave out
// their right and bottom edge, lines their end point, text goes out at a reference point by the
// alignment. Text is bytes, shown as Latin-1. One cell font serves measuring and drawing.
#include "platform/DrawSurface.h"

#include <QFont>
#include <QRect>

#include <memory>

class QPainter;

namespace platform {

// Liberation Sans (fonts-liberation2) at a fixed pixel size, loaded from its file so that no other
// font stands in for it.
QFont CellFont();

class CQtDrawSurface : public IDrawSurface {
public:
    // Paints through `painter` (antialiasing off, the cell font); `clip` is the area being painted.
    CQtDrawSurface(QPainter& painter, const QRect& clip);
    // Measures only: drawing does nothing.
    CQtDrawSurface();
    ~CQtDrawSurface() override;

    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void FillSolidRect(const RECT& rc, COLORREF color) override;
    void TextOut(int x, int y, std::string_view text) override;
    SIZE GetTextExtent(std::string_view text) override;
    RECT GetClipBox() override;

private:
    void Fill(int left, int top, int right, int bottom, COLORREF color);

    QPainter* m_painter = nullptr;
    QRect m_clip;
    QFont m_font;
};

} // namespace platform
