#pragma once
// The strip chart: a fixed number of integer samples plotted left to right as a blue line about a
// zero axis, with title, legend, ticks and labels, and black dots on marked samples. Samples are kept
// as pixel positions only; when the plot is full the oldest tenth goes and the rest moves left.
// Painting goes through the drawing surface; the window it sits in is a small interface.
#include "platform/DrawSurface.h"

#include <memory>
#include <string>

struct SGenPlotPoint {
    int x = 0;
    int y = 0;
    int marker = 0; // non-zero: draw a dot
};

// What the chart needs of its window.
class IGenPlotWindow {
public:
    virtual ~IGenPlotWindow() = default;
    virtual RECT GetClientRect() const = 0;
    // Null: the whole window.
    virtual void InvalidateRect(const RECT* rc, BOOL erase) = 0;
};

class CGenPlot {
public:
    CGenPlot();
    ~CGenPlot();
    CGenPlot(const CGenPlot&) = delete;
    CGenPlot& operator=(const CGenPlot&) = delete;

    // The window the chart lives in (none: a chart not yet attached).
    void Attach(IGenPlotWindow* window) { m_window = window; }

    // Configures and empties the chart. Null texts are taken as empty.
    void SetParams(const char* title, const char* legend, unsigned points, unsigned yMax, unsigned scale, int xTick,
                   unsigned yTick, BOOL positiveOnly);
    // One sample in scaled units; nothing before SetParams.
    void AddPoint(int value, BOOL marker);
    // Paints only ask for the newest segment (line, pen and dot) to be drawn again.
    void DrawLastSegment();

    // The paint: frame, texts, axes, then the data.
    void OnPaint(IDrawSurface& dc);
    void OnSize(UINT type, int cx, int cy);

    // Read access for the owner's tests and benchmarks.
    int Count() const { return m_count; }
    const SGenPlotPoint* Points() const { return m_points.get(); }
    const RECT& PlotRect() const { return m_plotRect; }
    int OriginX() const { return m_originX; }
    int BaselineY() const { return m_baselineY; }
    int XRange() const { return m_xRange; }
    int YRange() const { return m_yRange; }
    int YTick() const { return m_yTick; }
    int YStart() const { return m_yStart; }
    const std::string& Title() const { return m_title; }
    const std::string& Legend() const { return m_legend; }
    const LOGFONT& Font() const { return m_font; }

private:
    void CalcLayout();
    void DrawAxes(IDrawSurface& dc);
    void DrawData(IDrawSurface& dc);
    int XOf(long long n) const;
    int YOf(long long v) const;
    bool InBand(const SGenPlotPoint& p) const { return p.y >= m_plotRect.top && p.y <= m_plotRect.bottom; }
    void DrawDot(IDrawSurface& dc, const SGenPlotPoint& p);

    std::unique_ptr<SGenPlotPoint[]> m_points;
    int m_count = 0;
    int m_shift = 0;
    BOOL m_positiveOnly = FALSE;
    RECT m_clientRect{};
    RECT m_plotRect{};
    int m_originX = 0;
    int m_baselineY = 0;
    int m_plotWidth = 0;
    int m_halfHeight = 0;
    int m_xRange = 0;
    int m_yRange = 0;
    int m_scale = 1;
    int m_yStart = 0;
    int m_xTick = 1;
    int m_yTick = 1;
    LOGFONT m_font;
    SPen m_pen;
    std::string m_title;
    std::string m_legend;
    IGenPlotWindow* m_window = nullptr;
};
