#pragma once
// Where the fields of each receiver message sit. Decoders keep the latest message as the raw frame
// ("$BIN" header, payload, checksum); everybody reads fields from that buffer in place through the
// accessors below. Offsets are payload offsets; the 8-byte frame header is added in one place (At).
//
// Every accessor takes `data`, the decoder's data buffer (the whole frame, at least the message's
// frame length). Index-based record look-ups check the index and give a null record view when it is
// out of range; a null view reads as all zeros.
#include "platform/LittleEndian.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>

namespace layout {

inline constexpr std::size_t kFrameHeader = 8;

// Buffer offset of a payload offset.
constexpr std::size_t At(std::size_t payloadOffset) { return payloadOffset + kFrameHeader; }

} // namespace layout

// ---- Record views --------------------------------------------------------------------------------

// A record inside a decoder buffer: a pointer to its first byte (not owned). Reads of a null view
// give 0, so a record looked up with a bad index shows as an idle channel.
struct SRecordView {
    const BYTE* p = nullptr;

    constexpr SRecordView() = default;
    constexpr explicit SRecordView(const BYTE* record) : p(record) {}
    bool IsNull() const { return p == nullptr; }

protected:
    BYTE U8(std::size_t off) const { return p ? le::U8(p, off) : 0; }
    std::int8_t S8(std::size_t off) const { return p ? le::S8(p, off) : 0; }
    WORD U16(std::size_t off) const { return p ? le::U16(p, off) : 0; }
    std::int16_t S16(std::size_t off) const { return p ? le::S16(p, off) : 0; }
};

// One GPS L1 (or SBAS) tracking channel of messages 99 and 89.
struct SGpsChanRecord : SRecordView {
    static constexpr std::size_t kSize = 24;
    static constexpr std::size_t kOffsetInMsg99 = 12; // payload offset of record 0
    static constexpr std::size_t kOffsetInMsg89 = 8;

    static constexpr std::size_t kChannel = 0;
    static constexpr std::size_t kPrn = 1;
    static constexpr std::size_t kLockFlags = 2;
    static constexpr std::size_t kSubframe = 3;
    static constexpr std::size_t kState1 = 4;
    static constexpr std::size_t kFlag1 = 5;
    static constexpr std::size_t kState2 = 6;
    static constexpr std::size_t kFlag2 = 7;
    static constexpr std::size_t kElevation = 8;
    static constexpr std::size_t kAzimuth = 9;
    static constexpr std::size_t kUra = 10;
    static constexpr std::size_t kAmplitude = 12;
    static constexpr std::size_t kDiffCorr = 14;
    static constexpr std::size_t kRangeResidual = 16;
    static constexpr std::size_t kVelResidual = 18;
    static constexpr std::size_t kDoppler = 20;
    static constexpr std::size_t kNco = 22;

    using SRecordView::SRecordView;

    BYTE Channel() const { return U8(kChannel); } // 0-based; message 89 may number 0-2 or 12-14
    BYTE Prn() const { return U8(kPrn); }         // 0 = idle
    BYTE LockFlags() const { return U8(kLockFlags); }
    BYTE Subframe() const { return U8(kSubframe); }
    BYTE State1() const { return U8(kState1); }
    BYTE Flag1() const { return U8(kFlag1); }
    BYTE State2() const { return U8(kState2); }
    BYTE Flag2() const { return U8(kFlag2); }
    std::int8_t Elevation() const { return S8(kElevation); } // degrees
    BYTE Azimuth() const { return U8(kAzimuth); }            // units of 2 degrees
    BYTE UraIndex() const { return U8(kUra) & 0x0F; }
    WORD Amplitude() const { return U16(kAmplitude); }
    std::int16_t DiffCorr() const { return S16(kDiffCorr); } // 0.01 m
    std::int16_t RangeResidual() const { return S16(kRangeResidual); } // mm or 0.1 m (message's bit)
    std::int16_t VelResidual() const { return S16(kVelResidual); }     // 0.1
    std::int16_t Doppler() const { return S16(kDoppler); }
    std::int16_t Nco() const { return S16(kNco); }
    double DiffCorrMetres() const { return 0.01 * DiffCorr(); }
    double VelResidualValue() const { return 0.1 * VelResidual(); }
};

