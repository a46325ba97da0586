/*
 * Decodes SBAS messages carried in binary message 80 into theWaasState. WaasProcessMessage unpacks
 * a frame's GEO PRN, time tag and eight message words, and picks a GEO slot. It then checks the
 * 24-bit CRC and dispatches by message type to the PRN-mask, IGP-mask and delay decoders; other
 * types are dropped. The first frame of a run resets the tables and restores the stored image, and
 * the two mask decoders copy what they learn into the image words and save them. Delays are taken
 * only against an IGP mask from the same GEO with the same IODI, so a band's mask must arrive
 * before its delays.
 */
#include "decode/WaasDecoder.h"

#include "decode/IonoGrid.h"
#include "decode/WaasStore.h"
#include "platform/LittleEndian.h"

#include <cstring>

SWaasState theWaasState;

namespace {

constexpr int kBinHeader = 8;
constexpr int kMsg80Id = 80;
constexpr int kMsg80Length = 40;
constexpr int kSecondsPerWeek = 604800;
constexpr DWORD kCrc24Poly = 0x864CFB;
constexpr int kDefaultGeoPrns[kWaasGeoSlots] = {138, 135, 35};

// Entry n is the 24-bit remainder of n placed at the top of the register and shifted through eight
// polynomial steps, most significant bit first, so the CRC loop can take a byte per lookup.
void BuildCrcTable(SWaasState& s)
{
    for (DWORD n = 0; n < 256; ++n) {
        DWORD crc = n << 16;
        for (int b = 0; b < 8; ++b) {
            crc <<= 1;
            if (crc & 0x1000000)
                crc ^= kCrc24Poly;
        }
        s.crcTable[n] = crc & 0xFFFFFF;
    }
    s.crcBuilt = TRUE;
}

// The slot of `prn` among the GEO slots; a PRN not there takes the slot heard least recently.
int GeoSlotFor(int prn)
{
    SWaasState& s = theWaasState;
    for (int slot = 0; slot < kWaasGeoSlots; ++slot)
        if (s.prns[kWaasFirstGeoSlot + slot] == prn)
            return slot;
    int oldest = 0;
    DWORD oldestAge = 0;
    for (int slot = 0; slot < kWaasGeoSlots; ++slot) {
        // Unsigned subtraction keeps the age right when messageCounter wraps; ties keep the lowest
        // slot.
        const DWORD age = s.messageCounter - s.lastHeard[slot];
        if (slot == 0 || age > oldestAge) {
            oldest = slot;
            oldestAge = age;
        }
    }
    s.prns[kWaasFirstGeoSlot + oldest] = prn;
    // The new PRN is written into image word 0 and saved at once.
    WaasStoreGeoSlots();
    return oldest;
}

} // namespace

void SWaasState::Clear()
{
    std::memset(crcTable, 0, sizeof crcTable);
    crcBuilt = FALSE;
    started = FALSE;
    std::memset(&image, 0, sizeof image);
    std::memset(&message, 0, sizeof message);
    timeTag = 0;
    // The tables start as a reset leaves them, so nothing reads as a known delay before data came.
    for (int i = 0; i < kWaasSatSlots; ++i)
        prns[i] = i < kWaasFirstGeoSlot ? i + 1 : kDefaultGeoPrns[i - kWaasFirstGeoSlot];
    bandFlags = 0;
    messageCounter = 0;
    for (DWORD& v : lastHeard)
        v = 0;
    for (int& p : maskPrns)
        p = 0;
    maskCount = 0;
    iodp = -1;
    for (auto& slot : igpMasks)
        for (SWaasIgpMask& m : slot) {
            m.iodi = -1;
            m.count = 0;
            m.geoPrn = 0;
            for (WORD& p : m.positions)
                p = 0;
        }
    for (auto& band : grid)
        for (WORD& v : band)
            v = kWaasNoValue;
}

void WaasClearState()
{
    theWaasState.Clear();
}

