// The scatter view's cost per message: statistics, chart data and one paint of the real chart, for
// one block (100 points) and a full history (6400 points), in scatter and in spectral mode.
#include "views/ChartDll.h"
#include "views/ViewScatterPlot.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A form stub. It ignores control text and enabling, answers 1 to any message box, and refuses
// file choice and sending. ChartFrameRect reports the frame widget's current size, 440 by 360
// here.
class CBenchForm : public IScatterForm {
public:
    explicit CBenchForm(QWidget* frame) : m_frame(frame) {}
    std::string GetControlText(int) override { return {}; }
    void SetControlText(int, const std::string&) override {}
    void EnableControl(int, bool) override {}
    void ShowReadouts(const SScatterReadouts&) override {}
    int MessageBox(const std::string&, const std::string&, UINT) override { return 1; }
    bool ChooseSampleFile(std::string&) override { return false; }
    bool RefuseTakenFile(const CWrittenFile&, const std::string&) override { return false; }
    bool SendToReceiver(const std::string&, bool) override { return false; }
    void SwitchMessage10(bool) override {}
    RECT ChartFrameRect() override { return {0, 0, m_frame->width(), m_frame->height()}; }
    COLORREF ButtonFaceColour() override { return RGB(240, 240, 240); }

private:
    QWidget* m_frame;
};

void UpdateAndPaint(benchmark::State& state, bool spectral)
{
    CChartDllRef ref;
    // Without the charting library, the benchmark is reported as an error and skipped.
    if (!IsChartDllLoaded()) {
        state.SkipWithError("charting library not found beside the benchmark");
        return;
    }
    QWidget frame;
    frame.resize(440, 360);
    CBenchForm form(&frame);
    auto ops = MakeBindingChartOps(&frame);
    CScatterPlotLogic logic(form, *ops);
    // The initial update runs before the toggle. One toggle selects spectral mode.
    logic.OnInitialUpdate();
    if (spectral)
        logic.OnTogglePlotMode();
    const int n = int(state.range(0));
    std::vector<float> i(static_cast<std::size_t>(n)), q(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        // The samples lie on a circle of radius 2000, at steps of 0.19 rad. Each gets a fixed
        // offset of (k*7919 % 1000) - 500, within -500..499. For example, k=1 gives about 1964 +
        // 419 = 2383 for i, and 378 + 229 = 607 for q. The largest product, 6399 * 104729, still
        // fits an int.
        i[std::size_t(k)] = float(2000 * std::cos(0.19 * k) + (k * 7919 % 1000) - 500);
        q[std::size_t(k)] = float(2000 * std::sin(0.19 * k) + (k * 104729 % 1000) - 500);
    }
    QImage image(440, 360, QImage::Format_RGB32);
    for (auto _ : state) {
        logic.OnSamples(i.data(), q.data(), n, 3, 0, 0);
        QPainter painter(&image);
        // The real chart widget renders into the image on every iteration, after the samples are
        // taken.
        logic.Chart()->render(&painter);
    }
    // Items are samples: iterations times n.
    state.SetItemsProcessed(state.iterations() * n);
    logic.OnDestroy();
}

void BM_ScatterUpdatePaint(benchmark::State& state) { UpdateAndPaint(state, false); }
void BM_SpectralUpdatePaint(benchmark::State& state) { UpdateAndPaint(state, true); }
BENCHMARK(BM_ScatterUpdatePaint)->Arg(100)->Arg(6400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectralUpdatePaint)->Arg(100)->Arg(6400)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // An existing platform choice is kept; offscreen is set only when none is given.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
