#include "WaasFixture.h"
#include "decode/WaasStore.h"
#include "tests/support/SbasMessageBuilder.h"

#include <climits>
#include <cstring>

using namespace sbas_test;

namespace {

SWaasMessage ToMessage(const CSbasMessage& m)
{
    SWaasMessage msg{};
    const auto w = m.Words();
    for (int k = 0; k < 8; ++k)
        msg.words[k] = w[std::size_t(k)];
    msg.bitCount = 256;
    return msg;
}

std::vector<int> MaskPrns()
{
    return std::vector<int>(theWaasState.maskPrns, theWaasState.maskPrns + theWaasState.maskCount);
}

} // namespace

TEST(WaasBuilder, Crc24qCheckValue)
{
    const char* text = "123456789";
    EXPECT_EQ(Crc24q(reinterpret_cast<const BYTE*>(text), 9), 0xCDE703u);
}

TEST(WaasBits, FieldsReadMostSignificantFirstAcrossWords)
{
    const DWORD words[3] = {0x80000001u, 0xC0000000u, 0xFFFFFFFFu};
    struct Case { int offset, width; DWORD bits; int asSigned; } cases[] = {
        {0, 1, 1, -1},
        {1, 7, 0, 0},
        {31, 2, 3, -1},                 // last bit of word 0, first of word 1
        {30, 4, 0x7, 7},                // 0,1,1,1
        {0, 32, 0x80000001u, INT_MIN + 1},
        {33, 32, 0x80000001u, INT_MIN + 1},
        {34, 30, 0, 0},
        {64, 32, 0xFFFFFFFFu, -1},
        {60, 6, 0x3, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WaasGetBits(words, c.offset, c.width), c.bits) << c.offset << "/" << c.width;
        EXPECT_EQ(WaasGetSignedBits(words, c.offset, c.width), c.asSigned) << c.offset << "/" << c.width;
    }
    EXPECT_EQ(WaasGetBits(words, 0, 0), 0u);
    EXPECT_EQ(WaasGetBits(words, 0, 33), 0u);
}

TEST_F(WaasFixture, CrcAcceptsBuiltMessagesAndRejectsEveryFlippedBit)
{
    CSbasMessage m = PrnMask({1, 5, 17, 32, 122, 133, 210}, 3);
    m.Seal();
    SWaasMessage msg = ToMessage(m);
    EXPECT_TRUE(WaasCheckCrc(msg));
    for (int bit = 0; bit < 250; ++bit) {
        SWaasMessage bad = msg;
        bad.words[bit / 32] ^= DWORD(1) << (31 - bit % 32);
        EXPECT_FALSE(WaasCheckCrc(bad)) << bit;
    }
    // All-zero message: a CRC of zero is right.
    SWaasMessage zero{};
    EXPECT_TRUE(WaasCheckCrc(zero));
}

TEST_F(WaasFixture, GeoSlotsGoToTheSlotHeardLeastRecently)
{
    const CSbasMessage other(0);
    struct Step { int prn; int slot0, slot1, slot2; } steps[] = {
        {131, 131, 135, 35},  // all equally old: the lowest slot
        {133, 131, 133, 35},
        {120, 131, 133, 120},
        {131, 131, 133, 120}, // already in a slot: kept
        {122, 131, 122, 120}, // slot 1 was heard least recently
        {133, 131, 122, 133},
    };
    for (const auto& s : steps) {
        Feed(other.Frame(WORD(s.prn), 1000));
        EXPECT_EQ(GeoPrn(0), s.slot0) << s.prn;
        EXPECT_EQ(GeoPrn(1), s.slot1) << s.prn;
        EXPECT_EQ(GeoPrn(2), s.slot2) << s.prn;
    }
    EXPECT_EQ(theWaasState.messageCounter, 6u);
    // The GPS slots keep PRNs 1 .. 32.
    EXPECT_EQ(theWaasState.prns[0], 1);
    EXPECT_EQ(theWaasState.prns[31], 32);
}

TEST_F(WaasFixture, MessageFailingItsCrcStillCountsForItsSlotButChangesNothingElse)
{
    auto frame = PrnMask({1, 2, 3}, 1).Frame(131, 10);
    frame[8 + 8] ^= 0x01; // a bit of the message words
    // The payload checksum is not this decoder's concern: the caller checked the frame.
    Feed(frame);
    EXPECT_EQ(GeoPrn(0), 131);
    EXPECT_EQ(theWaasState.lastHeard[0], 1u);
    EXPECT_EQ(theWaasState.maskCount, 0);
    EXPECT_EQ(theWaasState.iodp, -1);
}

