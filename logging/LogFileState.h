#pragma once
// The state of one log file: how it was started, whether it waits for its first automatic daily
// file, the UTC second of the last epoch (to notice midnight), the settings of the last text
// header, and the base name the user gave.
#include "platform/Types.h"

#include <string>

class CLogFile;

// The column-defining log settings when the text header was last written; -1 each for none.
struct SLogSettingsSnapshot {
    int fullLog = -1;
    int detailGLONASS = -1;
    int detailGPSL1CA = -1;
    int detailGPSL1L2P = -1;
    int detailGPSL2C = -1;
    int detailBeiDou = -1;

    // TRUE when any value differs from its running setting.
    BOOL Differs() const;
    void Reset();
};

struct SLogFileState {
    static constexpr int kTextKind = 0;   // theLogAutoLog, daily default ".LOG"
    static constexpr int kBinaryKind = 1; // theBinLogAutoLog, daily default ".BIN"
    static constexpr int kNoSecond = 86400;

    explicit SLogFileState(int logKind) : kind(logKind) {}

    // Opens the day's file when an automatic log is due one; returns whether `file` is open after
    // the check.
    BOOL CheckDailyFile(CLogFile& file);
    // The base name with "-MM-DD-YY" of UtcDateText before its extension.
    std::string MakeDailyFileName() const;

    int kind;
    BOOL pending = FALSE;
    int lastSecond = 0; // UTC second of day of the last epoch, kNoSecond for none
    SLogSettingsSnapshot snapshot;
    std::string baseName;
};
