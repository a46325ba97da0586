#pragma once
// Why a file the user named was not written, beyond what errno can say. The codes lie above every
// errno value, so one int carries either; FileErrorText tells both in words a user understands.
#include <string>

namespace file_error {
constexpr int kNoPipeReader = 0x10001;     // a named pipe that no program has open for reading
constexpr int kPipeNotRead = 0x10002;      // the program reading a pipe (or device) stopped taking data
constexpr int kTakenByLog = 0x10003;       // another writer of this program holds the file
constexpr int kTakenByProgram = 0x10004;   // another program holds its lock on the file
constexpr int kSettingsFile = 0x10005;     // the program's own settings file
// What a pipe's reader may fall behind by before its writer stops.
constexpr unsigned kPipeBacklog = 4u << 20;
} // namespace file_error

// The reason, capitalised as strerror's and without a full stop: strerror for an errno value.
std::string FileErrorText(int error);