// One GPS L2 (P-code) channel of message 100.
struct SL2ChanRecord : SRecordView {
    static constexpr std::size_t kSize = 20;
    static constexpr std::size_t kOffsetInMsg = 20;
    static constexpr int kCount = 12;

    static constexpr std::size_t kPrn = 1;
    static constexpr std::size_t kL2LockFlags = 2;
    static constexpr std::size_t kL1PLockFlags = 3;
    static constexpr std::size_t kL2Amplitude = 4;
    static constexpr std::size_t kL1PAmplitude = 6;
    static constexpr std::size_t kC1L1 = 8;  // or the L2 position residual (mm) with message bit 4
    static constexpr std::size_t kP2C1 = 10;
    static constexpr std::size_t kP2L1 = 12; // or the L2 differential correction with message bit 4
    static constexpr std::size_t kL2L1 = 14;
    static constexpr std::size_t kP2P1 = 16;
    static constexpr std::size_t kL2Nco = 18;

    using SRecordView::SRecordView;

    BYTE Prn() const { return U8(kPrn); }
    BYTE L2LockFlags() const { return U8(kL2LockFlags); }
    BYTE L1PLockFlags() const { return U8(kL1PLockFlags); }
    WORD L2Amplitude() const { return U16(kL2Amplitude); }
    WORD L1PAmplitude() const { return U16(kL1PAmplitude); }
    std::int16_t C1L1() const { return S16(kC1L1); }
    std::int16_t P2C1() const { return S16(kP2C1); }
    std::int16_t P2L1() const { return S16(kP2L1); }
    std::int16_t L2L1() const { return S16(kL2L1); }
    std::int16_t P2P1() const { return S16(kP2P1); }
    std::int16_t L2Nco() const { return S16(kL2Nco); }
    double P2C1Metres() const { return 0.01 * P2C1(); }
    double P2L1Metres() const { return 0.01 * P2L1(); }
    double L2L1Value() const { return 0.1 * L2L1(); }
    double P2P1Metres() const { return 0.01 * P2P1(); }
};

// One GPS L2C channel of message 59.
struct SL2CChanRecord : SRecordView {
    static constexpr std::size_t kSize = 20;
    static constexpr std::size_t kOffsetInMsg = 16;
    static constexpr int kCount = 12;

    static constexpr std::size_t kPrn = 1;
    static constexpr std::size_t kLockFlags = 2;
    static constexpr std::size_t kAmplitude = 4;
    static constexpr std::size_t kL2CCA = 8;
    static constexpr std::size_t kL2CL2P = 10;
    static constexpr std::size_t kL2L1 = 12;
    static constexpr std::size_t kL2L2 = 14;
    static constexpr std::size_t kL2Nco = 18;

    using SRecordView::SRecordView;

    BYTE Prn() const { return U8(kPrn); }
    BYTE LockFlags() const { return U8(kLockFlags); }
    WORD Amplitude() const { return U16(kAmplitude); }
    std::int16_t L2CCA() const { return S16(kL2CCA); } // the four differences: scale 0.01
    std::int16_t L2CL2P() const { return S16(kL2CL2P); }
    std::int16_t L2L1() const { return S16(kL2L1); }
    std::int16_t L2L2() const { return S16(kL2L2); }
    std::int16_t L2Nco() const { return S16(kL2Nco); }
    // Difference k (0-3: L2C-CA, L2C-L2P, L2-L1, L2-L2) x 0.01; 0 for another k.
    double Difference(int k) const { return (k >= 0 && k < 4) ? 0.01 * S16(kL2CCA + 2 * std::size_t(k)) : 0.0; }
};

// One GLONASS channel of message 69; the Galileo channels of message 49 share the layout.
struct SGloChanRecord : SRecordView {
    static constexpr std::size_t kSize = 24;
    static constexpr std::size_t kOffsetInMsg = 8;
    static constexpr int kCount = 12;

