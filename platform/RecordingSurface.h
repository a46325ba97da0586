#pragma once
// A drawing surface that records what is drawn, with fixed font metrics, for headless tests: every
// character is `charWidth` wide and a text `height` high, unless a test sets its own measure.
#include "platform/DrawSurface.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class CRecordingSurface : public IDrawSurface {
public:
    enum class EOp { Line, Rectangle, Fill, Text };
    struct SOp {
        EOp op = EOp::Line;
        RECT rc;          // line: from (left, top) to (right, bottom); text: x, y in left, top
        std::string text; // Text
        COLORREF color = 0; // text colour, fill colour
        UINT align = 0;
        int bkMode = 0;
        SPen pen;
        SBrush brush;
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

private:
    int m_charWidth;
    int m_height;
    RECT m_clip;
    std::function<SIZE(std::string_view)> m_measure;
    std::vector<SOp> m_ops;
    int m_measured = 0;
};

} // namespace platform
