/*
 * Fills zeroed payloads, each of its message's length, from one simulated epoch, and formats the
 * epoch's NMEA, RTCM, debug, diagnostic and beacon text lines. Every builder starts from Sized, so
 * any field it does not write stays zero, and an idle channel's record holds at most its channel
 * number. The helpers in the anonymous namespace turn decibels, lock times, angles and velocities
 * into stored units, with S16 and U16 clamping. Varying fields draw from the caller's CSimRandom,
 * so the number and order of draws is part of each builder's behaviour. BuildMsg10 also carries
 * its tone phase from call to call through a reference argument.
 */
#include "tools/receiver_sim/SimMessages.h"
#include "platform/Format.h"

#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "platform/LittleEndian.h"
#include "tests/support/StreamBuilder.h"
#include "tools/receiver_sim/SbasEncoder.h"
#include "tools/receiver_sim/SimRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace receiver_sim {

namespace {

constexpr double kPi = 3.14159265358979323846;

template <typename T>
T Clamp(double v, double lo, double hi)
{
    // Written as a negated test so that a NaN input also lands on lo instead of reaching lround.
    if (!(v >= lo))
        v = lo;
    if (v > hi)
        v = hi;
    // Rounds to nearest with halves away from zero, e.g. -82.5 gives -83.
    return static_cast<T>(std::lround(v));
}

// Saturating conversions: 40000 becomes 32767 and -5 becomes 0 for U16, so no value wraps into the
// field.
std::int16_t S16(double v) { return Clamp<std::int16_t>(v, -32768.0, 32767.0); }
WORD U16(double v) { return Clamp<WORD>(v, 0.0, 65535.0); }

// Inverse of the tables' amplitude-to-dB rule: x = amplitude << 12, dB = 10 log10(x / 80000).
WORD AmplitudeOfDb(double db) { return U16(80000.0 / 4096.0 * std::pow(10.0, db / 10.0)); }
// The L2 tables divide by 70400 instead.
WORD L2AmplitudeOfDb(double db) { return U16(70400.0 / 4096.0 * std::pow(10.0, db / 10.0)); }

// Lock bits build up with time locked: 5 s gives 0x03, 6 s gives 0x07 and 30 s or more gives 0x0F.
BYTE LockFlags(int lockSeconds)
{
    BYTE f = 0;
    if (lockSeconds >= 1)
        f |= 0x03; // code and carrier
    if (lockSeconds >= 6)
        f |= 0x04; // bit sync
    if (lockSeconds >= 30)
        f |= 0x08; // frame sync
    return f;
}

// Azimuth in 2-degree steps, truncated: 90 deg gives 45, 359 deg gives 179, and a negative angle
// gives 0.
BYTE Azimuth2(double deg) { return BYTE(std::clamp(int(deg / 2.0), 0, 179)); }
std::int8_t Elevation(double deg) { return std::int8_t(std::clamp(std::lround(deg), -90L, 90L)); }

// Zero-filled buffer of the id's length; an unknown id gives an empty buffer.
Payload Sized(int id) { return Payload(std::size_t(SimPayloadLength(id)), 0); }

SCalendarTime UtcCalendar(const SEpoch& e)
{
    // Takes the GPS-UTC offset off the time of week, so the calendar time is UTC rather than GPS
    // time.
    SGpsTime t{e.week, e.tow - e.gpsUtcOffset};
    SCalendarTime c;
    GpsTimeToCalendar(t, c);
    return c;
}

// Seconds are padded to five characters with two decimals, so 7.5 s prints as "07.50".
std::string HhMmSs(const SCalendarTime& c) { return Format("%02d%02d%05.2f", c.hour, c.minute, c.seconds); }

std::string LatText(double lat)
{
    const double a = std::fabs(lat);
    const int deg = int(a);
    // Degrees and decimal minutes: 51.5 gives "5130.00000,N"; the sign only picks the hemisphere
    // letter.
    return Format("%02d%08.5f,%c", deg, (a - deg) * 60.0, lat >= 0 ? 'N' : 'S');
}

std::string LonText(double lon)
{
    const double a = std::fabs(lon);
    const int deg = int(a);
    // Three-digit degrees for longitude: -0.25 gives "00015.00000,W".
    return Format("%03d%08.5f,%c", deg, (a - deg) * 60.0, lon >= 0 ? 'E' : 'W');
}

// Horizontal speed from the north and east components, converted from m/s to knots.
double SpeedKnots(const SEpoch& e) { return std::hypot(e.velNorth, e.velEast) * 1.943844; }

double CourseDeg(const SEpoch& e)
{
    // Below 0.1 mm/s the direction is meaningless, so course is reported as 0.
    if (std::hypot(e.velNorth, e.velEast) < 1e-4)
        return 0.0;
    double c = std::atan2(e.velEast, e.velNorth) * 180.0 / kPi;
    // atan2 of east over north measures clockwise from north: pure east motion gives 90; negative
    // results are moved into 0-360.
    return c < 0 ? c + 360.0 : c;
}

// A GPS L1 (or SBAS) channel record.
void PutGpsRecord(BYTE* rec, int channel, const STrack& t, CSimRandom& rng)
{
    using R = SGpsChanRecord;
    // The channel number is written even for an idle track, whose other fields stay zero.
    le::PutU8(rec, R::kChannel, BYTE(channel));
    if (t.idle)
        return;
    le::PutU8(rec, R::kPrn, BYTE(t.view.id));
    le::PutU8(rec, R::kLockFlags, LockFlags(t.lockSeconds));
    // Cycles 1 to 5 every 6 s of lock: 13 s locked gives subframe 3.
    le::PutU8(rec, R::kSubframe, BYTE(1 + (t.lockSeconds / 6) % 5));
    le::PutU8(rec, R::kState1, 2);
    le::PutU8(rec, R::kFlag1, t.used ? 1 : 0);
    le::PutU8(rec, R::kState2, 2);
    le::PutU8(rec, R::kFlag2, 1);
    le::PutS8(rec, R::kElevation, Elevation(t.view.elevationDeg));
    le::PutU8(rec, R::kAzimuth, Azimuth2(t.view.azimuthDeg));
    // Accuracy index 0 above 30 degrees elevation, otherwise 1.
    le::PutU8(rec, R::kUra, BYTE(t.view.elevationDeg > 30 ? 0 : 1));
    // SNR is turned back into the amplitude counts the tables convert to dB: 30 dB gives 19531;
    // above about 35 dB it saturates at 65535.
    le::PutU16(rec, R::kAmplitude, AmplitudeOfDb(t.snrDb));
    // Correction grows toward the horizon: 400 at 0 degrees, 150 at the zenith.
    le::PutS16(rec, R::kDiffCorr, S16(150.0 + 250.0 * std::cos(t.view.elevationDeg * kPi / 180.0)));
    // Residuals are random only for tracks in the solution; unused tracks report 0.
    le::PutS16(rec, R::kRangeResidual, t.used ? S16(rng.Gauss() * 400.0) : 0); // mm
    le::PutS16(rec, R::kVelResidual, t.used ? S16(rng.Gauss() * 2.0) : 0);
    le::PutS16(rec, R::kDoppler, S16(t.view.dopplerHz));
    le::PutS16(rec, R::kNco, S16(rng.Gauss() * 300.0));
}

// Navigation mode 4 (3-D with SBAS corrections); bit 7 set in the last 15 s of every minute, so a
// viewer sees the flag come and go.
WORD NavModeWord(const SEpoch& e)
{
    // The double modulo keeps the second in 0-59 even for a negative gpsSecond.
    const long long secondOfMinute = ((e.gpsSecond % 60) + 60) % 60;
    // Gives 0x04 for seconds 0-44 and 0x84 for 45-59.
    return WORD(4 | (secondOfMinute >= 45 ? 0x80 : 0));
}

} // namespace

