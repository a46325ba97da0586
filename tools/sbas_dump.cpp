// sbas-dump: runs every message-80 frame of a raw receiver byte stream through the SBAS decoder and
// prints the grid it learned, and the delay at the points asked for.
//
//   sbas-dump [--extend] [--at LAT,LON]... [--profile PATH] STREAM
//
// The decoder keeps its stored state in a profile; unless --profile names one, a temporary profile
// is used and removed, so the user's own is never touched.
#include "decode/BinFrame.h"
#include "decode/IonoGrid.h"
#include "decode/WaasDecoder.h"
#include "platform/LittleEndian.h"
#include "platform/Profile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kFrameLength = 52; // message 80: 40 payload bytes and 12 of frame

struct SPoint {
    double lat, lon;
};

int Usage()
{
    std::fprintf(stderr, "usage: sbas-dump [--extend] [--at LAT,LON]... [--profile PATH] STREAM\n");
    return 2;
}

// Accepts only a whole finite number. errno is cleared first so an ERANGE from strtod is seen, and
// end must reach the end of the text, so "12x", "1e999", "inf" and "" all fail.
bool ParseNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(value);
}

bool ParsePoint(const std::string& text, SPoint& p)
{
    // Splits at the first comma, so "45,-100,3" fails because "-100,3" is not a whole number. Only
    // the latitude is range-checked.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    return ParseNumber(text.substr(0, comma), p.lat) && ParseNumber(text.substr(comma + 1), p.lon) &&
           p.lat >= -90 && p.lat <= 90;
}

bool IsMessage80(const BYTE* p)
{
    // The cheap header tests come first: "$BIN", then id 80 and payload length 40 as little-endian
    // 16-bit words at offsets 4 and 6. Only after those does the whole-frame check run. The caller
    // guarantees kFrameLength readable bytes.
    return p[0] == '$' && p[1] == 'B' && p[2] == 'I' && p[3] == 'N' && le::U16(p, 4) == 80 &&
           le::U16(p, 6) == 40 && CheckBinFrame(p, kFrameLength);
}

// Feeds every intact message-80 frame of the stream; returns the number fed, or -1 on a read error.
long FeedStream(std::FILE* f)
{
    // buf carries the leftover bytes of the previous chunk (fewer than kFrameLength), so a frame
    // split across two 64 KiB reads is still found.
    std::vector<BYTE> buf;
    std::vector<BYTE> chunk(1 << 16);
    long fed = 0;
    bool eof = false;
    while (!eof) {
        const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), f);
        // A short read means either an error or the end of the file; the last chunk is still
        // scanned before the loop ends.
        if (n < chunk.size()) {
            if (std::ferror(f))
                return -1;
            eof = true;
        }
        buf.insert(buf.end(), chunk.begin(), chunk.begin() + long(n));
        std::size_t pos = 0;
        // A match skips the whole frame; anything else slides by one byte to find the next "$BIN".
        while (buf.size() - pos >= kFrameLength) {
            if (IsMessage80(buf.data() + pos)) {
                WaasProcessMessage(buf.data() + pos);
                ++fed;
                pos += kFrameLength;
            } else {
                ++pos;
            }
        }
        buf.erase(buf.begin(), buf.begin() + long(pos));
    }
    return fed;
}

// Prints one line per grid point with a usable value, as "igp band position lat lon delay". The
// delay is the decoded value times 0.125, so 80 prints 10.000.
void PrintGrid()
{
    for (int band = 0; band < kWaasBands; ++band)
        for (int position = 0; position < WaasIgpCount(band); ++position) {
            const WORD v = theWaasState.grid[band][position];
            // Skips empty points, the raw value 15, and decoded delays of 510 or more (63.75 after
            // scaling).
            if (v == kWaasNoValue || v == 15 || WaasDelayOf(v) >= 510)
                continue;
            int lat = 0, lon = 0;
            // Drops points that have no location for their band and position.
            if (!WaasIgpLocation(band, position, &lat, &lon))
                continue;
            std::printf("igp %d %d %d %d %.3f\n", band, position, lat, lon, WaasDelayOf(v) * 0.125);
        }
}

} // namespace

int main(int argc, char** argv)
{
    bool extend = false;
    std::vector<SPoint> points;
    std::string profilePath;
    std::string stream;
    // --at and --profile take the next argument; given last, they fall through to the usage. Only
    // one non-option argument is taken, and a second one is an error.
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--extend") {
            extend = true;
        } else if (arg == "--at" && a + 1 < argc) {
            SPoint p{};
            if (!ParsePoint(argv[++a], p)) {
                std::fprintf(stderr, "sbas-dump: bad point '%s' (want LAT,LON, latitude -90 .. 90)\n", argv[a]);
                return 2;
            }
            points.push_back(p);
        } else if (arg == "--profile" && a + 1 < argc) {
            profilePath = argv[++a];
        } else if (!arg.empty() && arg[0] != '-' && stream.empty()) {
            stream = arg;
        } else {
            return Usage();
        }
    }
    if (stream.empty())
        return Usage();

    std::string tempDir;
    if (profilePath.empty()) {
        // mkdtemp replaces the XXXXXX in place, so tmpl then holds the new directory's name.
        char tmpl[] = "/tmp/sbas-dump-XXXXXX";
        if (!::mkdtemp(tmpl)) {
            std::perror("sbas-dump: temporary profile");
            return 1;
        }
        tempDir = tmpl;
        profilePath = tempDir + "/profile.ini";
    }
    // Both are set before the stream is fed, so the decoder's stored state goes to this profile
    // and theIonoExtendMap is in force for every frame.
    theProfile().SetPath(profilePath);
    theIonoExtendMap = extend ? TRUE : FALSE;

    int rc = 0;
    std::FILE* f = std::fopen(stream.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "sbas-dump: cannot open '%s': %s\n", stream.c_str(), std::strerror(errno));
        rc = 1;
    } else {
        const long fed = FeedStream(f);
        std::fclose(f);
        if (fed < 0) {
            std::fprintf(stderr, "sbas-dump: cannot read '%s'\n", stream.c_str());
            rc = 1;
        } else {
            std::fprintf(stderr, "sbas-dump: %ld message-80 frames\n", fed);
            PrintGrid();
            for (const SPoint& p : points) {
                // The call takes longitude first, then latitude.
                const double d = WaasGetIonoDelay(p.lon, p.lat);
                if (d == kWaasNoDelay)
                    std::printf("delay %g %g none\n", p.lat, p.lon);
                else
                    std::printf("delay %g %g %.3f\n", p.lat, p.lon, d);
            }
        }
    }
    // Runs on every path after the directory was made, including open and read failures. The file
    // is removed first because rmdir needs an empty directory.
    if (!tempDir.empty()) {
        ::unlink(profilePath.c_str());
        ::rmdir(tempDir.c_str());
    }
    return rc;
}