void WaasResetTables()
{
    SWaasState& s = theWaasState;
    // The CRC table and the started flag survive the reset: WaasProcessMessage sets started before
    // the reset runs, and losing it would make every later frame reset the tables again.
    const BOOL built = s.crcBuilt;
    const BOOL started = s.started;
    DWORD table[256];
    std::memcpy(table, s.crcTable, sizeof table);
    s.Clear();
    std::memcpy(s.crcTable, table, sizeof table);
    s.crcBuilt = built;
    s.started = started;
}

DWORD WaasGetBits(const DWORD* words, int offset, int width)
{
    if (words == nullptr || offset < 0 || width < 1 || width > 32)
        return 0;
    const int first = offset / 32;
    const int bit = offset % 32;
    // Example: at offset 28, width 8 the field spans words 0 and 1, so word 1 fills the low half
    // of v; the left shift drops the 28 leading bits and the right shift keeps the top 8.
    std::uint64_t v = std::uint64_t(words[first]) << 32;
    if (bit + width > 32)
        v |= words[first + 1];
    return DWORD((v << bit) >> (64 - width));
}

int WaasGetSignedBits(const DWORD* words, int offset, int width)
{
    const DWORD u = WaasGetBits(words, offset, width);
    if (width >= 32 || width < 1)
        return int(std::int32_t(u));
    const DWORD sign = DWORD(1) << (width - 1);
    // Two's complement by field width: width 4 and bits 1111 give 15 - 16 = -1.
    return (u & sign) ? int(std::int64_t(u) - (std::int64_t(1) << width)) : int(u);
}

BOOL WaasCheckCrc(const SWaasMessage& message)
{
    SWaasState& s = theWaasState;
    if (!s.crcBuilt)
        BuildCrcTable(s);
    DWORD crc = 0;
    // The first 224 bits go through the table a byte at a time, most significant byte of each word
    // first.
    for (int w = 0; w < 7; ++w)
        for (int shift = 24; shift >= 0; shift -= 8) {
            const DWORD byte = (message.words[w] >> shift) & 0xFF;
            crc = ((crc << 8) ^ s.crcTable[((crc >> 16) ^ byte) & 0xFF]) & 0xFFFFFF;
        }
    // Bits 224 and 225 finish the 226 covered bits one at a time; the 24 bits after them hold the
    // sent CRC.
    for (int bit = 224; bit < 226; ++bit) {
        crc ^= WaasGetBits(message.words, bit, 1) << 23;
        crc <<= 1;
        if (crc & 0x1000000)
            crc ^= kCrc24Poly;
        crc &= 0xFFFFFF;
    }
    return crc == WaasGetBits(message.words, 226, 24);
}

BOOL WaasMessageTime(const SWaasMessage& message, int* weekOffset, int* second)
{
    // The tag is brought into the week first, so a tag from far outside it cannot overflow.
    const std::int64_t tag = theWaasState.timeTag;
    std::int64_t w = tag / kSecondsPerWeek;
    std::int64_t s = tag % kSecondsPerWeek;
    if (s < 0) {
        s += kSecondsPerWeek;
        --w;
    }
    int place;
    // Each preamble fixes the second modulo 3; an unknown preamble leaves the tag unchanged.
    switch (WaasGetBits(message.words, 0, 8)) {
    case 0x53: place = 0; break;
    case 0x9A: place = 1; break;
    case 0xC6: place = 2; break;
    default: place = int(s % 3); break;
    }
    // The correction is taken the short way, -1 .. 1. Example: second 99 (99 mod 3 = 0) with
    // preamble 0xC6 (place 2) gives d = 2, turned into -1, so second 98.
    int d = place - int(s % 3);
    if (d == 2)
        d = -1;
    else if (d == -2)
        d = 1;
    s += d;
    // A step past either end of the week moves into the neighbouring week.
    if (s < 0) {
        s += kSecondsPerWeek;
        --w;
    } else if (s >= kSecondsPerWeek) {
        s -= kSecondsPerWeek;
        ++w;
    }
    if (weekOffset)
        *weekOffset = int(w);
    if (second)
        *second = int(s);
    return TRUE;
}