int SimPayloadLength(int id)
{
    // Ids that cannot fit the 16-bit message id are unknown.
    if (id < 1 || id > 0xFFFF)
        return 0;
    // A negative length from the stream builder is taken as unknown, i.e. 0.
    return std::max(0, streambuilder::PayloadLength(WORD(id)));
}

Payload BuildMsg1(const SEpoch& e)
{
    using namespace layout::msg1;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    le::PutU8(d, kDiffAgeByte, 3);
    le::PutU8(d, kSatsUsed, BYTE(e.GpsUsed()));
    le::PutU16(d, kWeek, WORD(e.week));
    le::PutF64(d, kSeconds, e.tow);
    le::PutF64(d, kLatitude, e.latDeg);
    le::PutF64(d, kLongitude, e.lonDeg);
    le::PutF32(d, kHeight, float(e.heightM));
    le::PutF32(d, kVelNorth, float(e.velNorth));
    le::PutF32(d, kVelEast, float(e.velEast));
    le::PutF32(d, kVelUp, float(e.velUp));
    le::PutF32(d, kPosStdDev, float(e.sigmaM));
    le::PutU16(d, kNavMode, NavModeWord(e));
    le::PutU16(d, kDiffAge, 0); // take the byte
    return p;
}

Payload BuildMsg2(const SEpoch& e)
{
    using namespace layout::msg2;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    DWORD used = 0;
    // Bit PRN-1 per used satellite: PRN 1 is bit 0, PRN 32 bit 31; ids outside 1-32 cannot be
    // shown and are skipped.
    for (const STrack& t : e.gps)
        if (t.used && t.view.id >= 1 && t.view.id <= 32)
            used |= 1u << (t.view.id - 1);
    le::PutU32(d, kGpsUsedMask, used);
    le::PutU16(d, kGpsUtcOffset, WORD(e.gpsUtcOffset));
    // Stored in tenths and rounded: HDOP 1.23 becomes 12.
    le::PutU16(d, kHdop, U16(e.hdop * 10.0));
    le::PutU16(d, kVdop, U16(e.vdop * 10.0));
    WORD sbasWord = 0;
    int n = 0;
    // Only the first two non-idle SBAS tracks are reported; later ones are skipped.
    for (const STrack& t : e.sbas) {
        if (t.idle || n == 2)
            continue;
        // PRN less 120 in five bits: PRN 133 gives 13.
        const WORD prnBits = WORD((t.view.id - 120) & 0x1F);
        // First satellite in bits 5-9 with its used flag at bit 2 (PRN 133 used gives 0x1A4), the
        // second in bits 10-14 with its used flag at bit 3.
        if (n == 0)
            sbasWord |= WORD((prnBits << 5) | (t.used ? 0x4 : 0));
        else
            sbasWord |= WORD((prnBits << 10) | (t.used ? 0x8 : 0));
        ++n;
    }
    le::PutU16(d, kSbasUsed, sbasWord);
    return p;
}

