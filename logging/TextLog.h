#pragma once
// The text data log: a tab-separated header naming the columns and one line per navigation epoch,
// built from the decoders' latest messages and the log settings.
#include "platform/Types.h"

#include <string>

class CLogFile;
struct SLogFileState;

// The reference position of the error mode (the user location, passed in so that the log does not
// depend on where it is kept).
struct SLogReference {
    BOOL loaded = FALSE;
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    double metresPerDegLat = 0.0;
    double metresPerDegLon = 0.0;
};

// The interval gate: TRUE when `now` is far enough from `lastTick` (theLogInterval seconds less
// 150 ms, unsigned, so a tick wrap is harmless); then `lastTick` := now.
BOOL LogLineDue(DWORD now, DWORD& lastTick);

// The header line with its "\r\n", for the running settings.
std::string MakeLogHeader();
// One epoch line without its line end. `dateTimeText` is the time of the message that caused it
// ("MM/DD/YY  hh:mm:ss").
std::string MakeLogLine(const std::string& dateTimeText, const SLogReference& reference);

// The daily check, a header when the column settings changed since the last one, then the line.
void WriteLogLine(CLogFile& file, SLogFileState& state, const std::string& dateTimeText,
                  const SLogReference& reference);
