// ProcessBytes on a mixed stream (frames of every kind, NMEA lines, replies, diagnostic lines,
// noise) in chunks of several sizes, on NMEA output and on noise.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "tests/support/StreamBuilder.h"

#include <benchmark/benchmark.h>

namespace {

const streambuilder::Bytes& Stream()
{
    static const streambuilder::Bytes stream = streambuilder::MixedStream(1, 1 << 20);
    return stream;
}

void BM_ProcessBytes(benchmark::State& state)
{
    const streambuilder::Bytes& stream = Stream();
    const size_t chunk = size_t(state.range(0));
    ResetDecodersToStart();
    for (auto _ : state) {
        theDataObjectMgr.ResetStream(); // the skipped count then covers one pass
        for (size_t at = 0; at < stream.size(); at += chunk) {
            const size_t n = std::min(chunk, stream.size() - at);
            theDataObjectMgr.ProcessBytes(stream.data() + at, int(n));
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size()));
    state.counters["skipped_bytes"] = double(theDataObjectMgr.GetSkippedBytes());
}
BENCHMARK(BM_ProcessBytes)->Arg(16)->Arg(256)->Arg(1024)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

// NMEA sentences of many talkers, some of which no decoder takes.
void BM_ProcessNmea(benchmark::State& state)
{
    static const streambuilder::Bytes stream = streambuilder::NmeaStream(1, 1 << 20);
    ResetDecodersToStart();
    for (auto _ : state) {
        theDataObjectMgr.ResetStream();
        for (size_t at = 0; at < stream.size(); at += 1024)
            theDataObjectMgr.ProcessBytes(stream.data() + at, int(std::min<size_t>(1024, stream.size() - at)));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(stream.size()));
    state.counters["skipped_bytes"] = double(theDataObjectMgr.GetSkippedBytes());
}
BENCHMARK(BM_ProcessNmea)->Unit(benchmark::kMillisecond);

// Noise only: no byte is claimed. Arg 0: no byte that begins a head; arg 1: any byte at all.
void BM_ProcessNoise(benchmark::State& state)
{
    streambuilder::CRandom rng(5);
    const streambuilder::Bytes noise =
        state.range(0) ? streambuilder::RawNoise(rng, 1 << 18) : streambuilder::Noise(rng, 1 << 18);
    ResetDecodersToStart();
    for (auto _ : state)
        theDataObjectMgr.ProcessBytes(noise.data(), int(noise.size()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(noise.size()));
}
BENCHMARK(BM_ProcessNoise)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
