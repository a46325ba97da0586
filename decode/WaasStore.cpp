/*
 * Saves and restores the slow-changing SBAS state as 134 hexadecimal words plus a checksum in the
 * profile. Word 0 holds the three GEO PRNs and the band flags, words 1 .. 7 the PRN mask and IODP,
 * and the rest 18 records of 7 words, six per GEO slot, for IGP masks. Each word's shadow mirrors
 * what the profile holds, so a save writes only the words that differ. Restoring runs GEO slots
 * first, because the IGP restore checks each record's PRN against the slot's current GEO.
 */
#include "decode/WaasStore.h"

#include "decode/IonoGrid.h"
#include "decode/WaasDecoder.h"
#include "platform/Profile.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kSection = "WAASNonVolatile";
constexpr const char* kMissing = "IDontScan";

std::string WordKey(int n)
{
    char key[16];
    // Keys run WORD000 .. WORD133.
    std::snprintf(key, sizeof key, "WORD%03d", n);
    return key;
}

std::string Hex(DWORD v)
{
    char text[16];
    // Uppercase hex with no prefix, the form ParseHex reads back.
    std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(v));
    return text;
}

// The whole text must be one hexadecimal number that fits 32 bits.
bool ParseHex(const std::string& text, DWORD& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    return ec == std::errc() && ptr == end;
}

bool ReadWord(const char* key, DWORD& value)
{
    const std::string text = theProfile().GetString(kSection, key, kMissing);
    // The sentinel default marks a missing key.
    return text != kMissing && ParseHex(text, value);
}

// Numbers (1-based) of the set bits among the first `bits` of `words`, most significant first.
int CollectSetBits(const DWORD* words, int bits, int* out, int maxOut)
{
    int found = 0;
    for (int b = 0; b < bits; ++b)
        if ((words[b / 32] >> (31 - b % 32)) & 1u) {
            if (found < maxOut)
                out[found] = b + 1;
            ++found;
        }
    return found;
}

} // namespace

int WaasImageRecordOfBand(int band)
{
    // Bands 0 .. 8 share five records by band mod 5 (band 7 goes to record 2, as band 2 does);
    // bands 9 and 10 share record 5.
    if (band >= 9)
        return 5;
    return band % 5;
}

void WaasSaveNonVolatile(SWaasNonVolatile& image)
{
    platform::CProfile& profile = theProfile();
    profile.BeginBatch();
    // The checksum is the wrapping 32-bit sum of all words, changed or not, and it is written only
    // when some word was.
    DWORD sum = 0;
    bool changed[kWaasImageWords] = {};
    bool written = false;
    for (int n = 0; n < kWaasImageWords; ++n) {
        sum += image.words[n];
        if (image.words[n] != image.shadow[n]) {
            image.shadow[n] = image.words[n];
            profile.WriteString(kSection, WordKey(n), Hex(image.words[n]));
            changed[n] = true;
            written = true;
        }
    }
    if (written)
        profile.WriteString(kSection, "CheckSum", Hex(sum));
    if (!profile.EndBatch()) {
        // Not on disk: the next save must write these words again.
        for (int n = 0; n < kWaasImageWords; ++n)
            if (changed[n])
                image.shadow[n] = ~image.words[n];
    }
}

void WaasStoreGeoSlots()
{
    SWaasState& s = theWaasState;
    auto prn = [&](int slot) { return DWORD(s.prns[kWaasFirstGeoSlot + slot]) & 0xFF; };
    s.image.words[0] = (DWORD(s.bandFlags & 0xFF) << 24) | (prn(2) << 16) | (prn(1) << 8) | prn(0);
    WaasSaveNonVolatile(s.image);
}

BOOL WaasLoadNonVolatile(SWaasNonVolatile& image)
{
    // Shadows start at all ones, so any word not read back counts as changed at the next save.
    for (int n = 0; n < kWaasImageWords; ++n) {
        image.shadow[n] = 0xFFFFFFFF;
        image.words[n] = 0;
    }
    DWORD sum = 0;
    for (int n = 0; n < kWaasImageWords; ++n) {
        DWORD v = 0;
        if (!ReadWord(WordKey(n).c_str(), v))
            return FALSE;
        image.shadow[n] = v;
        sum += v;
    }
    DWORD check = 0;
    if (!ReadWord("CheckSum", check))
        return FALSE;
    // Words are copied only on a matching checksum; otherwise they stay 0 while their shadows hold
    // the stored values.
    if (check == sum) {
        for (int n = 0; n < kWaasImageWords; ++n)
            image.words[n] = image.shadow[n];
        return TRUE;
    }
    // A damaged image is replaced at once by the fresh one.
    WaasStoreGeoSlots();
    return FALSE;
}

