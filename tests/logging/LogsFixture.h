#pragma once
// A clean start for the log tests: decoders and log settings as at start-up, a fake clock, a profile
// and files in a temporary folder of their own.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/GpsTime.h"
#include "logging/LogSettings.h"
#include "platform/Profile.h"
#include "platform/Ticks.h"
#include "tests/support/FileText.h"
#include "tests/support/StreamBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace logtest {

using streambuilder::Bytes;
using streambuilder::CPayload;

inline void Feed(const Bytes& bytes) { theDataObjectMgr.ProcessBytes(bytes.data(), int(bytes.size())); }

using testsupport::Lines;
using testsupport::ReadFile;
using testsupport::Split;

class LogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDecodersToStart();
        ResetLogSettings();
        clock = std::make_unique<platform::CFakeClock>();
        ASSERT_TRUE(profile.Make("pelmora-logs"));
        dir = profile.Dir();
    }
    void TearDown() override
    {
        profile.Restore();
        ResetLogSettings();
        ResetDecodersToStart();
        clock.reset();
    }

    // Message 1 with a time, fed through the decoder manager (so it also counts as arriving).
    static void FeedMsg1(WORD week, double seconds)
    {
        Feed(CPayload(1).U16(2, week).F64(4, seconds).Frame());
    }

    std::unique_ptr<platform::CFakeClock> clock;
    testsupport::CTempProfile profile;
    std::string dir;
};

} // namespace logtest