Payload BuildMsg99(const SEpoch& e, CSimRandom& rng)
{
    using namespace layout::msg99;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    le::PutU8(d, kModeByte, 0x13); // 3-D fix, residuals in millimetres
    le::PutS8(d, kGpsUtcOffset, std::int8_t(e.gpsUtcOffset));
    le::PutU16(d, kWeek, WORD(e.week));
    le::PutF64(d, kSeconds, e.tow);
    // Record index equals channel number; channels beyond the record count are dropped, and
    // missing channels leave zeroed records.
    for (int i = 0; i < kRecordCount && i < int(e.gps.size()); ++i)
        PutGpsRecord(d + kRecords + std::size_t(i) * SGpsChanRecord::kSize, i, e.gps[std::size_t(i)], rng);
    // Slow sine swing of 40 around -1250, one period every 600π seconds of GPS time.
    le::PutS16(d, kNcoError, S16(-1250.0 + 40.0 * std::sin(double(e.gpsSecond) / 300.0)));
    return p;
}

Payload BuildMsg98(const SEpoch& e)
{
    using namespace layout::msg98;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    // Four messages cover the 32 satellite numbers; each marks one satellite in turn.
    const int group = int(e.gpsSecond % 4);
    for (int k = 0; k < kRecordCount; ++k) {
        BYTE* rec = d + kRecords + std::size_t(k) * SAlmanacSvEntry::kSize;
        const int sv = group * 8 + k; // PRN - 1
        const SSatView* view = nullptr;
        // Looks the satellite up among all GPS satellites, not just tracked ones; with duplicates
        // the last match wins.
        for (const SSatView& v : e.gpsAll)
            if (v.id == sv + 1)
                view = &v;
        le::PutU8(rec, SAlmanacSvEntry::kSvIndex, BYTE(sv));
        if (view == nullptr) {
            // Unknown satellites carry only their index and a zero status.
            le::PutU8(rec, SAlmanacSvEntry::kStatus, 0); // "NoInfo"
            continue;
        }
        le::PutS16(rec, SAlmanacSvEntry::kDoppler, S16(view->dopplerHz));
        // Advances once a minute and wraps at 256.
        le::PutU8(rec, SAlmanacSvEntry::kUpdateCount, BYTE((e.gpsSecond / 60) & 0xFF));
        le::PutU8(rec, SAlmanacSvEntry::kStatus, 2);
        le::PutU8(rec, SAlmanacSvEntry::kFlag, view->elevationDeg > 0 ? 1 : 0);
        le::PutS8(rec, SAlmanacSvEntry::kElevation, Elevation(view->elevationDeg));
        le::PutU8(rec, SAlmanacSvEntry::kAzimuth, Azimuth2(view->azimuthDeg));
    }
    // Steps through PRNs 1 to 32, one per second.
    le::PutU8(d, kSvNumber, BYTE(1 + e.gpsSecond % 32));
    le::PutU8(d, kIonoValid, 1);
    return p;
}