    static constexpr std::size_t kSv = 0;
    static constexpr std::size_t kTrackFlags = 1;
    static constexpr std::size_t kLockFlags1 = 2;
    static constexpr std::size_t kLockFlags2 = 3;
    static constexpr std::size_t kElevation = 4;
    static constexpr std::size_t kAzimuth = 5;
    static constexpr std::size_t kSubframe = 6;
    static constexpr std::size_t kSlipCount = 7;
    static constexpr std::size_t kAmplitude1 = 8;
    static constexpr std::size_t kAmplitude2 = 10;
    static constexpr std::size_t kDiffCorr = 12;
    static constexpr std::size_t kDoppler = 14;
    static constexpr std::size_t kNco1 = 16;
    static constexpr std::size_t kNco2 = 18;
    static constexpr std::size_t kResidual1 = 20;
    static constexpr std::size_t kResidual2 = 22;

    using SRecordView::SRecordView;

    BYTE Sv() const { return U8(kSv); } // 0 = idle
    // Bit 7 of the SV byte: the low four bits name a frequency channel k = (bits 0-3) - 8.
    bool IsFrequencyChannel() const { return (Sv() & 0x80) != 0; }
    int FrequencyChannel() const { return int(Sv() & 0x0F) - 8; }
    BYTE TrackFlags() const { return U8(kTrackFlags); }
    BYTE LockFlags1() const { return U8(kLockFlags1); }
    BYTE LockFlags2() const { return U8(kLockFlags2); }
    std::int8_t Elevation() const { return S8(kElevation); }
    BYTE Azimuth() const { return U8(kAzimuth); }
    BYTE Subframe() const { return U8(kSubframe); }
    BYTE SlipCount() const { return U8(kSlipCount); }
    WORD Amplitude1() const { return U16(kAmplitude1); }
    WORD Amplitude2() const { return U16(kAmplitude2); }
    std::int16_t DiffCorr() const { return S16(kDiffCorr); }
    std::int16_t Doppler() const { return S16(kDoppler); }
    std::int16_t Nco1() const { return S16(kNco1); }
    std::int16_t Nco2() const { return S16(kNco2); }
    std::int16_t Residual1() const { return S16(kResidual1); } // mm
    std::int16_t Residual2() const { return S16(kResidual2); } // mm
    double DiffCorrMetres() const { return 0.01 * DiffCorr(); }
    double Residual1Metres() const { return 0.001 * Residual1(); }
    double Residual2Metres() const { return 0.001 * Residual2(); }
};

struct SGalChanRecord : SGloChanRecord {
    using SGloChanRecord::SGloChanRecord;
};

// One BeiDou channel of message 39 (same layout in each of its three buffers).
struct SBeiDouChanRecord : SRecordView {
    static constexpr std::size_t kSize = 20;
    static constexpr std::size_t kOffsetInMsg = 8;
    static constexpr int kCount = 20;

    static constexpr std::size_t kSv = 0;
    static constexpr std::size_t kTrackFlags = 1;
    static constexpr std::size_t kLockFlags = 2;
    static constexpr std::size_t kElevation = 3;
    static constexpr std::size_t kAzimuth = 4;
    static constexpr std::size_t kSubframe = 5;
    static constexpr std::size_t kSlipCount = 6;
    static constexpr std::size_t kAmplitude = 8;
    static constexpr std::size_t kDiffCorr = 10;
    static constexpr std::size_t kDoppler = 12;
    static constexpr std::size_t kNco = 14;
    static constexpr std::size_t kResidual = 16;

    using SRecordView::SRecordView;

    BYTE Sv() const { return U8(kSv); } // 0 = idle
    BYTE TrackFlags() const { return U8(kTrackFlags); }
    BYTE LockFlags() const { return U8(kLockFlags); }
    std::int8_t Elevation() const { return S8(kElevation); }
    BYTE Azimuth() const { return U8(kAzimuth); }
    BYTE Subframe() const { return U8(kSubframe); }
    BYTE SlipCount() const { return U8(kSlipCount); }
    WORD Amplitude() const { return U16(kAmplitude); }
    std::int16_t DiffCorr() const { return S16(kDiffCorr); }
    std::int16_t Doppler() const { return S16(kDoppler); }
    std::int16_t Nco() const { return S16(kNco); }
    std::int16_t Residual() const { return S16(kResidual); } // mm
    double DiffCorrMetres() const { return 0.01 * DiffCorr(); }
    double ResidualMetres() const { return 0.001 * Residual(); }
};

