// The ionosphere map over a whole-world coverage (180 x 90 = 16,200 cells): UpdateAll through the
// grid model with every IGP set, and a full paint of the map through the Qt surface.
#include "decode/IonoGrid.h"
#include "decode/WaasDecoder.h"
#include "elements/DrawIono.h"
#include "platform/qt/QtDrawSurface.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

// GetDC gives no surface. The update pass only needs the invalidation count.
class CNoView : public IDrawWindow {
public:
    std::unique_ptr<IDrawSurface> GetDC() override { return nullptr; }
    void InvalidateRect(const RECT&, BOOL) override { ++invalidated; }
    void SetScrollSizes(int, SIZE) override {}
    long invalidated = 0;
};

// Delays of 1-9 m over every middle-band IGP; `phase` moves them so that cells change.
void FillGrid(int phase)
{
    // The loop covers every grid point, 72 by 37. WaasIgpPosition picks those that map to a band
    // and position, and only those get a value. The value is (8 + (i*7 + j*3 + phase) % 64) << 4,
    // so with i=0, j=0 and phase 1 it is 9 << 4 = 144. Any value falls within 128..1136.
    for (int i = 0; i < 72; ++i)
        for (int j = 0; j < 37; ++j) {
            int band = 0, position = 0;
            if (WaasIgpPosition(i, j, &band, &position))
                theWaasState.grid[band][position] = WORD((8 + (i * 7 + j * 3 + phase) % 64) << 4);
        }
}

void BuildWorld()
{
    // Resetting first drops the cells of any earlier benchmark before the grid is built over the
    // whole world.
    CDrawIono::ResetFamily();
    CDrawIono::BuildGrid(-180, 90, 180, -90);
}

void BM_UpdateAll(benchmark::State& state)
{
    WaasClearState();
    theIonoExtendMap = 1;
    BuildWorld();
    CNoView view;
    int phase = 0;
    for (auto _ : state) {
        // The phase advances each pass, so the grid values, and with them the cells, change on
        // every UpdateAll.
        FillGrid(++phase);
        CDrawIono::UpdateAll(&view);
    }
    state.counters["cells"] = double(CDrawIono::List().GetSize());
    // This is the invalidations of all passes divided by the iteration count.
    state.counters["invalidated_per_pass"] = double(view.invalidated) / double(state.iterations());
    CDrawIono::ResetFamily();
}
BENCHMARK(BM_UpdateAll)->Unit(benchmark::kMillisecond);

void BM_PaintWholeMap(benchmark::State& state)
{
    WaasClearState();
    // The grid is filled and one UpdateAll runs before timing, so the map has values to paint.
    FillGrid(0);
    BuildWorld();
    CNoView view;
    CDrawIono::UpdateAll(&view);
    const SIZE total = CDrawIono::GetTotalSize();
    QImage image(total.cx, total.cy, QImage::Format_RGB32);
    const QRect all(0, 0, total.cx, total.cy);
    for (auto _ : state) {
        // Each iteration gets its own painter, which ends at the close of the iteration. The white
        // fill wipes the previous paint.
        QPainter painter(&image);
        painter.fillRect(all, Qt::white);
        platform::CQtDrawSurface surface(painter, all);
        CDrawDevice dc(surface);
        CDrawIono::DrawAll(dc, dc.GetClipBox());
    }
    state.counters["cells"] = double(CDrawIono::List().GetSize());
    CDrawIono::ResetFamily();
}
BENCHMARK(BM_PaintWholeMap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // qputenv replaces any existing value and runs before QGuiApplication, so the run needs no
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