Payload BuildMsg97(CSimRandom& rng)
{
    using namespace layout::msg97;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    // Random idle count near 100000-120000 so the load figure the viewer derives moves a little.
    le::PutU32(d, kIdleCount, DWORD(100000 + rng.Below(20000))); // 45-54 % spare
    le::PutU16(d, kMissedSubframes, 0);
    le::PutU16(d, kMaxSubframesPending, WORD(1 + rng.Below(3)));
    le::PutU16(d, kMissedAccumulations, 0);
    le::PutU16(d, kMissedMeasurements, 0);
    return p;
}

Payload BuildMsg89(const SEpoch& e, CSimRandom& rng)
{
    using namespace layout::msg89;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    BYTE used = 0;
    // Bit i of the used byte is set when record i's track is live and used.
    for (int i = 0; i < kRecordCount && i < int(e.sbas.size()); ++i) {
        const STrack& t = e.sbas[std::size_t(i)];
        if (!t.idle && t.used)
            used |= BYTE(1u << i);
        // Numbered within the message, as message 99 numbers its records.
        PutGpsRecord(d + kRecords + std::size_t(i) * SGpsChanRecord::kSize, i, t, rng);
    }
    le::PutU8(d, kUsedBits, used);
    le::PutU16(d, kResidualUnit, 1); // millimetres
    return p;
}

Payload BuildMsg100(const SEpoch& e, CSimRandom& rng)
{
    using namespace layout::msg100;
    using R = SL2ChanRecord;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    // Zero here; WithL2ResidualUnit may later overwrite this byte.
    le::PutU8(d, kFlags, 0); // C1-L1 and P2-L1 in the records
    for (int i = 0; i < kRecordCount && i < int(e.gps.size()); ++i) {
        const STrack& t = e.gps[std::size_t(i)];
        if (t.idle)
            continue;
        BYTE* rec = d + kRecords + std::size_t(i) * R::kSize;
        le::PutU8(rec, R::kPrn, BYTE(t.view.id));
        // L2 and P lock keep only the code, carrier and bit-sync bits; frame sync is never
        // reported here.
        le::PutU8(rec, R::kL2LockFlags, BYTE(LockFlags(t.lockSeconds) & 0x07));
        le::PutU8(rec, R::kL1PLockFlags, BYTE(LockFlags(t.lockSeconds) & 0x07));
        // Secondary signals are modelled 6 dB (L2) and 4 dB (L1 P) weaker than L1 and use the L2
        // amplitude rule.
        le::PutU16(rec, R::kL2Amplitude, L2AmplitudeOfDb(t.snrDb - 6.0));
        le::PutU16(rec, R::kL1PAmplitude, L2AmplitudeOfDb(t.snrDb - 4.0));
        le::PutS16(rec, R::kC1L1, S16(rng.Gauss() * 30.0));
        // Ionospheric delay larger toward the horizon: 5 m at 0 degrees, 2 m at the zenith.
        const double iono = 2.0 + 3.0 * std::cos(t.view.elevationDeg * kPi / 180.0); // metres
        // The 0.65 and 1.65 factors scale the same delay into each observable; at 5 m the P2-C1
        // base is 325 before noise.
        le::PutS16(rec, R::kP2C1, S16(iono * 0.65 * 100.0 + rng.Gauss() * 20.0));
        le::PutS16(rec, R::kP2L1, S16(iono * 1.65 * 100.0 + rng.Gauss() * 20.0));
        // No noise term: at 5 m this gives -82.5, stored as -83.
        le::PutS16(rec, R::kL2L1, S16(-iono * 1.65 * 10.0));
        le::PutS16(rec, R::kP2P1, S16(iono * 0.65 * 100.0 + rng.Gauss() * 10.0));
        le::PutS16(rec, R::kL2Nco, S16(rng.Gauss() * 300.0));
    }
    return p;
}

Payload BuildMsg59(const SEpoch& e, CSimRandom& rng)
{
    using namespace layout::msg59;
    using R = SL2CChanRecord;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    for (int i = 0; i < kRecordCount && i < int(e.gps.size()); ++i) {
        const STrack& t = e.gps[std::size_t(i)];
        // Only the newer satellites broadcast L2C: every third PRN here.
        if (t.idle || t.view.id % 3 != 0)
            continue;
        BYTE* rec = d + kRecords + std::size_t(i) * R::kSize;
        le::PutU8(rec, R::kPrn, BYTE(t.view.id));
        le::PutU8(rec, R::kLockFlags, BYTE(LockFlags(t.lockSeconds) & 0x0F));
        le::PutU16(rec, R::kAmplitude, AmplitudeOfDb(t.snrDb - 3.0));
        const double iono = 2.0 + 3.0 * std::cos(t.view.elevationDeg * kPi / 180.0);
        le::PutS16(rec, R::kL2CCA, S16(iono * 0.65 * 100.0 + rng.Gauss() * 15.0));
        le::PutS16(rec, R::kL2CL2P, S16(rng.Gauss() * 10.0));
        le::PutS16(rec, R::kL2L1, S16(-iono * 1.65 * 100.0));
        le::PutS16(rec, R::kL2L2, S16(rng.Gauss() * 2.0));
        le::PutS16(rec, R::kL2Nco, S16(rng.Gauss() * 300.0));
    }
    return p;
}