// One almanac satellite entry: as message 98 carries it and as its decoder's table keeps it.
struct SAlmanacSvEntry : SRecordView {
    static constexpr std::size_t kSize = 8;
    static constexpr std::size_t kOffsetInMsg = 0;
    static constexpr int kCount = 8;       // records per message
    static constexpr int kTableSize = 32;  // entries of the decoder's table
    static constexpr BYTE kEmpty = 0xFF;   // satellite index of an empty record or entry

    static constexpr std::size_t kDoppler = 0;
    static constexpr std::size_t kUpdateCount = 2;
    static constexpr std::size_t kSvIndex = 3;
    static constexpr std::size_t kStatus = 4;
    static constexpr std::size_t kFlag = 5;
    static constexpr std::size_t kElevation = 6;
    static constexpr std::size_t kAzimuth = 7;

    using SRecordView::SRecordView;

    std::int16_t Doppler() const { return S16(kDoppler); }
    BYTE UpdateCount() const { return U8(kUpdateCount); }
    BYTE SvIndex() const { return U8(kSvIndex); } // PRN - 1; kEmpty = empty
    bool IsEmpty() const { return SvIndex() == kEmpty; }
    BYTE Status() const { return U8(kStatus); }
    BYTE Flag() const { return U8(kFlag); }
    std::int8_t Elevation() const { return S8(kElevation); }
    BYTE Azimuth() const { return U8(kAzimuth); }
};

// ---- Messages ------------------------------------------------------------------------------------