TEST_F(WaasFixture, FramesOtherThanMessage80AreIgnored)
{
    auto frame = PrnMask({1, 2, 3}, 1).Frame(131, 10);
    le::PutU16(frame.data(), 4, 81);
    Feed(frame);
    auto shorter = PrnMask({1, 2, 3}, 1).Frame(131, 10);
    le::PutU16(shorter.data(), 6, 36);
    Feed(shorter);
    WaasProcessMessage(nullptr);
    EXPECT_FALSE(theWaasState.started);
    EXPECT_EQ(theWaasState.messageCounter, 0u);
    EXPECT_EQ(GeoPrn(0), 138);
}

TEST_F(WaasFixture, MessageTimeFollowsThePreambleCycle)
{
    struct Case { int tag; BYTE preamble; int week, second; } cases[] = {
        {100, 0x9A, 0, 100},
        {100, 0xC6, 0, 101},
        {100, 0x53, 0, 99},
        {100, 0x00, 0, 100},        // not a preamble: no correction
        {0, 0xC6, -1, 604799},      // back into the previous week
        {604799, 0x53, 1, 0},       // on into the next
        {-5, 0x9A, -1, 604795},     // a negative tag belongs to the previous week
        {-5, 0x53, -1, 604794},
        {INT_MAX, 0x53, 3550, 443646},     // far outside a week: no overflow
        {INT_MIN, 0x9A, -3551, 161152},
    };
    for (const auto& c : cases) {
        CSbasMessage m(0, c.preamble);
        theWaasState.timeTag = c.tag;
        int week = 99, second = -99;
        EXPECT_TRUE(WaasMessageTime(ToMessage(m), &week, &second));
        EXPECT_EQ(week, c.week) << c.tag << " " << int(c.preamble);
        EXPECT_EQ(second, c.second) << c.tag << " " << int(c.preamble);
    }
}

TEST_F(WaasFixture, PrnMaskKeepsTheFirst51PrnsAndItsIodp)
{
    Feed(PrnMask({1, 2, 3, 32, 120, 138, 210}, 2).Frame(138, 10));
    EXPECT_EQ(MaskPrns(), (std::vector<int>{1, 2, 3, 32, 120, 138, 210}));
    EXPECT_EQ(theWaasState.iodp, 2);

    std::vector<int> many;
    for (int prn = 1; prn <= 60; ++prn)
        many.push_back(prn * 3);
    Feed(PrnMask(many, 1).Frame(138, 11));
    ASSERT_EQ(theWaasState.maskCount, 51);
    EXPECT_EQ(MaskPrns(), std::vector<int>(many.begin(), many.begin() + 51));
    EXPECT_EQ(theWaasState.iodp, 1);
}

TEST_F(WaasFixture, PrnMaskGoesIntoTheStoredImageOnlyWhenItChanges)
{
    std::vector<int> prns;
    for (int prn = 1; prn <= 24; ++prn)
        prns.push_back(prn);
    prns.push_back(133);
    prns.push_back(210);
    const CSbasMessage mask = PrnMask(prns, 3);
    Feed(mask.Frame(138, 10));
    const auto words = CSbasMessage(mask).Seal().Words();
    EXPECT_EQ(theWaasState.image.words[1], words[0] << 14 | words[1] >> 18);
    EXPECT_EQ(theWaasState.image.words[7] & 0xFFF, 26u);
    EXPECT_EQ((theWaasState.image.words[7] >> 12) & 3, 3u);
    EXPECT_NE(Text().find("WORD007=701A\n"), std::string::npos) << Text();

    // The same mask again, IODP included: nothing written.
    const ino_t before = Inode();
    const std::string text = Text();
    Feed(mask.Frame(138, 11));
    EXPECT_EQ(Inode(), before);
    EXPECT_EQ(Text(), text);

    // Only the IODP differs: a new mask.
    Feed(PrnMask(prns, 2).Frame(138, 12));
    EXPECT_EQ(theWaasState.iodp, 2);
    EXPECT_NE(Text(), text);
}

