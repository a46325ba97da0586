#pragma once
// A clean start for the log tests: decoders and log settings as at start-up, a fake clock, a profile
// and files in a temporary folder of their own.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/GpsTime.h"
#include "logging/LogSettings.h"
#include "platform/Profile.h"
#include "platform/Ticks.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace logtest {

using streambuilder::Bytes;
using streambuilder::CPayload;

inline void Feed(const Bytes& bytes) { theDataObjectMgr.ProcessBytes(bytes.data(), int(bytes.size())); }

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// Lines of a log file without their "\r\n".
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
    return lines;
}

class LogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDecodersToStart();
        ResetLogSettings();
        clock = std::make_unique<platform::CFakeClock>();
        char tmpl[] = "/tmp/pelmora-logs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        savedProfile = theProfile().Path();
        theProfile().SetPath(dir + "/pelmora.ini");
    }
    void TearDown() override
    {
        theProfile().SetPath(savedProfile);
        ResetLogSettings();
        ResetDecodersToStart();
        clock.reset();
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    // Message 1 with a time, fed through the decoder manager (so it also counts as arriving).
    static void FeedMsg1(WORD week, double seconds)
    {
        Feed(CPayload(1).U16(2, week).F64(4, seconds).Frame());
    }

    std::unique_ptr<platform::CFakeClock> clock;
    std::string dir;
    std::string savedProfile;
};

} // namespace logtest
