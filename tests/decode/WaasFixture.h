#pragma once
// Each SBAS test starts from a fresh decoder state and an empty profile of its own.
#include "decode/IonoGrid.h"
#include "decode/WaasDecoder.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

class WaasFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/pelmora-waas-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/pelmora.ini";
        oldPath = theProfile().Path();
        theProfile().SetPath(path);
        WaasClearState();
        theIonoExtendMap = 0;
    }
    void TearDown() override
    {
        WaasClearState();
        theIonoExtendMap = 1;
        theProfile().SetPath(oldPath);
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    void Feed(const std::vector<BYTE>& frame) { WaasProcessMessage(frame.data()); }

    std::string Text() const
    {
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Changes on every rewrite of the file (rewrites go through a rename).
    ino_t Inode() const
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }
    int GeoPrn(int slot) const { return theWaasState.prns[kWaasFirstGeoSlot + slot]; }

    std::string dir, path, oldPath;
};
