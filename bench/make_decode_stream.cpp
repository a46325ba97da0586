// Writes a mixed receiver stream (frames of every kind the decoders take, NMEA sentences, replies,
// RTCM text, debug and diagnostic lines, noise) for decode-throughput.
//
//   make-decode-stream FILE BYTES [SEED]
#include "tests/support/StreamBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: make-decode-stream FILE BYTES [SEED]\n");
        return 2;
    }
    char* end = nullptr;
    const long long bytes = std::strtoll(argv[2], &end, 10);
    if (end == argv[2] || *end != 0 || bytes < 1 || bytes > (1LL << 31)) {
        std::fprintf(stderr, "make-decode-stream: BYTES must be 1 to 2147483648\n");
        return 2;
    }
    const unsigned long long seed = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1;
    streambuilder::SMixCounts counts;
    const streambuilder::Bytes stream = streambuilder::MixedStream(seed, size_t(bytes), &counts);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.data()), std::streamsize(stream.size()));
    if (!out) {
        std::fprintf(stderr, "make-decode-stream: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("wrote %zu bytes: %d NMEA, %d replies, %d RTCM, %d debug, %d diagnostic lines, %d noise bytes\n",
                stream.size(), counts.nmea, counts.replies, counts.rtcm, counts.debug, counts.diag,
                counts.noiseBytes);
    return 0;
}