TEST_F(WaasFixture, IgpMaskFillsTheRecordOfItsSlotAndBand)
{
    Feed(CSbasMessage(0).Frame(131, 1)); // 131 takes slot 0
    Feed(IgpMask(3, 2, {0, 5, 50, 200}).Frame(131, 2));
    const SWaasIgpMask& rec = theWaasState.igpMasks[0][3];
    EXPECT_EQ(rec.iodi, 2);
    EXPECT_EQ(rec.count, 4);
    EXPECT_EQ(rec.geoPrn, 131);
    EXPECT_EQ(std::vector<int>(rec.positions, rec.positions + 4), (std::vector<int>{0, 5, 50, 200}));
    // Record 3 of slot 0: words 29 .. 35 of the image.
    const DWORD w6 = theWaasState.image.words[8 + 7 * 3 + 6];
    EXPECT_EQ(w6 & 0xFF, 4u);
    EXPECT_EQ((w6 >> 8) & 0x1F, 11u);
    EXPECT_EQ((w6 >> 15) & 0xF, 3u);
    EXPECT_EQ((w6 >> 13) & 3, 2u);
    EXPECT_EQ(theWaasState.image.words[8 + 7 * 3], 0x84000000u); // positions 0 and 5

    // Band 8 shares record 3 with band 3.
    Feed(IgpMask(8, 1, {7}).Frame(131, 3));
    EXPECT_EQ(theWaasState.igpMasks[0][8].count, 1);
    EXPECT_EQ((theWaasState.image.words[8 + 7 * 3 + 6] >> 15) & 0xF, 8u);
}

TEST_F(WaasFixture, IgpMasksThatCannotBeUsedChangeNothing)
{
    Feed(CSbasMessage(0).Frame(131, 1));
    Feed(IgpMask(3, 2, {0, 1}, 0).Frame(131, 2));   // no band count
    Feed(IgpMask(11, 2, {0, 1}).Frame(131, 3));     // no such band
    Feed(IgpMask(15, 2, {0, 1}).Frame(131, 4));
    Feed(IgpMask(3, 2, {}).Frame(131, 5));          // empty mask
    Feed(IgpMask(3, 2, {0}).Frame(35, 6));          // PRN 35 sits in slot 2 but is not an SBAS GEO
    for (const auto& slot : theWaasState.igpMasks)
        for (const SWaasIgpMask& m : slot) {
            EXPECT_EQ(m.iodi, -1);
            EXPECT_EQ(m.count, 0);
        }

    // Same IODI, GEO and count as the record: kept as it was.
    Feed(IgpMask(3, 2, {0, 1}).Frame(131, 7));
    Feed(IgpMask(3, 2, {4, 9}).Frame(131, 8));
    EXPECT_EQ(theWaasState.igpMasks[0][3].positions[0], 0);
    EXPECT_EQ(theWaasState.igpMasks[0][3].positions[1], 1);
}

TEST_F(WaasFixture, IonoDelaysFillTheGridThroughTheMask)
{
    std::vector<int> all(201);
    for (int p = 0; p < 201; ++p)
        all[std::size_t(p)] = p;
    Feed(CSbasMessage(0).Frame(131, 1));
    Feed(IgpMask(2, 1, all).Frame(131, 2));
    std::vector<std::uint32_t> values;
    for (int k = 0; k < 15; ++k)
        values.push_back(GridValue(100 + k, k));
    // Block 13 of 201 IGPs: positions 195 .. 200 only.
    Feed(IonoDelays(2, 13, 1, values).Frame(131, 3));
    for (int p = 0; p < 201; ++p) {
        const WORD expect = p >= 195 ? WORD(GridValue(100 + p - 195, p - 195)) : kWaasNoValue;
        EXPECT_EQ(theWaasState.grid[2][p], expect) << p;
    }
    // The last message wins, whichever GEO sent it.
    Feed(IonoDelays(2, 13, 1, {GridValue(7)}).Frame(131, 4));
    EXPECT_EQ(theWaasState.grid[2][195], GridValue(7));

    // A sparse mask maps block entries to the mask's positions.
    Feed(IgpMask(4, 3, {10, 20, 30}).Frame(131, 5));
    Feed(IonoDelays(4, 0, 3, {GridValue(1), GridValue(2), GridValue(3), GridValue(4)}).Frame(131, 6));
    EXPECT_EQ(theWaasState.grid[4][10], GridValue(1));
    EXPECT_EQ(theWaasState.grid[4][20], GridValue(2));
    EXPECT_EQ(theWaasState.grid[4][30], GridValue(3));
    EXPECT_EQ(theWaasState.grid[4][0], kWaasNoValue);
}