BYTE GnssTrackFlags(const STrack& t, int channel)
{
    if (t.used)
        return 0x02; // 'U'
    // Even unused channels show 0x06 and odd ones 0x12, so both unused forms always appear.
    return channel % 2 == 0 ? 0x06 : 0x12; // tracked (cyan in the tables), or 'A'
}

Payload WithGlonassFrequencyChannels(Payload p, const std::vector<STrack>& tracks)
{
    using namespace layout::msg69;
    // Meant for a payload already built by BuildGnssChannels from the same tracks, as it
    // overwrites only the satellite byte of each record.
    for (int i = 0; i < kRecordCount && i < int(tracks.size()); ++i) {
        const STrack& t = tracks[std::size_t(i)];
        // Channels locked 10 s or longer keep their slot number.
        if (t.idle || t.lockSeconds >= kFrequencyFormSeconds)
            continue;
        // Derived from the id: id 10 gives k = 3, stored as 0x8B; id 3 gives k = -4, stored as
        // 0x84.
        const int k = t.view.id % 14 - 7; // -7..6
        le::PutU8(p.data(), kRecords + std::size_t(i) * SGloChanRecord::kSize + SGloChanRecord::kSv,
                  BYTE(0x80 | ((k + 8) & 0x0F)));
    }
    return p;
}

Payload WithL2ResidualUnit(Payload p, bool inMm)
{
    if (inMm)
        le::PutU8(p.data(), layout::msg100::kFlags, 0x10);
    return p;
}

Payload BuildGnssChannels(const std::vector<STrack>& tracks, const SEpoch& e, CSimRandom& rng)
{
    using namespace layout::msg69; // message 49 shares the layout
    using R = SGloChanRecord;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    WORD used = 0;
    // Bit i of the used mask follows record i, so only the first 16 records can show as used in
    // the 16-bit word.
    for (int i = 0; i < kRecordCount && i < int(tracks.size()); ++i) {
        const STrack& t = tracks[std::size_t(i)];
        if (t.idle)
            continue;
        if (t.used)
            used |= WORD(1u << i);
        BYTE* rec = d + kRecords + std::size_t(i) * R::kSize;
        le::PutU8(rec, R::kSv, BYTE(t.view.id));
        le::PutU8(rec, R::kTrackFlags, GnssTrackFlags(t, i));
        le::PutU8(rec, R::kLockFlags1, LockFlags(t.lockSeconds));
        le::PutU8(rec, R::kLockFlags2, BYTE(LockFlags(t.lockSeconds) & 0x07));
        le::PutS8(rec, R::kElevation, Elevation(t.view.elevationDeg));
        le::PutU8(rec, R::kAzimuth, Azimuth2(t.view.azimuthDeg));
        // Steps every 2 s through 1 to 15, the same for every channel.
        le::PutU8(rec, R::kSubframe, BYTE(1 + (e.gpsSecond / 2) % 15));
        le::PutU8(rec, R::kSlipCount, 0);
        le::PutU16(rec, R::kAmplitude1, AmplitudeOfDb(t.snrDb));
        // Second signal modelled 4 dB below the first.
        le::PutU16(rec, R::kAmplitude2, AmplitudeOfDb(t.snrDb - 4.0));
        le::PutS16(rec, R::kDiffCorr, S16(120.0 + 200.0 * std::cos(t.view.elevationDeg * kPi / 180.0)));
        le::PutS16(rec, R::kDoppler, S16(t.view.dopplerHz));
        le::PutS16(rec, R::kNco1, S16(rng.Gauss() * 300.0));
        le::PutS16(rec, R::kNco2, S16(rng.Gauss() * 300.0));
        le::PutS16(rec, R::kResidual1, t.used ? S16(rng.Gauss() * 500.0) : 0);
        le::PutS16(rec, R::kResidual2, t.used ? S16(rng.Gauss() * 700.0) : 0);
    }
    le::PutU16(d, kUsedMask, used);
    return p;
}

