#include "WaasFixture.h"
#include "decode/WaasStore.h"
#include "tests/support/SbasMessageBuilder.h"

#include <cstdio>
#include <cstring>

using namespace sbas_test;

namespace {

constexpr const char* kSection = "WAASNonVolatile";

std::string Key(int n)
{
    char k[16];
    std::snprintf(k, sizeof k, "WORD%03d", n);
    return k;
}

std::string Hex(DWORD v)
{
    char t[16];
    std::snprintf(t, sizeof t, "%X", unsigned(v));
    return t;
}

// Writes a whole image with its checksum, as a previous run would have left it.
void WriteImage(const DWORD* words)
{
    platform::CProfileBatch batch(theProfile());
    DWORD sum = 0;
    for (int n = 0; n < kWaasImageWords; ++n) {
        theProfile().WriteString(kSection, Key(n), Hex(words[n]));
        sum += words[n];
    }
    theProfile().WriteString(kSection, "CheckSum", Hex(sum));
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int n = from; n <= to; ++n)
        v.push_back(n);
    return v;
}

struct SSnapshot {
    int prns[kWaasGeoSlots];
    unsigned bandFlags;
    std::vector<int> maskPrns;
    int iodp;
    std::vector<std::vector<int>> igp; // per slot and band: iodi, count, prn, positions
};

SSnapshot Snapshot()
{
    SSnapshot s{};
    for (int k = 0; k < kWaasGeoSlots; ++k)
        s.prns[k] = theWaasState.prns[kWaasFirstGeoSlot + k];
    s.bandFlags = theWaasState.bandFlags;
    s.maskPrns.assign(theWaasState.maskPrns, theWaasState.maskPrns + theWaasState.maskCount);
    s.iodp = theWaasState.iodp;
    for (const auto& slot : theWaasState.igpMasks)
        for (const SWaasIgpMask& m : slot) {
            std::vector<int> r = {m.iodi, m.count, m.geoPrn};
            r.insert(r.end(), m.positions, m.positions + m.count);
            s.igp.push_back(r);
        }
    return s;
}

bool NothingRestored()
{
    return theWaasState.maskCount == 0 && theWaasState.iodp == -1 && theWaasState.bandFlags == 0 &&
           theWaasState.prns[32] == 138 && theWaasState.prns[33] == 135 && theWaasState.prns[34] == 35 &&
           [] {
               for (const auto& slot : theWaasState.igpMasks)
                   for (const SWaasIgpMask& m : slot)
                       if (m.count != 0 || m.iodi != -1)
                           return false;
               return true;
           }();
}

} // namespace

class WaasStoreTest : public WaasFixture {
protected:
    // A run that learns GEOs, a PRN mask and masks of bands 3, 9 and 5 (in slots 0 and 1).
    void LearnSomething()
    {
        Feed(CSbasMessage(0).Frame(131, 1));
        Feed(CSbasMessage(0).Frame(133, 2));
        Feed(PrnMask(Range(1, 25), 1).Frame(131, 3));
        Feed(IgpMask(3, 2, {0, 1, 2, 100, 200}).Frame(131, 4));
        Feed(IgpMask(9, 1, Range(0, 71)).Frame(131, 5));
        Feed(IgpMask(5, 3, Range(20, 60)).Frame(133, 6));
    }
    // A later run: a fresh state that loads the stored image with its first message.
    void Restart(WORD prn = 138)
    {
        WaasClearState();
        Feed(CSbasMessage(0).Frame(prn, 100));
    }
};

TEST_F(WaasStoreTest, NothingIsWrittenUntilAKeptItemChangesThenTheWholeImage)
{
    Feed(CSbasMessage(0).Frame(138, 1)); // a GEO already in its default slot
    Feed(CSbasMessage(0).Frame(135, 2));
    EXPECT_EQ(Inode(), 0u) << "no profile file yet";

    Feed(CSbasMessage(0).Frame(131, 3));
    const auto keys = theProfile().GetKeys(kSection);
    ASSERT_EQ(keys.size(), 135u);
    EXPECT_EQ(keys.front(), "WORD000");
    EXPECT_EQ(keys[133], "WORD133");
    EXPECT_EQ(keys.back(), "CheckSum");
    // 131 took slot 2, the one never heard: slots 2, 1, 0 hold 131, 135, 138.
    EXPECT_EQ(theProfile().GetString(kSection, "WORD000", ""), "83878A");
    EXPECT_EQ(theProfile().GetString(kSection, "WORD001", ""), "0");
    EXPECT_EQ(theProfile().GetString(kSection, "CheckSum", ""), "83878A");
}

TEST_F(WaasStoreTest, OneSaveIsOneRewriteOfTheFile)
{
    LearnSomething();
    const ino_t before = Inode();
    const std::string text = Text();
    // A new PRN mask changes seven words: the file is replaced once, whole.
    Feed(PrnMask(Range(2, 30), 2).Frame(131, 7));
    EXPECT_NE(Inode(), before);
    EXPECT_NE(Text(), text);
    int lines = 0;
    for (char c : Text())
        lines += c == '\n';
    EXPECT_EQ(lines, 136); // header, 134 words, checksum: no duplicate keys
}

