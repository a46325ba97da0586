// What one received line costs the debug view (the forty lines' update pass, then the log) and the
// heading view (reading the NMEA history, the needle), and a full paint of the compass.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/TextDecoders.h"
#include "elements/DrawDebug.h"
#include "platform/RecordingSurface.h"
#include "views/DebugLog.h"
#include "views/HeadingCompass.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Same stub as the cell benchmark: it gives out recording surfaces and counts invalidations.
class CNullView : public IDrawWindow {
public:
    std::unique_ptr<IDrawSurface> GetDC() override { return std::make_unique<platform::CRecordingSurface>(); }
    void InvalidateRect(const RECT&, BOOL) override { ++invalidated; }
    void SetScrollSizes(int, SIZE) override {}
    long invalidated = 0;
};

void Feed(const std::string& text)
{
    theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(text.data()), int(text.size()));
}

void BM_DebugLineUpdateAndLog(benchmark::State& state)
{
    ResetDecodersToStart();
    CDrawDebug::CreateAll();
    CNullView view;
    CDebugLog log;
    // The two lines alternate, so each pass gets a line different from the last one.
    const std::string lines[2] = {"$RX,7,AGC L1 1200 L2 1150\r\n", "$RX,21,Temp 41.5 C\r\n"};
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Feed(lines[k ^= 1]);
        state.ResumeTiming();
        CDrawDebug::UpdateAll(&view);
        log.LogChangedMessages(); // closed: the snapshot moves, nothing is written
    }
    // The debug elements are destroyed after the loop, so no later benchmark inherits them.
    CDrawDebug::DestroyAll();
    benchmark::DoNotOptimize(view.invalidated);
}
BENCHMARK(BM_DebugLineUpdateAndLog);

void BM_HeadingSentence(benchmark::State& state)
{
    ResetDecodersToStart();
    CHeadingCompass compass;
    // The compass starts reading from the history position taken right after the reset. Each
    // ReadNewLines call then sees what Feed added in that iteration.
    compass.StartReading(theDataObjectNMEA.HistoryNext());
    const std::string lines[2] = {"$HEHDT,91.3,T*2A\r\n", "$GPVTG,88.0,T,,M,0.12,N,0.22,K,D*2B\r\n"};
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Feed(lines[k ^= 1]);
        state.ResumeTiming();
        // The result is kept so the read cannot be optimised away.
        benchmark::DoNotOptimize(compass.ReadNewLines());
    }
}
BENCHMARK(BM_HeadingSentence);

void BM_CompassPaint(benchmark::State& state)
{
    CHeadingCompass compass;
    // The line goes straight to the compass, with no decoder involved, so there is no reset here.
    compass.TakeLine("$HEHDT,123.4,T\r\n");
    platform::CRecordingSurface dc;
    for (auto _ : state) {
        // The surface is cleared each iteration, so only one paint's operations are ever recorded.
        dc.Clear();
        compass.Draw(dc, RECT{0, 0, 360, 360});
    }
}
BENCHMARK(BM_CompassPaint);

} // namespace

BENCHMARK_MAIN();