Payload BuildMsg39(const SEpoch& e, int subType, CSimRandom& rng)
{
    using namespace layout::msg39;
    using R = SBeiDouChanRecord;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    static const double kSignalOffsetDb[3] = {0.0, -1.5, 1.0}; // B1, B2, B3
    // The clamp only guards the table lookup; the type word below still uses the sub-type as
    // given.
    const double offset = kSignalOffsetDb[std::clamp(subType, 0, 2)];
    DWORD used = 0;
    for (int i = 0; i < kRecordCount && i < int(e.beidou.size()); ++i) {
        const STrack& t = e.beidou[std::size_t(i)];
        if (t.idle)
            continue;
        // The used mask is only stored for B1, and only its low 20 bits.
        if (t.used)
            used |= 1u << i;
        BYTE* rec = d + kRecords + std::size_t(i) * R::kSize;
        le::PutU8(rec, R::kSv, BYTE(t.view.id));
        le::PutU8(rec, R::kTrackFlags, GnssTrackFlags(t, i));
        le::PutU8(rec, R::kLockFlags, LockFlags(t.lockSeconds));
        le::PutS8(rec, R::kElevation, Elevation(t.view.elevationDeg));
        le::PutU8(rec, R::kAzimuth, Azimuth2(t.view.azimuthDeg));
        // One subframe per 6 s, cycling 1 to 5.
        le::PutU8(rec, R::kSubframe, BYTE(1 + (e.gpsSecond / 6) % 5));
        le::PutU8(rec, R::kSlipCount, 0);
        // B2 reads 1.5 dB lower and B3 1 dB higher than the track's SNR.
        le::PutU16(rec, R::kAmplitude, AmplitudeOfDb(t.snrDb + offset));
        le::PutS16(rec, R::kDiffCorr, S16(100.0 + 200.0 * std::cos(t.view.elevationDeg * kPi / 180.0)));
        le::PutS16(rec, R::kDoppler, S16(t.view.dopplerHz));
        le::PutS16(rec, R::kNco, S16(rng.Gauss() * 300.0));
        // Only sub-type 0 carries residuals; the others report 0.
        le::PutS16(rec, R::kResidual, (t.used && subType == 0) ? S16(rng.Gauss() * 500.0) : 0);
    }
    // Sub-type goes in the top four bits: sub-type 2 gives 0x20000000 before any mask.
    DWORD typeWord = DWORD(subType & 0xF) << 28;
    if (subType == kSubTypeB1)
        typeWord |= used & 0x000FFFFFu;
    le::PutU32(d, kTypeWord, typeWord);
    return p;
}

Payload BuildMsg80(int prn, long long gpsSecond, const CSbasBroadcast& sbas, int geoIndex)
{
    using namespace layout::msg80;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    le::PutU16(d, kPrn, WORD(prn));
    // Reduced to the second of the GPS week.
    le::PutS32(d, kGpsSecond, std::int32_t(gpsSecond % 604800));
    // The broadcast's words for this geostationary satellite and second are copied verbatim.
    const SbasWords words = sbas.Message(geoIndex, gpsSecond);
    for (int k = 0; k < kWordCount; ++k)
        le::PutU32(d, kWords + 4 * std::size_t(k), words[std::size_t(k)]);
    return p;
}

Payload BuildMsg10(const SEpoch& e, int channel, int signalCode, int dataPilot, double& tonePhase, CSimRandom& rng)
{
    using namespace layout::msg10;
    Payload p = Sized(kId);
    BYTE* d = p.data();
    double snrDb = 0;
    // An out-of-range or idle channel gets no tone, only noise.
    if (channel >= 0 && channel < int(e.gps.size()) && !e.gps[std::size_t(channel)].idle)
        snrDb = e.gps[std::size_t(channel)].snrDb;
    // Noise of 1000 counts; the tone's power follows the channel's SNR (none on an idle channel).
    const double sigma = 1000.0;
    // Tone amplitude from SNR: 30 dB gives 1000 × 10 = 10000 counts against noise of 1000.
    const double amplitude = snrDb > 0 ? sigma * std::pow(10.0, (snrDb - 10.0) / 20.0) : 0.0;
    const double cyclesPerBlock = 3.0;
    // The tone runs on from the last block, so a spectrum over many blocks shows one clean line.
    const double phase0 = tonePhase;
    // Exactly three cycles per block, so the next block's start equals phase0 modulo 2π.
    tonePhase = std::fmod(phase0 + 2.0 * kPi * cyclesPerBlock, 2.0 * kPi);
    for (int i = 0; i < kSampleCount; ++i) {
        const double ph = phase0 + 2.0 * kPi * cyclesPerBlock * i / kSampleCount;
        const std::int16_t in = S16(amplitude * std::cos(ph) + sigma * rng.Gauss());
        // The low five bits carry the channel, so a sample file tells whose samples it holds; a
        // step of at most 31 counts is lost in the noise.
        le::PutS16(d, kInPhase + 2 * std::size_t(i), std::int16_t((in & ~31) | (channel & 31)));
        le::PutS16(d, kQuadrature + 2 * std::size_t(i), S16(amplitude * std::sin(ph) + sigma * rng.Gauss()));
    }
    // Channel in the low byte, the data/pilot selector in bits 8-9.
    le::PutU16(d, kChannelWord, WORD((channel & 0xFF) | ((dataPilot & 3) << 8)));
    le::PutU16(d, kSignalCode, WORD(signalCode));
    return p;
}

