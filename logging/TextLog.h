#pragma once
// The text data log: a tab-separated header naming the columns and one line per navigation epoch,
// built from the decoders' latest messages and the log settings.
#include "platform/Types.h"

#include <string>

class CLogFile;
struct SLogFileState;

// The interval gate: TRUE when `now` is far enough from `lastTick` (theLogInterval seconds less
// 150 ms, unsigned, so a tick wrap is harmless); then `lastTick` := now.
BOOL LogLineDue(DWORD now, DWORD& lastTick);

// The header line with its "\r\n", for the running settings.
std::string MakeLogHeader();
// One epoch line without its line end. `dateTimeText` is the time of the message that caused it
// ("MM/DD/YY  hh:mm:ss"). The error mode measures from theUserLocation once it is loaded.
std::string MakeLogLine(const std::string& dateTimeText);

// The daily check, a header when the column settings changed since the last one, then the line.
void WriteLogLine(CLogFile& file, SLogFileState& state, const std::string& dateTimeText);
