/*
 * Tests the $BIN frame helpers by building frames with MakeBinFrame and checking BinChecksum and
 * CheckBinFrame against them. As the byte offsets here use it, a frame is '$BIN', a two-byte id, a
 * two-byte payload length at 6, the payload from 8, a two-byte checksum, then CR LF.
 */
#include "decode/BinFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Wraps a payload in a complete frame, with id 1 by default, so the checksum and trailer come from
// MakeBinFrame itself.
std::vector<BYTE> Frame(std::vector<BYTE> payload, WORD id = 1)
{
    return MakeBinFrame(id, payload.data(), WORD(payload.size()));
}
} // namespace

TEST(BinFrame, ChecksumSumsEveryPayloadByteOnce)
{
    // Each sum is the 16-bit total of the payload bytes: 0xFF + 0xFF = 0x01FE, and 300 x 0xFF =
    // 76500 wraps to 10964.
    struct Case { std::vector<BYTE> payload; WORD sum; } cases[] = {
        {{}, 0x0000},                  // empty payload: checksum 0
        {{0x01, 0x02, 0x03}, 0x0006},  // odd length: the last byte alone counts once
        {{0xFF, 0xFF}, 0x01FE},
        {std::vector<BYTE>(300, 0xFF), WORD(300 * 0xFF)},
        {std::vector<BYTE>(258, 0xFF), WORD((258 * 0xFF) & 0xFFFF)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BinChecksum(c.payload.data(), c.payload.size()), c.sum);
        auto f = Frame(c.payload);
        EXPECT_TRUE(CheckBinFrame(f.data(), f.size())) << c.payload.size();
    }
    // Sums past 65535 wrap.
    std::vector<BYTE> big(400, 0xFF);
    EXPECT_EQ(BinChecksum(big.data(), big.size()), WORD((400u * 0xFFu) % 65536u));
}

TEST(BinFrame, DamagedFramesFail)
{
    auto good = Frame({1, 2, 3});
    // For payload {1, 2, 3}, the 15-byte frame holds the payload at 8-10, the checksum 06 00 at
    // 11-12 and CR LF at 13-14; each case damages one of these bytes.
    struct Case { const char* what; size_t at; BYTE value; } cases[] = {
        {"payload byte", 9, 0x77},
        {"checksum low byte", 11, 0x07},
        {"CR replaced by LF (LF CR order)", 13, 0x0A},
        {"LF replaced", 14, 0x0D},
    };
    for (const auto& c : cases) {
        auto f = good;
        f[c.at] = c.value;
        EXPECT_FALSE(CheckBinFrame(f.data(), f.size())) << c.what;
    }
    // An empty payload with 00 00 then CR LF is intact; the same with LF CR is not.
    std::vector<BYTE> empty = {'$', 'B', 'I', 'N', 5, 0, 0, 0, 0, 0, 0x0D, 0x0A};
    EXPECT_TRUE(CheckBinFrame(empty.data(), empty.size()));
    std::swap(empty[10], empty[11]);
    EXPECT_FALSE(CheckBinFrame(empty.data(), empty.size()));
}

TEST(BinFrame, ALengthBeyondTheBytesHeldFailsWithoutReadingThem)
{
    auto f = Frame({1, 2, 3});
    // Fourteen bytes is one short of the 15 that the length field requires.
    EXPECT_FALSE(CheckBinFrame(f.data(), f.size() - 1));
    f[6] = 0xFF; // claims 65535 payload bytes, far beyond the 15 held
    f[7] = 0xFF;
    EXPECT_FALSE(CheckBinFrame(f.data(), f.size()));
    EXPECT_FALSE(CheckBinFrame(f.data(), 5));
    // A null buffer must fail even though it claims 100 bytes.
    EXPECT_FALSE(CheckBinFrame(nullptr, 100));
}