void WaasDispatchMessage(const SWaasMessage& message, int geoSlot)
{
    if (geoSlot < 0 || geoSlot >= kWaasGeoSlots)
        return;
    int week = 0, second = 0;
    WaasMessageTime(message, &week, &second);
    // Bits 8 .. 13 carry the message type.
    switch (WaasGetBits(message.words, 8, 6)) {
    case 1: WaasDecodePrnMask(message); break;
    case 18: WaasDecodeIgpMask(message, geoSlot); break;
    case 26: WaasDecodeIonoDelays(message, geoSlot); break;
    default: break; // fast and long-term corrections and GEO navigation data are not kept
    }
}

void WaasDecodePrnMask(const SWaasMessage& message)
{
    SWaasState& s = theWaasState;
    int prns[kWaasMaxMaskPrns] = {};
    int count = 0;
    // Mask bits 14 .. 223 stand for PRN 1 .. 210; at most kWaasMaxMaskPrns set bits are kept.
    for (int b = 0; b < 210 && count < kWaasMaxMaskPrns; ++b)
        if (WaasGetBits(message.words, 14 + b, 1))
            prns[count++] = b + 1;
    const int iodp = int(WaasGetBits(message.words, 224, 2));
    // An unchanged mask with the same IODP leaves state and profile alone, so repeats cause no
    // profile write.
    if (count == s.maskCount && iodp == s.iodp &&
        std::memcmp(prns, s.maskPrns, sizeof(int) * std::size_t(count)) == 0)
        return;
    std::memcpy(s.maskPrns, prns, sizeof prns);
    s.maskCount = count;
    s.iodp = iodp;
    // Image words 1 .. 7 take message bits 14 .. 237. Word 7 covers bits 206 .. 237, so the IODP
    // (bits 224, 225) lands in its bits 13 and 12, and its low 12 bits are free for the count,
    // which WaasRestorePrnMask reads back.
    for (int n = 1; n <= 7; ++n)
        s.image.words[n] = WaasGetBits(message.words, 14 + 32 * (n - 1), 32);
    s.image.words[7] = (s.image.words[7] & ~DWORD(0xFFF)) | DWORD(count);
    WaasSaveNonVolatile(s.image);
}

void WaasDecodeIgpMask(const SWaasMessage& message, int geoSlot)
{
    SWaasState& s = theWaasState;
    if (geoSlot < 0 || geoSlot >= kWaasGeoSlots)
        return;
    const int bandCount = int(WaasGetBits(message.words, 14, 4));
    const int band = int(WaasGetBits(message.words, 18, 4));
    const int iodi = int(WaasGetBits(message.words, 22, 2));
    // The band must index grid and igpMasks.
    if (bandCount == 0 || band >= kWaasBands)
        return;
    const int n = WaasIgpCount(band);
    WORD positions[kWaasMaxIgps] = {};
    int count = 0;
    for (int p = 0; p < n; ++p) {
        // Mask bits start at bit 24; positions keeps the 0-based numbers of the set bits in mask
        // order.
        if (!WaasGetBits(message.words, 24 + p, 1))
            continue;
        positions[count++] = WORD(p);
        if (band < 9) {
            // High-latitude points in a middle band mean the polar band is not the one in use.
            if (p % 50 == 26)
                s.bandFlags &= ~kWaasBand9InUse;
            if (p % 50 == 1)
                s.bandFlags &= ~kWaasBand10InUse;
        }
    }
    if (count == 0)
        return;
    const int geoPrn = s.prns[kWaasFirstGeoSlot + geoSlot];
    SWaasIgpMask& rec = s.igpMasks[geoSlot][band];
    // A mask from the same GEO with the same IODI and count counts as a repeat and is not stored
    // again.
    if (rec.iodi == iodi && rec.geoPrn == geoPrn && rec.count == count)
        return;
    // The image keeps the GEO PRN as a 5-bit offset from 120, so a lower PRN could not be stored.
    if (geoPrn < 120)
        return;
    rec.iodi = iodi;
    rec.count = count;
    rec.geoPrn = geoPrn;
    std::memcpy(rec.positions, positions, sizeof positions);

    // Each GEO slot owns six 7-word records after the 8 header words, and bands that share a
    // record overwrite each other.
    const int k = geoSlot * 6 + WaasImageRecordOfBand(band);
    DWORD* words = s.image.words + 8 + 7 * k;
    // Words 0 .. 5 take mask bits 24 .. 215. Word 6 packs bits 216 .. 224 in its top 9 bits,
    // message bits 14 .. 23 (band count, band, IODI) in bits 22 .. 13, the PRN offset in bits 12
    // .. 8 and the count in the low byte, which is the layout WaasRestoreIgpMask decodes.
    for (int q = 0; q < 6; ++q)
        words[q] = WaasGetBits(message.words, 24 + 32 * q, 32);
    words[6] = (WaasGetBits(message.words, 216, 9) << 23) | (WaasGetBits(message.words, 14, 10) << 13) |
               (DWORD((geoPrn - 120) & 0x1F) << 8) | DWORD(count & 0xFF);
    WaasSaveNonVolatile(s.image);
}

