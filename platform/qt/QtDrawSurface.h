#pragma once
// The drawing surface on a QPainter, with GDI's edge rules done here once: rectangles leave out
// their right and bottom edge, lines their end point, text goes out at a reference point by the
// alignment. Text is bytes, shown as Latin-1. The selected font serves measuring and drawing
// alike, and text is antialiased; a text's extent is the whole pixels that hold it as drawn.
#include "platform/DrawSurface.h"

#include <QFont>
#include <QRect>

#include <memory>

class QPainter;

namespace platform {

// The one font mapping of the program: the face (see FontFaceFor) loaded from its file so that no
// other font stands in; a positive height is the cell height (the pixel size whose ascent plus
// descent gives it), a negative one the character height (the pixel size), 0 the default size.
QFont FontFromLogFont(const LOGFONT& font);
// The surfaces' default font: DefaultLogFont(), Liberation Sans at the cell size.
QFont CellFont();

class CQtDrawSurface : public IDrawSurface {
public:
    // Paints through `painter` (the cell font until another is selected); `clip` is the area being
    // painted.
    CQtDrawSurface(QPainter& painter, const QRect& clip);
    // Measures only: drawing does nothing.
    CQtDrawSurface();
    ~CQtDrawSurface() override;

    void LineTo(int x, int y) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Polygon(const POINT* points, int count) override;
    void SetPixel(int x, int y, COLORREF color) override;
    void FillSolidRect(const RECT& rc, COLORREF color) override;
    void TextOut(int x, int y, std::string_view text) override;
    SIZE GetTextExtent(std::string_view text) override;
    RECT GetClipBox() override;

private:
    void Fill(int left, int top, int right, int bottom, COLORREF color);
    // The pen's pixels from `from` to `to`, the end point left out.
    void Line(POINT from, POINT to);
    // The selected font, resolved again only when the selection changed.
    const QFont& Font();

    QPainter* m_painter = nullptr;
    QRect m_clip;
    QFont m_qfont;
    LOGFONT m_qfontFor;
};

} // namespace platform