Payload BuildOpaque(int id, const SEpoch& e, CSimRandom& rng)
{
    Payload p = Sized(id);
    // Too short for the time tag: returned all zero.
    if (p.size() < 8)
        return p;
    BYTE* d = p.data();
    le::PutU16(d, 0, WORD(e.week));
    // Time of week in milliseconds, rounded: 12.3456 s gives 12346; bytes 6-7 stay zero.
    le::PutU32(d, 2, DWORD(std::lround(e.tow * 1000.0)));
    std::size_t off = 8;
    // Fills whole 8-byte entries only, cycling through the GPS channels; a tail shorter than 8
    // bytes stays zero.
    for (std::size_t i = 0; off + 8 <= p.size(); ++i, off += 8) {
        const STrack& t = e.gps[i % e.gps.size()];
        le::PutU8(d, off, t.idle ? 0 : BYTE(t.view.id));
        le::PutU8(d, off + 1, BYTE(i));
        le::PutU16(d, off + 2, t.idle ? 0 : AmplitudeOfDb(t.snrDb));
        le::PutS16(d, off + 4, t.idle ? 0 : S16(t.view.dopplerHz));
        le::PutU16(d, off + 6, WORD(rng.Below(65536)));
    }
    return p;
}

std::string NmeaSentence(const std::string& body)
{
    // The stream builder adds the framing and checksum; its bytes are copied into a string.
    const streambuilder::Bytes line = streambuilder::NmeaLine(body);
    return std::string(line.begin(), line.end());
}

std::string NmeaGga(const SEpoch& e)
{
    const SCalendarTime c = UtcCalendar(e);
    // Fix quality 2 with a fixed -20 m geoid separation: altitude is printed as height + 20, so
    // the two add back to the simulated height.
    return NmeaSentence(Format("GPGGA,%s,%s,%s,2,%02d,%.1f,%.2f,M,-20.0,M,3.0,0133", HhMmSs(c).c_str(),
                               LatText(e.latDeg).c_str(), LonText(e.lonDeg).c_str(), e.GpsUsed(), e.hdop,
                               e.heightM + 20.0));
}

std::string NmeaRmc(const SEpoch& e)
{
    const SCalendarTime c = UtcCalendar(e);
    // Date as ddmmyy from the UTC calendar; mode indicator D.
    return NmeaSentence(Format("GPRMC,%s,A,%s,%s,%.2f,%.1f,%02d%02d%02d,,,D", HhMmSs(c).c_str(),
                               LatText(e.latDeg).c_str(), LonText(e.lonDeg).c_str(), SpeedKnots(e), CourseDeg(e),
                               c.day, c.month, c.year % 100));
}

std::string NmeaVtg(const SEpoch& e)
{
    // Speed given twice, in knots and in km/h (m/s × 3.6).
    return NmeaSentence(Format("GPVTG,%.1f,T,,M,%.2f,N,%.2f,K,D", CourseDeg(e), SpeedKnots(e),
                               std::hypot(e.velNorth, e.velEast) * 3.6));
}

std::string NmeaGsa(const SEpoch& e)
{
    std::string body = "GPGSA,A,3";
    int n = 0;
    for (const STrack& t : e.gps) {
        // At most twelve used PRNs, in track order; the rest of the twelve fields are left empty.
        if (t.used && n < 12) {
            body += Format(",%02d", t.view.id);
            ++n;
        }
    }
    for (; n < 12; ++n)
        body += ",";
    // PDOP derived as the root sum of squares: HDOP 0.9 and VDOP 1.2 give 1.5.
    const double pdop = std::hypot(e.hdop, e.vdop);
    body += Format(",%.1f,%.1f,%.1f", pdop, e.hdop, e.vdop);
    return NmeaSentence(body);
}

