/*
 * Turns raw channel records of the tracking messages into display values: dB or ratio signal
 * strength, four-letter lock text, a status letter and metre values. The CChanRecordRef methods
 * and the message 100 and 59 functions view a record through its layout type. They return a
 * neutral value when its PRN or SV is 0, and otherwise pass fields to the shared converters.
 */
#include "decode/ChanRecord.h"

#include "decode/MsgLayouts.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kNoLock = "    "; // an absent channel

// Indexed by the low four bits, so every byte lands on one of the 16 entries.
constexpr double kUraTable[16] = {2,  2.8, 4,   5.7, 8,    11.3, 16,   32,
                                  64, 128, 256, 512, 1024, 2048, 4096, 9999};

// Tests run in order, so a satellite meeting both U and A shows U.
char GpsStatus(const SGpsChanRecord& r)
{
    if ((r.State1() & 3) == 2 && r.Flag1() != 0)
        return 'U';
    if ((r.State2() & 3) == 2 && r.Flag2() != 0)
        return 'A';
    if (r.Elevation() < 0)
        return 'E';
    return ' ';
}

// y = (amplitude << 12) / 70400, the L2 scale.
double L2Ratio(WORD amplitude) { return double(std::int64_t(amplitude) << 12) / 70400.0; }

} // namespace

double AmplitudeToDb(WORD amplitude)
{
    // Amplitude 100 gives x = 409600; divided by 80000 that is 5.12, about 7.09 dB. Amplitudes 0
    // and 1 give x below 8000 and read as 0 dB.
    const std::int64_t x = std::int64_t(amplitude) << 12;
    if (x < 8000)
        return 0.0;
    if (x > 8000 && x < 800000000)
        return 10.0 * std::log10(double(x) / 80000.0);
    return 40.0;
}

double AmplitudeToRatio(WORD amplitude) { return double(std::int64_t(amplitude) << 12) / 80000.0; }

std::string LockLetters(BYTE f)
{
    std::string s(4, ' ');
    // For f = 0x43, bit 0 gives C and bits 1 and 6 together give X, so the text is "CX  ". N shows
    // only when bit 0 is clear.
    s[0] = (f & 0x01) ? 'C' : (f & 0x80) ? 'N' : ' ';
    s[1] = ((f & 0x02) && (f & 0x40)) ? 'X' : (f & 0x02) ? 'C' : (f & 0x40) ? 'P' : ' ';
    s[2] = (f & 0x04) ? 'B' : ' ';
    s[3] = (f & 0x08) ? 'F' : ' ';
    return s;
}

std::string LockLettersL2(BYTE f)
{
    std::string s = LockLetters(f);
    // Position 0 drops the N case: 0x80 gives four blanks here.
    s[0] = (f & 0x01) ? 'C' : ' ';
    return s;
}

double UraMetres(BYTE index) { return kUraTable[index & 0x0F]; }

char GnssStatusLetter(BYTE f, int elevation)
{
    // Priority: U, then A (bit 4 set, bit 5 clear), then T, then E.
    if ((f & 3) == 2 && !(f & 0x04))
        return 'U';
    if ((f & 0x10) && !(f & 0x20))
        return 'A';
    if ((f & 3) == 1)
        return 'T';
    if (elevation < 0)
        return 'E';
    return ' ';
}

// ---- GPS L1 / SBAS --------------------------------------------------------------------------------

double CChanRecordRef::GetSnrDb() const
{
    const SGpsChanRecord r(m_record);
    return r.Prn() != 0 ? AmplitudeToDb(r.Amplitude()) : 0.0;
}

double CChanRecordRef::GetSnrRatio() const
{
    const SGpsChanRecord r(m_record);
    return r.Prn() != 0 ? AmplitudeToRatio(r.Amplitude()) : 0.0;
}

std::string CChanRecordRef::GetLockText() const
{
    const SGpsChanRecord r(m_record);
    return r.Prn() != 0 ? LockLetters(r.LockFlags()) : kNoLock;
}

BYTE CChanRecordRef::GetLockFlags() const
{
    const SGpsChanRecord r(m_record);
    return r.Prn() != 0 ? r.LockFlags() : 0;
}

char CChanRecordRef::GetStatusLetter() const
{
    const SGpsChanRecord r(m_record);
    return r.Prn() != 0 ? GpsStatus(r) : ' ';
}

