#include "logging/LogFileState.h"

#include "logging/LogFile.h"

// The automatic daily files and the header snapshot come with the logs. Until then a waiting log
// keeps waiting, and the snapshot always asks for a new header.

BOOL SLogSettingsSnapshot::Differs() const { return TRUE; }

void SLogSettingsSnapshot::Reset() { *this = SLogSettingsSnapshot{}; }

BOOL SLogFileState::CheckDailyFile(CLogFile& file) { return file.IsOpen(); }

std::string SLogFileState::MakeDailyFileName() const { return std::string(); }