TEST_F(WaasFixture, IonoDelaysWithoutAMatchingMaskAreIgnored)
{
    Feed(CSbasMessage(0).Frame(131, 1));
    Feed(CSbasMessage(0).Frame(133, 1));
    Feed(IgpMask(2, 1, {0, 1, 2}).Frame(131, 2));
    const std::vector<std::uint32_t> v = {GridValue(5), GridValue(6), GridValue(7)};
    Feed(IonoDelays(2, 0, 2, v).Frame(131, 3));    // other IODI
    Feed(IonoDelays(2, 0, 1, v).Frame(133, 4));    // the mask is slot 0's, not slot 1's
    Feed(IonoDelays(11, 0, 1, v).Frame(131, 5));   // no such band
    Feed(IonoDelays(2, 14, 1, v).Frame(131, 6));   // no such block
    Feed(IonoDelays(2, 1, 1, v).Frame(131, 7));    // a block past the mask's count
    for (int p = 0; p < 201; ++p)
        EXPECT_EQ(theWaasState.grid[2][p], kWaasNoValue);
    EXPECT_EQ(theWaasState.bandFlags, 0u);
}

TEST_F(WaasFixture, PolarDelaysSetTheBandFlagsAndMiddleMasksWithPolarPointsClearThem)
{
    Feed(CSbasMessage(0).Frame(131, 1));
    Feed(IgpMask(9, 0, {0, 1}).Frame(131, 2));
    Feed(IonoDelays(9, 0, 0, {GridValue(8), GridValue(9)}).Frame(131, 3));
    Feed(IgpMask(10, 0, {0}).Frame(131, 4));
    Feed(IonoDelays(10, 0, 0, {GridValue(8)}).Frame(131, 5));
    EXPECT_EQ(theWaasState.bandFlags, kWaasBand9InUse | kWaasBand10InUse);

    // A middle band with a point at position 76 (mod 50 = 26) clears the band-9 flag.
    Feed(IgpMask(0, 1, {3, 76}).Frame(131, 6));
    EXPECT_EQ(theWaasState.bandFlags, kWaasBand10InUse);
    // One at position 101 (mod 50 = 1) clears the band-10 flag.
    Feed(IgpMask(1, 1, {101}).Frame(131, 7));
    EXPECT_EQ(theWaasState.bandFlags, 0u);
}

TEST_F(WaasFixture, TypesNotKeptAreAcceptedWithoutEffect)
{
    for (int type : {0, 2, 3, 4, 5, 9, 24, 25, 7, 10, 12, 17, 27, 28, 63}) {
        CSbasMessage m(type);
        for (int b = 14; b < 226; b += 3)
            m.Set(b, 1, 1);
        Feed(m.Frame(131, type));
    }
    EXPECT_EQ(theWaasState.maskCount, 0);
    EXPECT_EQ(theWaasState.bandFlags, 0u);
    for (const auto& band : theWaasState.grid)
        for (WORD v : band)
            EXPECT_EQ(v, kWaasNoValue);
}

TEST_F(WaasFixture, RandomMessagesWithValidCrcsKeepTheTablesInShape)
{
    // Hostile but well-formed input: every field random, the CRC right.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const int types[] = {1, 18, 26, 18, 26, 0, 9};
    for (int n = 0; n < 1500; ++n) {
        CSbasMessage m(types[next() % 7], kPreambles[next() % 3]);
        for (int b = 14; b < 226; ++b)
            m.Set(b, 1, next() & 1);
        if (next() % 4) { // mostly valid bands and IODI 0, so the masks and grid fill
            m.Set(14, 8, (1u << 4) | (next() % 11));
            m.Set(22, 2, 0);
            m.Set(217, 2, 0);
        }
        const WORD prn = WORD(next() % 16 == 0 ? next() % 65536 : 120 + next() % 3);
        Feed(m.Frame(prn, std::int32_t(next()) - (1 << 23)));
    }
    for (const auto& slot : theWaasState.igpMasks)
        for (int band = 0; band < kWaasBands; ++band) {
            ASSERT_LE(slot[band].count, WaasIgpCount(band));
            for (int k = 0; k < slot[band].count; ++k)
                ASSERT_LT(slot[band].positions[k], WaasIgpCount(band));
        }
    ASSERT_LE(theWaasState.maskCount, kWaasMaxMaskPrns);
    int filled = 0;
    for (const auto& band : theWaasState.grid)
        for (WORD v : band)
            filled += v != kWaasNoValue;
    EXPECT_GT(filled, 200); // the run did reach the grid
    theIonoExtendMap = 1;
    for (double lat = -90; lat <= 90; lat += 2.5)
        for (double lon = -185; lon <= 185; lon += 2.5) {
            const double d = WaasGetIonoDelay(lon, lat);
            ASSERT_TRUE(d == kWaasNoDelay || (d >= 0 && d < 64)) << lat << "," << lon << ": " << d;
        }
    // And what was stored comes back without complaint.
    WaasClearState();
    Feed(CSbasMessage(0).Frame(138, 0));
    EXPECT_LE(theWaasState.maskCount, kWaasMaxMaskPrns);
}
