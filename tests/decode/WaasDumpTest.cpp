// The sbas-dump tool end to end: a raw stream in, the grid and the asked delays out.
#include "decode/IonoGrid.h"
#include "tests/support/SbasMessageBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifdef SBAS_DUMP_PATH

using namespace sbas_test;

namespace {

// Each test runs the tool as a child process, with a private temporary folder for its stream file
// and for its home and config folders.
class SbasDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is written outside the
        // folder.
        ASSERT_TRUE(temp.Make("pelmora-sbasdump"));
        dir = temp.Path();
        stream = dir + "/stream.bin";
    }

    void WriteStream(const std::vector<BYTE>& bytes)
    {
        // Binary mode, and any earlier stream file is truncated.
        std::ofstream f(stream, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // Runs the tool with its home and config folders inside the test folder; stdout, and the exit code.
    std::string Run(const std::string& args, int* code = nullptr)
    {
        // Standard error is thrown away, so the returned text is standard output alone.
        const std::string cmd = "HOME='" + dir + "' XDG_CONFIG_HOME='" + dir + "/config' '" SBAS_DUMP_PATH "' " +
                                args + " 2>/dev/null";
        std::FILE* p = ::popen(cmd.c_str(), "r");
        std::string out;
        // If the process cannot start, the result is empty and *code keeps the caller's value.
        if (!p)
            return out;
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        const int status = ::pclose(p);
        // A child killed by a signal reports -1.
        if (code)
            *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return out;
    }

    testsupport::CTempDir temp;
    std::string dir, stream;
};

void Append(std::vector<BYTE>& out, const std::vector<BYTE>& f) { out.insert(out.end(), f.begin(), f.end()); }

} // namespace

TEST_F(SbasDump, FindsTheFramesInAStreamAndPrintsGridAndDelays)
{
    std::vector<BYTE> bytes;
    // Text before the first frame, which the tool has to read past.
    const std::string text = "$GPGGA,noise*00\r\n$BIN";
    bytes.insert(bytes.end(), text.begin(), text.end());
    BYTE other[40] = {};
    // A frame of another kind, carrying 40 zero bytes, which must not show in the output.
    Append(bytes, MakeBinFrame(1, other, 40));
    // Band 2 (100W .. 65W): the four IGPs around 32.5N 97.5W.
    int band = 0, p[4] = {};
    const int corners[4][2] = {{16, 24}, {17, 24}, {17, 25}, {16, 25}};
    std::vector<int> positions;
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(WaasIgpPosition(corners[k][0], corners[k][1], &band, &p[k]));
        positions.push_back(p[k]);
    }
    // The mask gets its positions in ascending order, and the expected lines below are built in
    // that same order.
    std::sort(positions.begin(), positions.end());
    Append(bytes, IgpMask(2, 1, positions).Frame(131, 100));
    // Four equal corner values give 8.000 at each IGP and at any point inside the cell.
    auto delays = IonoDelays(2, 0, 1, {GridValue(64), GridValue(64), GridValue(64), GridValue(64)}).Frame(131, 101);
    auto damaged = delays;
    // One flipped byte makes this copy fail the frame check, so the intact copy after it supplies
    // the delays.
    damaged[30] ^= 0x40; // fails the frame check: skipped
    Append(bytes, damaged);
    Append(bytes, delays);
    // A lone trailing '$', an unfinished frame, still leaves exit code 0.
    bytes.push_back('$');
    WriteStream(bytes);

    int code = -1;
    // 0,0 has no grid around it, so its delay prints as none.
    const std::string out = Run("--at 32.5,-97.5 --at 0,0 '" + stream + "'", &code);
    EXPECT_EQ(code, 0);
    std::string expect;
    for (int pos : positions) {
        int lat = 0, lon = 0;
        ASSERT_TRUE(WaasIgpLocation(2, pos, &lat, &lon));
        expect += "igp 2 " + std::to_string(pos) + " " + std::to_string(lat) + " " + std::to_string(lon) + " 8.000\n";
    }
    expect += "delay 32.5 -97.5 8.000\ndelay 0 0 none\n";
    EXPECT_EQ(out, expect);

    // Extrapolation only when asked: 36N lies north of the known cell, along its north edge.
    EXPECT_NE(Run("--at 36,-97 '" + stream + "'").find("delay 36 -97 none"), std::string::npos);
    EXPECT_NE(Run("--extend --at 36,-97 '" + stream + "'").find("delay 36 -97 8.000"), std::string::npos);

    // The user's profile is never written.
    struct stat st {};
    // Both the XDG config path and the home .config path are checked for a written profile.
    EXPECT_NE(::stat((dir + "/config/pelmora/pelmora.ini").c_str(), &st), 0);
    EXPECT_NE(::stat((dir + "/.config/pelmora/pelmora.ini").c_str(), &st), 0);
}

TEST_F(SbasDump, RefusesBadArguments)
{
    WriteStream({});
    // Usage errors exit with 2: no arguments, malformed or out-of-range --at values, an unknown
    // option, or two files.
    for (const char* args : {"", "--at 1 x", "--at 91,0 x", "--at a,b x", "--at 1,2,3 x", "--bogus x", "a b"}) {
        int code = -1;
        Run(args, &code);
        EXPECT_EQ(code, 2) << args;
    }
    int code = -1;
    // A file that cannot be opened exits with 1, unlike a usage error.
    Run("'" + dir + "/missing.bin'", &code);
    EXPECT_EQ(code, 1);
    // An empty stream prints nothing and still succeeds.
    EXPECT_EQ(Run("'" + stream + "'", &code), "");
    EXPECT_EQ(code, 0);
}

#endif
