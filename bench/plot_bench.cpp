// The N/E/U view's painting cost: three full 900-point charts painted whole (what a scroll or an
// exposure costs), against one new point added and only its segment painted (the cost of each point).
#include "elements/GenPlot.h"
#include "platform/qt/QtDrawSurface.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 150;
constexpr unsigned kPoints = 900;

class CImageWindow : public IGenPlotWindow {
public:
    RECT GetClientRect() const override { return {0, 0, kWidth, kHeight}; }
    void InvalidateRect(const RECT* rc, BOOL) override { dirty = rc ? *rc : GetClientRect(); }
    RECT dirty{};
};

struct SChart {
    CImageWindow window;
    CGenPlot plot;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    int next = 0;

    SChart()
    {
        plot.Attach(&window);
        Refill();
    }
    // Nearly full, short of the scroll, so that one more point never repaints everything.
    void Refill()
    {
        plot.SetParams("North Error (m)", "60 Sec/Tick", kPoints, 5, 16, 30, 1, FALSE);
        while (plot.Count() + 50 < plot.XRange())
            Add();
    }
    void Add() { plot.AddPoint(int(60 * std::sin(0.05 * next++)), FALSE); }
    void Paint(const RECT& r)
    {
        QPainter painter(&image);
        const QRect clip(r.left, r.top, r.right - r.left, r.bottom - r.top);
        painter.setClipRect(clip);
        painter.fillRect(clip, Qt::white);
        platform::CQtDrawSurface surface(painter, clip);
        plot.OnPaint(surface);
    }
};

void BM_FullRepaintOfThreeCharts(benchmark::State& state)
{
    SChart charts[3];
    for (auto _ : state)
        for (SChart& c : charts)
            c.Paint(c.window.GetClientRect());
}
BENCHMARK(BM_FullRepaintOfThreeCharts)->Unit(benchmark::kMicrosecond);

void BM_NewSegment(benchmark::State& state)
{
    SChart chart;
    for (auto _ : state) {
        state.PauseTiming();
        if (chart.plot.Count() + 2 >= chart.plot.XRange())
            chart.Refill();
        state.ResumeTiming();
        chart.Add();
        chart.plot.DrawLastSegment();
        chart.Paint(chart.window.dirty);
    }
}
BENCHMARK(BM_NewSegment)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
