// Writes a receiver stream for decode-throughput, in one write:
//   mixed  frames of every kind the decoders take, NMEA sentences, replies, RTCM text, debug and
//          diagnostic lines, noise (the default)
//   nmea   NMEA sentences of many talkers, some that no decoder takes
//   noise  random bytes, prefixes and line ends included
//
//   make-decode-stream FILE BYTES [SEED] [--kind mixed|nmea|noise]
#include "tests/support/StreamBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: make-decode-stream FILE BYTES [SEED] [--kind mixed|nmea|noise]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const char* positional[3] = {};
    int count = 0;
    std::string kind = "mixed";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc)
            kind = argv[++i];
        else if (count < 3)
            positional[count++] = argv[i];
        else
            return Usage();
    }
    if (count < 2 || (kind != "mixed" && kind != "nmea" && kind != "noise"))
        return Usage();
    char* end = nullptr;
    const long long bytes = std::strtoll(positional[1], &end, 10);
    if (end == positional[1] || *end != 0 || bytes < 1 || bytes > (1LL << 31)) {
        std::fprintf(stderr, "make-decode-stream: BYTES must be 1 to 2147483648\n");
        return 2;
    }
    const unsigned long long seed = count == 3 ? std::strtoull(positional[2], nullptr, 10) : 1;

    streambuilder::SMixCounts counts;
    streambuilder::Bytes stream;
    if (kind == "nmea") {
        stream = streambuilder::NmeaStream(seed, size_t(bytes));
    } else if (kind == "noise") {
        streambuilder::CRandom rng(seed);
        stream = streambuilder::RawNoise(rng, size_t(bytes));
    } else {
        stream = streambuilder::MixedStream(seed, size_t(bytes), &counts);
    }

    FILE* out = std::fopen(positional[0], "wb");
    const bool written = out && std::fwrite(stream.data(), 1, stream.size(), out) == stream.size();
    if (!out || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "make-decode-stream: cannot write %s\n", positional[0]);
        return 1;
    }
    if (kind == "mixed")
        std::printf("wrote %zu bytes: %d NMEA, %d replies, %d RTCM, %d debug, %d diagnostic lines, %d noise bytes\n",
                    stream.size(), counts.nmea, counts.replies, counts.rtcm, counts.debug, counts.diag,
                    counts.noiseBytes);
    else
        std::printf("wrote %zu bytes of %s\n", stream.size(), kind.c_str());
    return 0;
}
