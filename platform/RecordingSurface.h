#pragma once
// A drawing surface that records what is drawn, with fixed font metrics, for headless tests: every
// character is `charWidth` wide and a text `height` high whatever font is selected, unless a test
// sets its own measure.
#include "platform/DrawSurface.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class CRecordingSurface : public IDrawSurface {
public:
    enum class EOp { Line, Rectangle, Ellipse, Polygon, Pixel, Fill, Text, Font };
    struct SOp {
        EOp op = EOp::Line;
        RECT rc;          // line: from (left, top) to (right, bottom); text, pixel: x, y in left, top
        std::string text; // Text
        COLORREF color = 0; // text colour, fill colour, pixel colour
        UINT align = 0;
        int bkMode = 0;
        SPen pen;
        SBrush brush;
        LOGFONT font;              // Text: the font it is drawn in; Font: the font selected
        std::vector<POINT> points; // Polygon
    };

    explicit CRecordingSurface(int charWidth = 8, int height = 16, RECT clip = {0, 0, 100000, 100000})
        : m_charWidth(charWidth), m_height(height), m_clip(clip)
    {
    }

    void SetMeasure(std::function<SIZE(std::string_view)> measure) { m_measure = std::move(measure); }
    void SetClipBox(const RECT& clip) { m_clip = clip; }

    void LineTo(int x, int y) override
    {
        SOp op;
        op.op = EOp::Line;
        op.rc = {m_pos.x, m_pos.y, x, y};
        op.pen = m_pen;
        m_ops.push_back(op);
        m_pos = {x, y};
    }
    void Rectangle(int left, int top, int right, int bottom) override
    {
        SOp op;
        op.op = EOp::Rectangle;
        op.rc = {left, top, right, bottom};
        op.pen = m_pen;
        op.brush = m_brush;
        m_ops.push_back(op);
    }
    void Ellipse(int left, int top, int right, int bottom) override
    {
        SOp op;
        op.op = EOp::Ellipse;
        op.rc = {left, top, right, bottom};
        op.pen = m_pen;
        op.brush = m_brush;
        m_ops.push_back(op);
    }
    void Polygon(const POINT* points, int count) override
    {
        SOp op;
        op.op = EOp::Polygon;
        if (points && count > 0)
            op.points.assign(points, points + count);
        op.pen = m_pen;
        op.brush = m_brush;
        m_ops.push_back(op);
    }
    void SetPixel(int x, int y, COLORREF color) override
    {
        SOp op;
        op.op = EOp::Pixel;
        op.rc = {x, y, x, y};
        op.color = color;
        m_ops.push_back(op);
    }
    // Records the selection, then selects as every surface does.
    LOGFONT SelectFont(const LOGFONT& font) override
    {
        SOp op;
        op.op = EOp::Font;
        op.font = font;
        m_ops.push_back(op);
        return IDrawSurface::SelectFont(font);
    }
    void FillSolidRect(const RECT& rc, COLORREF color) override
    {
        SOp op;
        op.op = EOp::Fill;
        op.rc = rc;
        op.color = color;
        m_ops.push_back(op);
    }
    void TextOut(int x, int y, std::string_view text) override
    {
        SOp op;
        op.op = EOp::Text;
        op.rc = {x, y, x, y};
        op.text = std::string(text);
        op.color = m_textColor;
        op.align = m_align;
        op.bkMode = m_bkMode;
        op.font = m_font;
        m_ops.push_back(op);
    }
    SIZE GetTextExtent(std::string_view text) override
    {
        ++m_measured;
        if (m_measure)
            return m_measure(text);
        return {std::int32_t(text.size()) * m_charWidth, m_height};
    }
    RECT GetClipBox() override { return m_clip; }

    const std::vector<SOp>& Ops() const { return m_ops; }
    void Clear() { m_ops.clear(); }
    int MeasureCount() const { return m_measured; }
    COLORREF TextColor() const { return m_textColor; }
    UINT TextAlign() const { return m_align; }
    int BkMode() const { return m_bkMode; }
    const SPen& Pen() const { return m_pen; }
    const SBrush& Brush() const { return m_brush; }
    const LOGFONT& Font() const { return m_font; }

private:
    int m_charWidth;
    int m_height;
    RECT m_clip;
    std::function<SIZE(std::string_view)> m_measure;
    std::vector<SOp> m_ops;
    int m_measured = 0;
};

} // namespace platform