std::vector<std::string> NmeaGsv(const SEpoch& e)
{
    std::vector<const STrack*> seen;
    for (const STrack& t : e.gps)
        if (!t.idle)
            seen.push_back(&t);
    // Four satellites per sentence, rounded up (9 satellites give 3 sentences); with none tracked,
    // one sentence still goes out with a count of 00.
    const int total = std::max(1, int((seen.size() + 3) / 4));
    std::vector<std::string> lines;
    for (int s = 0; s < total; ++s) {
        std::string body = Format("GPGSV,%d,%d,%02d", total, s + 1, int(seen.size()));
        for (std::size_t k = std::size_t(s) * 4; k < seen.size() && k < std::size_t(s) * 4 + 4; ++k) {
            const STrack& t = *seen[k];
            // Azimuth is wrapped below 360; the SNR field is the track's SNR plus 20.
            body += Format(",%02d,%02d,%03d,%02d", t.view.id, int(std::lround(t.view.elevationDeg)),
                           int(t.view.azimuthDeg) % 360, int(std::lround(t.snrDb + 20.0)));
        }
        lines.push_back(NmeaSentence(body));
    }
    return lines;
}

std::string NmeaHdt(const SEpoch& e) { return NmeaSentence(Format("HEHDT,%.1f,T", e.headingDeg)); }

std::string NmeaZda(const SEpoch& e)
{
    const SCalendarTime c = UtcCalendar(e);
    // Local zone hours and minutes are always 00.
    return NmeaSentence(Format("GPZDA,%s,%02d,%02d,%04d,00,00", HhMmSs(c).c_str(), c.day, c.month, c.year));
}

std::string RtcmLine(CSimRandom& rng)
{
    // RTCM 2 in its six-of-eight form: every byte printable, 0x40-0x7F, never CR or LF.
    std::string line = "fA";
    for (int i = 0; i < 40; ++i)
        line.push_back(char(0x40 + rng.Below(64)));
    return line + "\r\n";
}

std::string AwkwardDebugText(long long gpsSecond)
{
    // Cycles through the three texts, each held for 11 s.
    switch ((gpsSecond / 11) % 3) {
    // The doubled signs come out as literal text: "Load 87% %s %n 123" for second 1123.
    case 0: return Format("Load 87%% %%s %%n %lld", gpsSecond % 1000);
    case 1: return "Field\tafter a tab";
    default: {
        std::string text = Format("Long %lld ", gpsSecond % 1000);
        // Pads the short text with dots to exactly 1000 bytes.
        text.resize(1000, '.');
        return text;
    }
    }
}

std::string DebugLine(const SEpoch& e)
{
    // Every number 0-39 within 40 seconds (7 and 40 have no common factor).
    const int n = int((e.gpsSecond * 7) % kDebugLineNumbers);
    if (e.gpsSecond % 11 == 0)
        return Format("$RX,%d,", n) + AwkwardDebugText(e.gpsSecond) + "\r\n";
    std::string text;
    switch (n % 5) {
    case 0: {
        const auto tracked = std::count_if(e.gps.begin(), e.gps.end(), [](const STrack& t) { return !t.idle; });
        text = Format("Tracking GPS %d", int(tracked));
        break;
    }
    case 1: text = Format("AGC L1 %d L2 %d", 1200 + int(e.gpsSecond % 17), 1150 + int(e.gpsSecond % 13)); break;
    case 2: text = Format("Temp %.1f C", 41.0 + 0.5 * std::sin(double(e.gpsSecond) / 600.0)); break;
    case 3: text = Format("Sigma %.2f m", e.sigmaM); break;
    default: text = Format("Uptime %lld s", e.gpsSecond % 100000); break;
    }
    return Format("$RX,%d,%s\r\n", n, text.c_str());
}

// Without a status every field is the simulator's own.
std::string Diag1Line(const SEpoch& e, CSimRandom& rng) { return Diag1Line(e, rng, SDiagStatus{}); }

std::string Diag1Line(const SEpoch& e, CSimRandom& rng, const SDiagStatus& status)
{
    // The same draws whatever is given, so the other outputs stay as they were.
    const unsigned ber = rng.Below(4);
    const unsigned agc = 800 + rng.Below(40);
    const double dds = 21400.0 + rng.Gauss() * 2.0;
    const double doppler = -12.0 + rng.Gauss() * 0.5;
    const auto either = [](const std::string& given, const std::string& own) { return given.empty() ? own : given; };
    // The fixed fields in the middle are written as constants; only time, week and the drawn or
    // given values vary.
    return Format("$RD1,%.1f,%d,1545.9650,1200,%s,%u,%.1f,%.1f,%s,%s,1,0\r\n", e.tow, e.week,
                  either(status.ber, std::to_string(ber)).c_str(), agc, dds, doppler,
                  either(status.dsp, "0F").c_str(), either(status.arm, "1D").c_str());
}

std::string BeaconLine(CSimRandom& rng)
{
    // Signal strength, SNR, frequency (kHz) and bit rate of the beacon station.
    return NmeaSentence(Format("CRMSS,%u,%u,313.5,200", 60 + rng.Below(10), 18 + rng.Below(4)));
}

} // namespace receiver_sim
