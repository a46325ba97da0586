// The BeiDou table with all 20 channels tracked on all three signals: an update pass after a frame
// that changes every value, one that changes nothing, and a full paint.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "elements/DrawBeiDouChan.h"
#include "platform/RecordingSurface.h"
#include "tests/support/StreamBuilder.h"

#include <benchmark/benchmark.h>

namespace {

// A window stub for the benchmarks. GetDC hands out a new recording surface on each call, and
// InvalidateRect only counts its calls, so a benchmark can report how many rectangles an update
// pass dirtied.
class CNullView : public IDrawWindow {
public:
    std::unique_ptr<IDrawSurface> GetDC() override { return std::make_unique<platform::CRecordingSurface>(); }
    void InvalidateRect(const RECT&, BOOL) override { ++invalidated; }
    void SetScrollSizes(int, SIZE) override {}
    long invalidated = 0;
};

// Sub-type `type`, every channel tracked; `salt` moves every value.
streambuilder::Bytes Frame(int type, int salt)
{
    streambuilder::CPayload p(39);
    // The word at offset 4 carries the sub-type in its top four bits and has its low 20 bits set,
    // matching the 20 channel blocks written below.
    p.U32(4, (DWORD(type) << 28) | 0x000FFFFFu);
    for (size_t i = 0; i < 20; ++i) {
        // Each channel block takes 20 bytes from offset 8, so channel 0 starts at 8 and channel 19
        // at 388.
        const size_t o = 8 + 20 * i;
        // `salt % 50` keeps this byte within 10..59, so it fits the signed byte for any salt.
        p.U8(o, BYTE(i + 1)).U8(o + 1, 0x06).U8(o + 2, 0x0F).S8(o + 3, std::int8_t(10 + salt % 50));
        p.U8(o + 4, BYTE(salt)).U8(o + 5, BYTE(salt % 5)).U16(o + 8, WORD(1000 + salt));
        p.S16(o + 10, std::int16_t(salt)).S16(o + 12, std::int16_t(-salt)).S16(o + 14, std::int16_t(3 * salt));
        p.S16(o + 16, std::int16_t(7 * salt));
    }
    return p.Frame();
}

void Feed(const streambuilder::Bytes& b) { theDataObjectMgr.ProcessBytes(b.data(), int(b.size())); }

// The fixture resets the decoders, creates the table and feeds one frame of each of the three
// sub-types. It then runs one UpdateAll, so timed passes start from a table that is already up to
// date. The destructor destroys the table, so the next benchmark's fixture starts empty.
struct STable {
    STable()
    {
        ResetDecodersToStart();
        CreateBeiDouTable();
        for (int type = 0; type < 3; ++type)
            Feed(Frame(type, 1));
        CDrawBeiDouChanBase::UpdateAll(&view);
    }
    ~STable() { CDrawBeiDouChanBase::DestroyAll(); }
    CNullView view;
};

void BM_BeiDouUpdateAllChanged(benchmark::State& state)
{
    STable table;
    // `k ^= 1` makes k run 1, 0, 1, and so on. Each fed frame therefore differs from the one
    // before it, so every value changes on every pass. Only sub-type 0 is fed again.
    const streambuilder::Bytes frames[2] = {Frame(0, 2), Frame(0, 3)};
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Feed(frames[k ^= 1]);
        state.ResumeTiming();
        CDrawBeiDouChanBase::UpdateAll(&table.view);
    }
    // kAvgIterations divides the total by the iteration count. The total also includes the
    // invalidations of the fixture's first pass.
    state.counters["invalidated_per_pass"] =
        benchmark::Counter(double(table.view.invalidated), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BeiDouUpdateAllChanged);

void BM_BeiDouUpdateAllUnchanged(benchmark::State& state)
{
    STable table;
    // Nothing is fed between passes, so this times a pass that finds every value as it was.
    for (auto _ : state)
        CDrawBeiDouChanBase::UpdateAll(&table.view);
}
BENCHMARK(BM_BeiDouUpdateAllUnchanged);

void BM_BeiDouFullPaint(benchmark::State& state)
{
    STable table;
    const SIZE total = CDrawBeiDouChanBase::GetTotalSize();
    for (auto _ : state) {
        // The surface is rebuilt each iteration, sized to the whole table, so its recorded
        // operations do not pile up across iterations.
        platform::CRecordingSurface surface(8, 16, RECT{0, 0, total.cx, total.cy});
        CDrawDevice dc(surface);
        CDrawBeiDouChanBase::DrawAll(dc, dc.GetClipBox());
        // Using the operation count keeps the paint from being optimised away.
        benchmark::DoNotOptimize(surface.Ops().size());
    }
}
BENCHMARK(BM_BeiDouFullPaint);

} // namespace

BENCHMARK_MAIN();
