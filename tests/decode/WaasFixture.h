/*
 * Gives SBAS decoder tests a temporary profile and clears the global decoder state before and
 * after each test, so masks, grid and slots never carry over. Feed passes a built frame to
 * WaasProcessMessage, and Text and Inode read the profile file it writes.
 */
#pragma once
// Each SBAS test starts from a fresh decoder state and an empty profile of its own.
#include "decode/IonoGrid.h"
#include "decode/WaasDecoder.h"
#include "platform/Profile.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class WaasFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(profile.Make("pelmora-waas"));
        dir = profile.Dir();
        path = profile.File();
        WaasClearState();
        // Extension off for the tests and set back to 1 in TearDown.
        theIonoExtendMap = 0;
    }
    void TearDown() override
    {
        WaasClearState();
        theIonoExtendMap = 1;
        profile.Restore();
    }

    void Feed(const std::vector<BYTE>& frame) { WaasProcessMessage(frame.data()); }

    std::string Text() const { return testsupport::ReadFile(path); }
    ino_t Inode() const { return testsupport::FileInode(path); }
    // GEO slots follow the GPS slots, from kWaasFirstGeoSlot on.
    int GeoPrn(int slot) const { return theWaasState.prns[kWaasFirstGeoSlot + slot]; }

    testsupport::CTempProfile profile;
    std::string dir, path;
};
