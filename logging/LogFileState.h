#pragma once
// The state of one log file: how it was started, whether it waits for its first automatic daily
// file, the UTC second of the last epoch (to notice midnight), the settings of the last text
// header, and the base name the user gave.
#include "platform/Types.h"

#include <cstdint>
#include <string>

class CLogFile;

// The column-defining log settings when the text header was last written, and message 100's
// residual-unit bit, which names three of the L1/L2P columns; -1 each for none.
struct SLogSettingsSnapshot {
    int fullLog = -1;
    int detailGLONASS = -1;
    int detailGPSL1CA = -1;
    int detailGPSL1L2P = -1;
    int detailGPSL2C = -1;
    int detailBeiDou = -1;
    int l2ResidualInMm = -1;

    // TRUE when any setting differs from its running value, or, while the L1/L2P group is logged,
    // the unit bit of the latest message 100 from the header's.
    BOOL Differs() const;
    void Reset();
    // Takes the six running settings and the unit bit.
    void Take();
};

struct SLogFileState {
    static constexpr int kTextKind = 0;   // theLogAutoLog, daily default ".LOG"
    static constexpr int kBinaryKind = 1; // theBinLogAutoLog, daily default ".BIN"
    static constexpr int kNoSecond = 86400;

    explicit SLogFileState(int logKind) : kind(logKind) {}

    // Opens the day's file when an automatic log is due one (its first epoch, or the first after UTC
    // midnight); returns whether `file` is open after the check. A daily file that does not open
    // leaves the log waiting, so the next epoch tries again; `failedName` tells which file.
    BOOL CheckDailyFile(CLogFile& file);
    // The base name with "-MM-DD-YY" of the latest navigation time before its extension.
    std::string MakeDailyFileName() const;
    // The same from a date text "MM/DD/YY  hh:mm:ss". The extension is looked for in the last path
    // component only; none (or a bare '.') gives ".LOG" or ".BIN" by kind.
    static std::string DailyFileName(const std::string& baseName, const std::string& dateText, int kind);
    // The kind's automatic daily-name setting.
    BOOL IsAutomatic() const;
    // A start: no epoch seen, a new header due.
    void Restart();

    int kind;
    BOOL pending = FALSE;
    int lastSecond = 0; // UTC second of day of the last epoch, kNoSecond for none
    SLogSettingsSnapshot snapshot;
    std::string baseName;

    // The UTC day (days since the GPS epoch) of the last epoch: a file per day, whichever way the
    // seconds of day moved (a GPS-UTC offset change can step them back within one day).
    std::int64_t lastDay = -1;
    // The daily file that failed to open, until one opens; the frame tells the user once.
    std::string failedName;
    int failedError = 0;
    BOOL failureReported = FALSE;
};
