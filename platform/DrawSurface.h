#pragma once
// A GDI-like drawing surface in pixels (MM_TEXT): rectangles exclude their right and bottom edge,
// lines exclude their end point, text goes out at a reference point by the text alignment. Cells
// draw through it; the Qt implementation paints, the recording one serves headless tests.
#include "platform/LogFont.h"
#include "platform/Types.h"

#include <cstdint>
#include <string_view>
#include <utility>

struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct SIZE {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator==(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// TRUE for a non-empty intersection (rectangles that only touch do not intersect).
inline BOOL IntersectRect(RECT* out, const RECT& a, const RECT& b)
{
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    const bool hit = !IsRectEmpty(r);
    if (out)
        *out = hit ? r : RECT{};
    return hit ? TRUE : FALSE;
}
// Whether `inner` lies wholly inside `outer`.
inline bool RectContains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// 0x00BBGGRR.
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

constexpr int MM_TEXT = 1;

// Text alignment: horizontal in bits 1-2, vertical in bits 3-4.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;

struct SPen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct SBrush {
    bool hollow = false;
    COLORREF color = RGB(255, 255, 255);
};

inline bool operator==(const SPen& a, const SPen& b)
{
    return a.style == b.style && a.width == b.width && a.color == b.color;
}
inline bool operator==(const SBrush& a, const SBrush& b) { return a.hollow == b.hollow && a.color == b.color; }

// Text is bytes (receiver text, Latin-1 at the Qt boundary).
class IDrawSurface {
public:
    virtual ~IDrawSurface() = default;

    // The selected state is the same on every surface; each returns what was selected before.
    SPen SelectPen(const SPen& pen) { return std::exchange(m_pen, pen); }
    SBrush SelectBrush(const SBrush& brush) { return std::exchange(m_brush, brush); }
    COLORREF SetTextColor(COLORREF color) { return std::exchange(m_textColor, color); }
    COLORREF SetBkColor(COLORREF color) { return std::exchange(m_bkColor, color); }
    int SetBkMode(int mode) { return std::exchange(m_bkMode, mode); }
    UINT SetTextAlign(UINT align) { return std::exchange(m_align, align); }
    // Text and its extent use this font from now on (see LOGFONT for the height rule).
    virtual LOGFONT SelectFont(const LOGFONT& font) { return std::exchange(m_font, font); }
    const LOGFONT& GetFont() const { return m_font; }

    void MoveTo(int x, int y) { m_pos = {x, y}; }
    // From the current position to (x, y), the end point left out; (x, y) becomes current. A pen
    // wider than 1 is centred on the path.
    virtual void LineTo(int x, int y) = 0;
    // Outline with the pen (one pixel, whatever its width) over [left, right) x [top, bottom),
    // inside filled with the brush.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    // The ellipse inscribed in [left, right) x [top, bottom): outline with the pen (a wider pen
    // thickens it inward), inside filled with the brush; like Rectangle, one pixel smaller at the
    // right and bottom without a pen.
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // The closed polygon through `points`: inside (alternate rule, a pixel counted by its top-left
    // corner) filled with the brush, then every edge drawn with the pen.
    virtual void Polygon(const POINT* points, int count) = 0;
    virtual void SetPixel(int x, int y, COLORREF color) = 0;
    // [left, right) x [top, bottom) in one colour, pen and brush untouched.
    virtual void FillSolidRect(const RECT& rc, COLORREF color) = 0;
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    virtual SIZE GetTextExtent(std::string_view text) = 0;
    // The area that needs painting, in pixels.
    virtual RECT GetClipBox() = 0;

    SPen SelectStockPen(int stock)
    {
        SPen pen;
        pen.style = stock == NULL_PEN ? PS_NULL : PS_SOLID;
        pen.color = stock == WHITE_PEN ? RGB(255, 255, 255) : RGB(0, 0, 0);
        return SelectPen(pen);
    }
    SBrush SelectStockBrush(int stock)
    {
        SBrush brush;
        brush.hollow = stock == NULL_BRUSH;
        brush.color = stock == BLACK_BRUSH ? RGB(0, 0, 0) : RGB(255, 255, 255);
        return SelectBrush(brush);
    }

protected:
    SPen m_pen;
    SBrush m_brush;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    UINT m_align = TA_LEFT | TA_TOP;
    POINT m_pos{};
    LOGFONT m_font = DefaultLogFont();
};