TEST_F(WaasStoreTest, RestartRestoresTheSameMasksAndTheDelaysFollow)
{
    LearnSomething();
    Feed(IonoDelays(3, 0, 2, {GridValue(40), GridValue(41), GridValue(42), GridValue(43), GridValue(44)})
             .Frame(131, 7));
    const SSnapshot learned = Snapshot();
    ASSERT_EQ(learned.maskPrns.size(), 25u);
    const WORD before = theWaasState.grid[3][100];

    Restart(131);
    const SSnapshot restored = Snapshot();
    EXPECT_EQ(std::vector<int>(restored.prns, restored.prns + 3), std::vector<int>(learned.prns, learned.prns + 3));
    EXPECT_EQ(restored.maskPrns, learned.maskPrns);
    EXPECT_EQ(restored.iodp, learned.iodp);
    EXPECT_EQ(restored.igp, learned.igp);
    EXPECT_EQ(restored.bandFlags, kWaasBand9InUse); // from the restored band-9 mask
    // The delays themselves are not kept, but the first type 26 of the new run lands where it did.
    EXPECT_EQ(theWaasState.grid[3][100], kWaasNoValue);
    Feed(IonoDelays(3, 0, 2, {GridValue(40), GridValue(41), GridValue(42), GridValue(43), GridValue(44)})
             .Frame(131, 101));
    EXPECT_EQ(theWaasState.grid[3][100], before);
    EXPECT_EQ(theWaasState.grid[3][100], GridValue(43));
}

TEST_F(WaasStoreTest, UnreadableStoredValuesRestoreNothing)
{
    struct Case { const char* key; const char* value; } cases[] = {
        {"WORD005", "zz"},
        {"WORD005", ""},
        {"WORD005", "-1"},
        {"WORD005", "1FFFFFFFF"}, // more than 32 bits
        {"WORD005", "12 34"},
        {"WORD005", "0x10"},
        {"WORD005", "IDontScan"},
        {"WORD133", "+5"},
        {"CheckSum", "G"},
    };
    for (const auto& c : cases) {
        WaasClearState();
        std::remove(path.c_str());
        LearnSomething();
        theProfile().WriteString(kSection, c.key, c.value);
        const std::string text = Text();
        Restart();
        EXPECT_TRUE(NothingRestored()) << c.key << "=" << c.value;
        // The stored image is left alone until the next save.
        EXPECT_EQ(Text(), text) << c.key << "=" << c.value;
    }
}

TEST_F(WaasStoreTest, MissingWordOrChecksumRestoresNothing)
{
    for (const char* key : {"WORD000", "WORD077", "WORD133", "CheckSum"}) {
        WaasClearState();
        std::remove(path.c_str());
        LearnSomething();
        theProfile().DeleteKey(kSection, key);
        Restart();
        EXPECT_TRUE(NothingRestored()) << key;
        // The next change writes every word that was not read back.
        Feed(CSbasMessage(0).Frame(131, 101));
        EXPECT_TRUE(theProfile().Find(kSection, key).has_value()) << key;
    }
}

TEST_F(WaasStoreTest, AWrongChecksumReplacesTheImageAtOnce)
{
    LearnSomething();
    theProfile().WriteString(kSection, "WORD005", "1234"); // edited by hand
    Restart(138);
    EXPECT_TRUE(NothingRestored());
    for (int n = 1; n < kWaasImageWords; ++n)
        EXPECT_EQ(theProfile().GetString(kSection, Key(n), ""), "0") << n;
    EXPECT_EQ(theProfile().GetString(kSection, "WORD000", ""), "23878A"); // slots 2, 1, 0: 35, 135, 138
    EXPECT_EQ(theProfile().GetString(kSection, "CheckSum", ""), "23878A");
}