void WaasDecodeIonoDelays(const SWaasMessage& message, int geoSlot)
{
    SWaasState& s = theWaasState;
    if (geoSlot < 0 || geoSlot >= kWaasGeoSlots)
        return;
    const int band = int(WaasGetBits(message.words, 14, 4));
    const int block = int(WaasGetBits(message.words, 18, 4));
    const int iodi = int(WaasGetBits(message.words, 217, 2));
    if (band >= kWaasBands || block >= 14)
        return;
    const SWaasIgpMask& rec = s.igpMasks[geoSlot][band];
    // Delays are only placed against the mask they were sent for: the same IODI and the GEO now in
    // the slot.
    if (rec.iodi != iodi || rec.geoPrn != s.prns[kWaasFirstGeoSlot + geoSlot])
        return;
    // Each block holds 15 delays of 13 bits from bit 22, for mask entries block * 15 onward.
    // Example: block 2 fills entries 30 .. 44, entry 30 from bits 22 .. 34; a shorter mask ends
    // the loop at its count.
    const int first = block * 15;
    const int end = first + 15 < rec.count ? first + 15 : rec.count;
    for (int k = first; k < end; ++k) {
        const int pos = rec.positions[k];
        if (pos < kWaasMaxIgps)
            s.grid[band][pos] = WORD(WaasGetBits(message.words, 22 + 13 * (k - first), 13));
    }
    // Delays in a polar band mark that band in use, undoing a clear made by a middle band's mask.
    if (band == 9)
        s.bandFlags |= kWaasBand9InUse;
    else if (band == 10)
        s.bandFlags |= kWaasBand10InUse;
}

void WaasProcessMessage(const BYTE* frame)
{
    // Only a message-80 frame is 52 bytes long; anything else is not read past its header.
    if (frame == nullptr || le::U16(frame, 4) != kMsg80Id || le::U16(frame, 6) != kMsg80Length)
        return;
    SWaasState& s = theWaasState;
    // The first frame of a run resets the tables and loads the stored image before anything is
    // decoded.
    if (!s.started) {
        s.started = TRUE;
        WaasResetState();
        std::memset(&s.message, 0, sizeof s.message);
        if (!s.crcBuilt)
            BuildCrcTable(s);
    }
    const BYTE* payload = frame + kBinHeader;
    // The payload holds the GEO PRN at byte 0, the signed time tag at byte 4, and eight
    // little-endian words from byte 8.
    s.timeTag = le::S32(payload, 4);
    const int slot = GeoSlotFor(le::U16(payload, 0));
    // The counter numbers frames in order, which GeoSlotFor uses to find the slot heard least
    // recently.
    ++s.messageCounter;
    s.lastHeard[slot] = s.messageCounter;
    for (int w = 0; w < 8; ++w)
        s.message.words[w] = le::U32(payload, 8 + 4 * std::size_t(w));
    s.message.bitCount = 256;
    if (WaasCheckCrc(s.message))
        WaasDispatchMessage(s.message, slot);
}