namespace layout {

namespace detail {
// Pointer to record i of `count` records of `size` bytes from payload offset `first`; null for a
// bad index or a null buffer.
inline const BYTE* Record(const BYTE* data, int i, int count, std::size_t first, std::size_t size)
{
    if (data == nullptr || i < 0 || i >= count)
        return nullptr;
    return data + At(first + std::size_t(i) * size);
}
} // namespace detail

// Navigation solution.
namespace msg1 {
inline constexpr WORD kId = 1;
inline constexpr WORD kPayloadLength = 52;
inline constexpr std::size_t kDiffAgeByte = 0;
inline constexpr std::size_t kSatsUsed = 1;
inline constexpr std::size_t kWeek = 2;
inline constexpr std::size_t kSeconds = 4;
inline constexpr std::size_t kLatitude = 12;
inline constexpr std::size_t kLongitude = 20;
inline constexpr std::size_t kHeight = 28;
inline constexpr std::size_t kVelNorth = 32;
inline constexpr std::size_t kVelEast = 36;
inline constexpr std::size_t kVelUp = 40;
inline constexpr std::size_t kPosStdDev = 44;
inline constexpr std::size_t kNavMode = 48;
inline constexpr std::size_t kDiffAge = 50;

inline BYTE DiffAgeByte(const BYTE* d) { return le::U8(d, At(kDiffAgeByte)); }
inline BYTE SatsUsed(const BYTE* d) { return le::U8(d, At(kSatsUsed)); }
inline WORD Week(const BYTE* d) { return le::U16(d, At(kWeek)); } // 0 = no time yet
inline double Seconds(const BYTE* d) { return le::F64(d, At(kSeconds)); }
inline double Latitude(const BYTE* d) { return le::F64(d, At(kLatitude)); }
inline double Longitude(const BYTE* d) { return le::F64(d, At(kLongitude)); }
inline float Height(const BYTE* d) { return le::F32(d, At(kHeight)); }
inline float VelNorth(const BYTE* d) { return le::F32(d, At(kVelNorth)); }
inline float VelEast(const BYTE* d) { return le::F32(d, At(kVelEast)); }
inline float VelUp(const BYTE* d) { return le::F32(d, At(kVelUp)); }
inline float PosStdDev(const BYTE* d) { return le::F32(d, At(kPosStdDev)); }
inline WORD NavModeWord(const BYTE* d) { return le::U16(d, At(kNavMode)); }
inline int NavMode(const BYTE* d) { return NavModeWord(d) & 7; }
inline int NavModeHighBit(const BYTE* d) { return (NavModeWord(d) >> 7) & 1; }
inline WORD DiffAgeWord(const BYTE* d) { return le::U16(d, At(kDiffAge)); }
// Age of the differential corrections: the word at 50, or the byte at 0 when that word is 0.
inline int DiffAge(const BYTE* d) { return DiffAgeWord(d) != 0 ? DiffAgeWord(d) : DiffAgeByte(d); }
} // namespace msg1

// DOP and satellites used.
namespace msg2 {
inline constexpr WORD kId = 2;
inline constexpr WORD kPayloadLength = 16;
inline constexpr std::size_t kGpsUsedMask = 4;
inline constexpr std::size_t kGpsUtcOffset = 8;
inline constexpr std::size_t kHdop = 10;
inline constexpr std::size_t kVdop = 12;
inline constexpr std::size_t kSbasUsed = 14;

inline DWORD GpsUsedMask(const BYTE* d) { return le::U32(d, At(kGpsUsedMask)); } // bit n-1: PRN n
inline WORD GpsUtcOffset(const BYTE* d) { return le::U16(d, At(kGpsUtcOffset)); }
inline WORD HdopRaw(const BYTE* d) { return le::U16(d, At(kHdop)); }
inline WORD VdopRaw(const BYTE* d) { return le::U16(d, At(kVdop)); }
inline double Hdop(const BYTE* d) { return 0.1 * HdopRaw(d); }
inline double Vdop(const BYTE* d) { return 0.1 * VdopRaw(d); }
// Bits 5-9 PRN-120 of a first SBAS satellite, bit 2 its used flag; bits 10-14 and bit 3 a second.
inline WORD SbasUsedWord(const BYTE* d) { return le::U16(d, At(kSbasUsed)); }
inline int SbasPrn1(const BYTE* d) { return 120 + ((SbasUsedWord(d) >> 5) & 0x1F); }
inline int SbasUsed1(const BYTE* d) { return (SbasUsedWord(d) >> 2) & 1; }
inline int SbasPrn2(const BYTE* d) { return 120 + ((SbasUsedWord(d) >> 10) & 0x1F); }
inline int SbasUsed2(const BYTE* d) { return (SbasUsedWord(d) >> 3) & 1; }
} // namespace msg2

// GPS L1 channels.
namespace msg99 {
inline constexpr WORD kId = 99;
inline constexpr WORD kPayloadLength = 304;
inline constexpr std::size_t kModeByte = 0;
inline constexpr std::size_t kGpsUtcOffset = 1;
inline constexpr std::size_t kWeek = 2;
inline constexpr std::size_t kSeconds = 4;
inline constexpr std::size_t kRecords = SGpsChanRecord::kOffsetInMsg99;
inline constexpr int kRecordCount = 12;
inline constexpr std::size_t kNcoError = 300;

inline BYTE ModeByte(const BYTE* d) { return le::U8(d, At(kModeByte)); }
inline int TrackMode(const BYTE* d) { return ModeByte(d) & 7; }
inline int IsResidualInMm(const BYTE* d) { return (ModeByte(d) >> 4) & 1; }
inline std::int8_t GpsUtcOffset(const BYTE* d) { return le::S8(d, At(kGpsUtcOffset)); }
inline WORD Week(const BYTE* d) { return le::U16(d, At(kWeek)); }
inline double Seconds(const BYTE* d) { return le::F64(d, At(kSeconds)); }
inline std::int16_t NcoError(const BYTE* d) { return le::S16(d, At(kNcoError)); }
inline const BYTE* Record(const BYTE* d, int i)
{
    return detail::Record(d, i, kRecordCount, kRecords, SGpsChanRecord::kSize);
}
inline SGpsChanRecord Chan(const BYTE* d, int i) { return SGpsChanRecord(Record(d, i)); }
} // namespace msg99

// SBAS channels.
namespace msg89 {
inline constexpr WORD kId = 89;
inline constexpr WORD kPayloadLength = 80;
inline constexpr std::size_t kUsedBits = 5;
inline constexpr std::size_t kResidualUnit = 6;
inline constexpr std::size_t kRecords = SGpsChanRecord::kOffsetInMsg89;
inline constexpr int kRecordCount = 3;

inline BYTE UsedBits(const BYTE* d) { return le::U8(d, At(kUsedBits)); } // bit i: record i used
inline int IsResidualInMm(const BYTE* d) { return le::U16(d, At(kResidualUnit)) & 1; }
inline const BYTE* Record(const BYTE* d, int i)
{
    return detail::Record(d, i, kRecordCount, kRecords, SGpsChanRecord::kSize);
}
inline SGpsChanRecord Chan(const BYTE* d, int i) { return SGpsChanRecord(Record(d, i)); }
} // namespace msg89

// GPS L2 (P-code) channels.
namespace msg100 {
inline constexpr WORD kId = 100;
inline constexpr WORD kPayloadLength = 260;
inline constexpr std::size_t kFlags = 0;
inline constexpr std::size_t kRecords = SL2ChanRecord::kOffsetInMsg;
inline constexpr int kRecordCount = SL2ChanRecord::kCount;

// Bit 4 of byte 0: the record fields +8 and +12 hold the L2 position residual (mm) and the L2
// differential correction instead of C1-L1 and P2-L1.
inline int IsResidualInMm(const BYTE* d) { return (le::U8(d, At(kFlags)) >> 4) & 1; }
inline const BYTE* Record(const BYTE* d, int i)
{
    return detail::Record(d, i, kRecordCount, kRecords, SL2ChanRecord::kSize);
}
inline SL2ChanRecord Chan(const BYTE* d, int i) { return SL2ChanRecord(Record(d, i)); }
} // namespace msg100

// GPS L2C channels.
namespace msg59 {
inline constexpr WORD kId = 59;
inline constexpr WORD kPayloadLength = 256;
inline constexpr std::size_t kRecords = SL2CChanRecord::kOffsetInMsg;
inline constexpr int kRecordCount = SL2CChanRecord::kCount;

inline const BYTE* Record(const BYTE* d, int i)
{
    return detail::Record(d, i, kRecordCount, kRecords, SL2CChanRecord::kSize);
}
inline SL2CChanRecord Chan(const BYTE* d, int i) { return SL2CChanRecord(Record(d, i)); }
} // namespace msg59

// GLONASS channels (message 69) and Galileo channels (message 49): one layout.
namespace msg69 {
inline constexpr WORD kId = 69;
inline constexpr WORD kPayloadLength = 300;
inline constexpr std::size_t kUsedMask = 4;
inline constexpr std::size_t kRecords = SGloChanRecord::kOffsetInMsg;
inline constexpr int kRecordCount = SGloChanRecord::kCount;

inline WORD UsedMask(const BYTE* d) { return le::U16(d, At(kUsedMask)); } // bit i: record i used
inline const BYTE* Record(const BYTE* d, int i)
{
    return detail::Record(d, i, kRecordCount, kRecords, SGloChanRecord::kSize);
}
inline SGloChanRecord Chan(const BYTE* d, int i) { return SGloChanRecord(Record(d, i)); }
} // namespace msg69

namespace msg49 {
inline constexpr WORD kId = 49;
inline constexpr WORD kPayloadLength = 300;
inline constexpr std::size_t kUsedMask = msg69::kUsedMask;
inline constexpr std::size_t kRecords = SGalChanRecord::kOffsetInMsg;
inline constexpr int kRecordCount = SGalChanRecord::kCount;

inline WORD UsedMask(const BYTE* d) { return le::U16(d, At(kUsedMask)); }
inline const BYTE* Record(const BYTE* d, int i)
{
    return detail::Record(d, i, kRecordCount, kRecords, SGalChanRecord::kSize);
}
inline SGalChanRecord Chan(const BYTE* d, int i) { return SGalChanRecord(Record(d, i)); }
} // namespace msg49

// BeiDou channels. The decoder files a frame by its sub-type into the data buffer (B1), the second
// (B2) or the third buffer (B3); the used mask means something only in the B1 buffer.
namespace msg39 {
inline constexpr WORD kId = 39;
inline constexpr WORD kPayloadLength = 412;
inline constexpr std::size_t kTypeWord = 4;
inline constexpr std::size_t kRecords = SBeiDouChanRecord::kOffsetInMsg;
inline constexpr int kRecordCount = SBeiDouChanRecord::kCount;
inline constexpr int kSubTypeB1 = 0;
inline constexpr int kSubTypeB2 = 1;
inline constexpr int kSubTypeB3 = 2;

inline DWORD TypeWord(const BYTE* d) { return le::U32(d, At(kTypeWord)); }
inline int SubType(const BYTE* d) { return int(TypeWord(d) >> 28); } // 0-15; 3-15 are stored nowhere
inline DWORD UsedMask(const BYTE* d) { return TypeWord(d) & 0x000FFFFFu; } // B1 buffer only
inline const BYTE* Record(const BYTE* d, int i)
{
    return detail::Record(d, i, kRecordCount, kRecords, SBeiDouChanRecord::kSize);
}
inline SBeiDouChanRecord Chan(const BYTE* d, int i) { return SBeiDouChanRecord(Record(d, i)); }
} // namespace msg39

// Almanac satellite status.
namespace msg98 {
inline constexpr WORD kId = 98;
inline constexpr WORD kPayloadLength = 68;
inline constexpr std::size_t kRecords = SAlmanacSvEntry::kOffsetInMsg;
inline constexpr int kRecordCount = SAlmanacSvEntry::kCount;
inline constexpr std::size_t kSvNumber = 64;
inline constexpr std::size_t kIonoValid = 65;

inline BYTE SvNumber(const BYTE* d) { return le::U8(d, At(kSvNumber)); } // 1-32: marked satellite
inline BYTE IonoValid(const BYTE* d) { return le::U8(d, At(kIonoValid)); }
inline const BYTE* Record(const BYTE* d, int i)
{
    return detail::Record(d, i, kRecordCount, kRecords, SAlmanacSvEntry::kSize);
}
inline SAlmanacSvEntry Entry(const BYTE* d, int i) { return SAlmanacSvEntry(Record(d, i)); }
} // namespace msg98

// Processor statistics.
namespace msg97 {
inline constexpr WORD kId = 97;
inline constexpr WORD kPayloadLength = 28;
inline constexpr std::size_t kIdleCount = 0;
inline constexpr std::size_t kMissedSubframes = 4;
inline constexpr std::size_t kMaxSubframesPending = 6;
inline constexpr std::size_t kMissedAccumulations = 8;
inline constexpr std::size_t kMissedMeasurements = 10;

inline DWORD IdleCount(const BYTE* d) { return le::U32(d, At(kIdleCount)); }
inline double SpareCpuPercent(const BYTE* d) { return IdleCount(d) * 0.00045; }
inline WORD MissedSubframes(const BYTE* d) { return le::U16(d, At(kMissedSubframes)); }
inline WORD MaxSubframesPending(const BYTE* d) { return le::U16(d, At(kMaxSubframesPending)); }
inline WORD MissedAccumulations(const BYTE* d) { return le::U16(d, At(kMissedAccumulations)); }
inline WORD MissedMeasurements(const BYTE* d) { return le::U16(d, At(kMissedMeasurements)); }
} // namespace msg97

// SBAS data block.
namespace msg80 {
inline constexpr WORD kId = 80;
inline constexpr WORD kPayloadLength = 40;
inline constexpr std::size_t kPrn = 0;
inline constexpr std::size_t kGpsSecond = 4;
inline constexpr std::size_t kWords = 8;
inline constexpr int kWordCount = 8; // the 250 message bits as received

inline WORD Prn(const BYTE* d) { return le::U16(d, At(kPrn)); }
inline std::int32_t GpsSecond(const BYTE* d) { return le::S32(d, At(kGpsSecond)); }
// Word k (0-7); 0 for another k.
inline DWORD Word(const BYTE* d, int k)
{
    return (k >= 0 && k < kWordCount) ? le::U32(d, At(kWords + 4 * std::size_t(k))) : 0;
}
} // namespace msg80

// I/Q samples.
namespace msg10 {
inline constexpr WORD kId = 10;
inline constexpr WORD kPayloadLength = 404;
inline constexpr int kSampleCount = 100;
inline constexpr std::size_t kInPhase = 0;
inline constexpr std::size_t kQuadrature = 200;
inline constexpr std::size_t kChannelWord = 400;
inline constexpr std::size_t kSignalCode = 402;

// Sample i (0-99) as a signed 16-bit number; 0 for another i.
inline std::int16_t InPhase(const BYTE* d, int i)
{
    return (i >= 0 && i < kSampleCount) ? le::S16(d, At(kInPhase + 2 * std::size_t(i))) : 0;
}
inline std::int16_t Quadrature(const BYTE* d, int i)
{
    return (i >= 0 && i < kSampleCount) ? le::S16(d, At(kQuadrature + 2 * std::size_t(i))) : 0;
}
inline WORD ChannelWord(const BYTE* d) { return le::U16(d, At(kChannelWord)); }
inline int Channel(const BYTE* d) { return ChannelWord(d) & 0xFF; }
inline int DataPilotCode(const BYTE* d) { return (ChannelWord(d) >> 8) & 3; }
inline WORD SignalCode(const BYTE* d) { return le::U16(d, At(kSignalCode)); }
} // namespace msg10

// Messages stored whole and written by the phase log; their payloads are not read.
namespace phase {
inline constexpr WORD kIds[] = {96, 95, 94, 93, 76, 65, 66, 35, 36, 34};
} // namespace phase

// The diagnostic line "$RD1,": comma-separated fields numbered from 0 (the "$RD1" itself), read
// with CDataObjectAsciiRoot::GetField.
namespace diag1 {
inline constexpr const char* kPrefix = "$RD1,";
inline constexpr int kFieldSeconds = 1;      // GPS seconds of the week ("%lf")
inline constexpr int kFieldWeek = 2;         // GPS week (integer)
inline constexpr int kFieldSpotBeamFreq = 3; // "Spot Beam Freq"
inline constexpr int kFieldBer = 5;          // bit error rate; may be a range "a-b"
inline constexpr int kFieldAgc = 6;          // L-band AGC
inline constexpr int kFieldDdsHz = 7;        // DDS frequency, Hz
inline constexpr int kFieldDopplerHz = 8;    // Doppler from the geostationary satellite, Hz
inline constexpr int kFieldDspStatus = 9;    // hexadecimal
inline constexpr int kFieldArmStatus = 10;   // hexadecimal
inline constexpr int kFieldDiffStatus = 11;  // "DIFF Status"
inline constexpr int kFieldNavCondition = 12; // "Nav Condition"
inline constexpr int kFieldScratch = 256;    // scratch buffer of one field read
} // namespace diag1

// The debug line "$RX,<n>,<text>" and the debug decoder's tables.
namespace debuglines {
inline constexpr const char* kPrefix = "$RX,";
inline constexpr int kTableSize = 41;     // line text[0..40], change counter[0..40]
inline constexpr int kWrittenLines = 40;  // only lines 0-39 are ever written
inline constexpr int kNumberField = 1;    // field holding n
inline constexpr int kNumberFieldMax = 159; // characters of that field read at most
} // namespace debuglines

// Checked scanners for numeric text fields. Each reads the leading numeric part of `text` the way
// the named scanf conversion would, and fails (FALSE, `value` unchanged) when there is no number, the
// number does not fit the type, or it is not finite; so no received text can give an undefined or
// non-finite result.
BOOL ScanFieldInt(const char* text, int& value);       // "%d"
BOOL ScanFieldDouble(const char* text, double& value); // "%lf"
BOOL ScanFieldHex(const char* text, DWORD& value);     // "%X"

} // namespace layout