TEST_F(WaasStoreTest, RestoredItemsAreCheckedOneByOne)
{
    DWORD words[kWaasImageWords] = {};
    // Slot 0 keeps 131; slot 1 holds 200, outside 120 .. 138, so keeps its default 135; slot 2 is 120.
    words[0] = 0xFF000000u | (120u << 16) | (200u << 8) | 131u;
    // A PRN mask of 19 PRNs: too few.
    auto setMask = [&](int prns) {
        for (int w = 1; w <= 7; ++w)
            words[w] = 0;
        for (int b = 0; b < prns; ++b)
            words[1 + b / 32] |= DWORD(1) << (31 - b % 32);
        words[7] |= DWORD(1) << 12 | DWORD(prns);
    };
    setMask(19);
    auto setRecord = [&](int k, int band, int iodi, int prn, std::vector<int> positions, int count) {
        DWORD* r = words + 8 + 7 * k;
        for (int q = 0; q < 7; ++q)
            r[q] = 0;
        for (int p : positions)
            r[p / 32] |= DWORD(1) << (31 - p % 32);
        r[6] |= DWORD(1) << 19 | DWORD(band) << 15 | DWORD(iodi) << 13 | DWORD(prn - 120) << 8 | DWORD(count);
    };
    setRecord(0, 0, 1, 131, {1, 2}, 2);        // good: slot 0, band 0
    setRecord(3, 8, 2, 131, {5, 199}, 2);      // good: band 8 in record 3
    setRecord(5, 10, 3, 131, {0, 191}, 2);     // good: band 10 in record 5
    setRecord(1, 6, 1, 131, {1}, 1);           // band 6 belongs to record 1: good
    setRecord(2, 3, 1, 131, {1}, 1);           // band 3 does not fit record 2
    setRecord(4, 4, 1, 133, {1}, 1);           // PRN 133 is not in slot 0
    setRecord(6, 0, 1, 135, {1, 2, 3}, 2);     // set bits disagree with the count
    setRecord(7, 1, 1, 135, {}, 0);            // empty
    setRecord(8, 7, 1, 135, {1}, 202);         // count above the band's IGPs
    setRecord(11, 9, 0, 135, {4}, 1);          // good: slot 1 kept its default 135
    setRecord(12, 5, 0, 120, {200}, 1);        // good: slot 2 is 120
    setRecord(17, 9, 0, 135, {4}, 1);          // 135 is slot 1's, not slot 2's
    WriteImage(words);

    Restart(131);
    EXPECT_EQ(GeoPrn(0), 131);
    EXPECT_EQ(GeoPrn(1), 135);
    EXPECT_EQ(GeoPrn(2), 120);
    EXPECT_EQ(theWaasState.maskCount, 0);
    EXPECT_EQ(theWaasState.iodp, -1);
    auto positions = [](int slot, int band) {
        const SWaasIgpMask& m = theWaasState.igpMasks[slot][band];
        return std::vector<int>(m.positions, m.positions + m.count);
    };
    EXPECT_EQ(positions(0, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(theWaasState.igpMasks[0][0].iodi, 1);
    EXPECT_EQ(theWaasState.igpMasks[0][0].geoPrn, 131);
    EXPECT_EQ(positions(0, 8), (std::vector<int>{5, 199}));
    EXPECT_EQ(positions(0, 10), (std::vector<int>{0, 191}));
    EXPECT_EQ(theWaasState.igpMasks[0][10].iodi, 3);
    EXPECT_EQ(positions(0, 6), (std::vector<int>{1}));
    EXPECT_EQ(positions(0, 3), std::vector<int>{});
    EXPECT_EQ(positions(0, 4), std::vector<int>{});
    EXPECT_EQ(positions(1, 0), std::vector<int>{});
    EXPECT_EQ(positions(1, 1), std::vector<int>{});
    EXPECT_EQ(positions(1, 7), std::vector<int>{});
    EXPECT_EQ(positions(1, 9), (std::vector<int>{4}));
    EXPECT_EQ(positions(2, 5), (std::vector<int>{200}));
    EXPECT_EQ(positions(2, 9), std::vector<int>{});
    // The flags byte is not taken over; the restored polar masks set the flags.
    EXPECT_EQ(theWaasState.bandFlags, kWaasBand9InUse | kWaasBand10InUse);

    // Twenty PRNs are enough.
    setMask(20);
    WriteImage(words);
    Restart(131);
    EXPECT_EQ(theWaasState.maskCount, 20);
    EXPECT_EQ(theWaasState.maskPrns[19], 20);
    EXPECT_EQ(theWaasState.iodp, 1);
}

TEST_F(WaasStoreTest, AMaskWhoseGeoLeftItsSlotIsNotRestored)
{
    LearnSomething(); // band-3 mask of 131 in slot 0
    // Word 0 now says slot 0 holds 122, as if another GEO had taken it.
    DWORD words[kWaasImageWords];
    for (int n = 0; n < kWaasImageWords; ++n)
        words[n] = DWORD(std::stoul(theProfile().GetString(kSection, Key(n), "0"), nullptr, 16));
    words[0] = (words[0] & ~DWORD(0xFF)) | 122u;
    WriteImage(words);
    Restart(122);
    EXPECT_EQ(GeoPrn(0), 122);
    EXPECT_EQ(theWaasState.igpMasks[0][3].count, 0);
    EXPECT_EQ(theWaasState.igpMasks[0][9].count, 0);
    EXPECT_EQ(theWaasState.igpMasks[1][5].count, 41); // 133's mask in slot 1 stays
    EXPECT_EQ(theWaasState.maskCount, 25);
}

TEST_F(WaasStoreTest, ASaveThatFailsIsWrittenWholeByTheNextOne)
{
    // A profile whose folder cannot be made: the first save fails.
    const std::string blocker = dir + "/file";
    std::ofstream(blocker) << "x";
    theProfile().SetPath(blocker + "/pelmora.ini");
    Feed(CSbasMessage(0).Frame(131, 1));
    theProfile().SetPath(path);
    // The next change writes what the failed save lost, not only the words changed since.
    Feed(CSbasMessage(0).Frame(133, 2));
    EXPECT_EQ(theProfile().GetKeys(kSection).size(), 135u);
    Restart(131);
    EXPECT_EQ(GeoPrn(0), 131);
    EXPECT_EQ(GeoPrn(1), 133);
}