double CChanRecordRef::GetUraMetres() const
{
    const SGpsChanRecord r(m_record);
    // URA is reported only when State1's low bits are 2.
    if (r.Prn() == 0 || (r.State1() & 3) != 2)
        return 0.0;
    return UraMetres(r.UraIndex());
}

double CChanRecordRef::GetResidualMetres() const
{
    const SGpsChanRecord r(m_record);
    if (r.Prn() == 0)
        return 0.0;
    // A field of 250 reads 0.25 m with m_value set and 25 m without.
    return m_value ? r.RangeResidual() * 0.001 : r.RangeResidual() * 0.1;
}

// ---- GLONASS, Galileo, BeiDou ---------------------------------------------------------------------

double CChanRecordRef::GetGnssSnrDbL1() const
{
    const SGloChanRecord r(m_record);
    return r.Sv() != 0 ? AmplitudeToDb(r.Amplitude1()) : 0.0;
}

double CChanRecordRef::GetGnssSnrDbL2() const
{
    const SGloChanRecord r(m_record);
    return r.Sv() != 0 ? AmplitudeToDb(r.Amplitude2()) : 0.0;
}

std::string CChanRecordRef::GetGnssLockTextL1() const
{
    const SGloChanRecord r(m_record);
    return r.Sv() != 0 ? LockLetters(r.LockFlags1()) : kNoLock;
}

std::string CChanRecordRef::GetGnssLockTextL2() const
{
    const SGloChanRecord r(m_record);
    return r.Sv() != 0 ? LockLetters(r.LockFlags2()) : kNoLock;
}

char CChanRecordRef::GetGnssStatusLetter() const
{
    const SGloChanRecord r(m_record);
    return r.Sv() != 0 ? GnssStatusLetter(r.TrackFlags(), r.Elevation()) : ' ';
}

char CChanRecordRef::GetBeiDouStatusLetter() const
{
    const SBeiDouChanRecord r(m_record);
    return r.Sv() != 0 ? GnssStatusLetter(r.TrackFlags(), r.Elevation()) : ' ';
}

// ---- Messages 100 and 59 ---------------------------------------------------------------------------

double Msg100SnrDbL1P(const BYTE* data, int channel)
{
    // Distinct sentinels: -60 outside channels 0-11, -66.6 idle, -6.6 zero amplitude.
    if (channel < 0 || channel > 11)
        return -60.0;
    const SL2ChanRecord r = layout::msg100::Chan(data, channel);
    if (r.Prn() == 0)
        return -66.6;
    // L2Ratio divides by 70400: amplitude 100 gives 5.82, about 7.65 dB.
    const double y = L2Ratio(r.L1PAmplitude());
    if (y == 0.0)
        return -6.6;
    return 10.0 * std::log10(y);
}

double Msg100SnrDbL2(const BYTE* data, int channel)
{
    const SL2ChanRecord r = layout::msg100::Chan(data, channel);
    if (r.Prn() == 0)
        return 0.0;
    const double y = L2Ratio(r.L2Amplitude());
    // Amplitude 1 gives 4096 / 70400 = 0.058, so it reads 0 dB.
    if (y < 0.1)
        return 0.0;
    return 10.0 * std::log10(y);
}

std::string Msg100LockTextL1P(const BYTE* data, int channel)
{
    const SL2ChanRecord r = layout::msg100::Chan(data, channel);
    return r.Prn() != 0 ? LockLettersL2(r.L1PLockFlags()) : kNoLock;
}

std::string Msg100LockTextL2(const BYTE* data, int channel)
{
    const SL2ChanRecord r = layout::msg100::Chan(data, channel);
    return r.Prn() != 0 ? LockLettersL2(r.L2LockFlags()) : kNoLock;
}

double Msg100C1L1(const BYTE* data, int channel)
{
    const SL2ChanRecord r = layout::msg100::Chan(data, channel);
    if (r.Prn() == 0)
        return 0.0;
    // The message's residual-unit bit switches from hundredths to thousandths of a metre.
    return layout::msg100::IsResidualInMm(data) ? r.C1L1() * 0.001 : r.C1L1() * 0.01;
}

double Msg59SnrDb(const BYTE* data, int channel)
{
    const SL2CChanRecord r = layout::msg59::Chan(data, channel);
    return r.Prn() != 0 ? AmplitudeToDb(r.Amplitude()) : 0.0;
}

std::string Msg59LockText(const BYTE* data, int channel)
{
    const SL2CChanRecord r = layout::msg59::Chan(data, channel);
    return r.Prn() != 0 ? LockLettersL2(r.LockFlags()) : kNoLock;
}
