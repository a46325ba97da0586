// AppendLine on a full text pane: the pane sits at its 20000-character limit, so every few lines the
// trim of the first 5000 characters runs. Items per second are lines per second; the model alone
// and the text view's Qt pane (offscreen) that mirrors it.
#include "platform/qt/QtPump.h"
#include "views/TextPane.h"
#include "views/TextViews.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

namespace {

const std::string kLine = "$GPGGA,120000.00,5100.0000,N,11400.0000,W,2,09,0.9,1050.2,M,-16.8,M,5.0,0138*4A\r\n";

void BM_ModelAppendLineFull(benchmark::State& state)
{
    CTextPaneModel pane;
    while (pane.Text().size() <= CTextPaneModel::kTrimAbove)
        pane.AppendLine(kLine);
    for (auto _ : state)
        benchmark::DoNotOptimize(pane.AppendLine(kLine).added.data());
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_ModelAppendLineFull);

void BM_PaneAppendLineFull(benchmark::State& state)
{
    CViewText view;
    while (view.PaneModel(CViewText::kIdNmea).Text().size() <= CTextPaneModel::kTrimAbove)
        view.AppendLine(CViewText::kIdNmea, kLine);
    for (auto _ : state)
        view.AppendLine(CViewText::kIdNmea, kLine);
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_PaneAppendLineFull)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::CQtMessagePump pump;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
