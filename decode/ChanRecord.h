#pragma once
// Signal-to-noise ratios, lock letters, status letters, URA and residuals of the channel records:
// the one place where raw record bytes become the numbers and letters the tables, the receiver test
// and the text log show. Lock texts are four characters.
#include "platform/Types.h"

#include <string>

// Amplitude to dB: x = amplitude << 12; below 8000 gives 0 dB, below 8e8 gives 10 log10(x / 80000),
// anything else 40 dB.
double AmplitudeToDb(WORD amplitude);
// (amplitude << 12) / 80000, linear.
double AmplitudeToRatio(WORD amplitude);
// Four lock letters of a lock-flag byte (first letter 'C', 'N' or blank).
std::string LockLetters(BYTE flags);
// The L2 / L2C variant: first letter 'C' or blank.
std::string LockLettersL2(BYTE flags);
// URA in metres of a URA index (only its low four bits count).
double UraMetres(BYTE index);
// Status letter of a GLONASS, Galileo or BeiDou tracking-flag byte and elevation: 'U', 'A', 'T', 'E'
// or a blank.
char GnssStatusLetter(BYTE trackFlags, int elevation);

// A reference to one channel record inside a decoder's data buffer (not owned, so it sees each new
// message in place) and an int: the residual-unit flag for GPS L1 records (TRUE = millimetres), the
// row for other users. A null record reads as an absent channel.
class CChanRecordRef {
public:
    CChanRecordRef() = default;
    CChanRecordRef(const BYTE* record, int value) : m_record(record), m_value(value) {}

    void Set(const BYTE* record, int value)
    {
        m_record = record;
        m_value = value;
    }
    void SetRecord(const BYTE* record) { m_record = record; }
    void SetValue(int value) { m_value = value; }
    const BYTE* GetRecord() const { return m_record; }
    int GetValue() const { return m_value; }
    bool IsNull() const { return m_record == nullptr; }

    // GPS L1 / SBAS records (SGpsChanRecord): absent when the PRN byte is 0.
    double GetSnrDb() const;
    double GetSnrRatio() const;
    std::string GetLockText() const;
    BYTE GetLockFlags() const;
    char GetStatusLetter() const;
    double GetUraMetres() const;
    double GetResidualMetres() const; // 0.001 x residual when the int is TRUE, else 0.1 x residual

    // GLONASS, Galileo (SGloChanRecord, SGalChanRecord) and BeiDou (SBeiDouChanRecord, L1 forms
    // only): absent when the SV byte is 0.
    double GetGnssSnrDbL1() const;
    double GetGnssSnrDbL2() const;
    std::string GetGnssLockTextL1() const;
    std::string GetGnssLockTextL2() const;
    char GetGnssStatusLetter() const;
    char GetBeiDouStatusLetter() const;

private:
    const BYTE* m_record = nullptr;
    int m_value = 0;
};

// Index-based accessors of messages 100 and 59 over a decoder's data buffer (the whole frame);
// `channel` is the record index 0-11. A null buffer reads as an absent channel.
double Msg100SnrDbL1P(const BYTE* data, int channel);       // -60 beyond 11, -66.6 absent, -6.6 zero
double Msg100SnrDbL2(const BYTE* data, int channel);        // 0 out of range, absent or below 0.1
std::string Msg100LockTextL1P(const BYTE* data, int channel);
std::string Msg100LockTextL2(const BYTE* data, int channel);
// C1-L1 (0.01 x field +8), or the L2 position residual (0.001 x field +8) with the message's bit 4.
double Msg100C1L1(const BYTE* data, int channel);
double Msg59SnrDb(const BYTE* data, int channel);
std::string Msg59LockText(const BYTE* data, int channel);