void WaasRestoreGeoSlots(const SWaasNonVolatile& image)
{
    SWaasState& s = theWaasState;
    for (int slot = 0; slot < kWaasGeoSlots; ++slot) {
        const int prn = int((image.words[0] >> (8 * slot)) & 0xFF);
        // Only PRNs 120 .. 138 are taken; any other leaves the slot's current PRN.
        if (prn >= 120 && prn <= 138)
            s.prns[kWaasFirstGeoSlot + slot] = prn;
    }
}

void WaasRestorePrnMask(const SWaasNonVolatile& image)
{
    SWaasState& s = theWaasState;
    const int count = int(image.words[7] & 0xFFF);
    // The count sits in word 7's low 12 bits; outside 20 .. kWaasMaxMaskPrns the stored mask is
    // ignored.
    if (count < 20 || count > kWaasMaxMaskPrns)
        return;
    int prns[kWaasMaxMaskPrns] = {};
    const int found = CollectSetBits(image.words + 1, 210, prns, kWaasMaxMaskPrns);
    const int kept = found < kWaasMaxMaskPrns ? found : kWaasMaxMaskPrns;
    // The stored count must agree with the number of bits actually set.
    if (kept != count)
        return;
    for (int i = 0; i < kWaasMaxMaskPrns; ++i)
        s.maskPrns[i] = prns[i];
    s.maskCount = count;
    // The IODP sits in bits 13 and 12 of word 7.
    s.iodp = int((image.words[7] >> 12) & 3);
}

void WaasRestoreIgpMask(const SWaasNonVolatile& image)
{
    SWaasState& s = theWaasState;
    for (int k = 0; k < 3 * 6; ++k) {
        const DWORD* rec = image.words + 8 + 7 * k;
        const DWORD w = rec[6];
        const int count = int(w & 0xFF);
        const int band = int((w >> 15) & 0xF);
        const int iodi = int((w >> 13) & 3);
        const int prn = int((w >> 8) & 0x1F) + 120;
        const int slot = k / 6;
        const int m = k % 6;
        const int n = WaasIgpCount(band);
        if (count < 1 || count > n)
            continue;
        if (prn != s.prns[kWaasFirstGeoSlot + slot])
            continue;
        // The record has to be the one WaasImageRecordOfBand gives the band, so one record cannot
        // pass for another band.
        const bool fits = m < 5 ? (band <= 8 && band % 5 == m) : (band == 9 || band == 10);
        if (!fits)
            continue;
        int bits[kWaasMaxIgps] = {};
        // Word 6's top 9 bits continue the mask, so up to 201 bits are scanned.
        if (CollectSetBits(rec, n, bits, kWaasMaxIgps) != count)
            continue;
        SWaasIgpMask& mask = s.igpMasks[slot][band];
        mask.iodi = iodi;
        mask.count = count;
        mask.geoPrn = prn;
        for (int i = 0; i < kWaasMaxIgps; ++i)
            mask.positions[i] = i < count ? WORD(bits[i] - 1) : WORD(0);
        if (band == 9)
            s.bandFlags |= kWaasBand9InUse;
        else if (band == 10)
            s.bandFlags |= kWaasBand10InUse;
    }
}

void WaasRestoreNonVolatile(const SWaasNonVolatile& image)
{
    // GEO slots come first, because WaasRestoreIgpMask keeps only records whose PRN matches the
    // slot.
    WaasRestoreGeoSlots(image);
    WaasRestorePrnMask(image);
    WaasRestoreIgpMask(image);
}

void WaasResetState()
{
    WaasResetTables();
    SWaasState& s = theWaasState;
    if (WaasLoadNonVolatile(s.image))
        WaasRestoreNonVolatile(s.image);
}
