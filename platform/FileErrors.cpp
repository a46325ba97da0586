/*
 * Turns a code from file_error, or else an errno value, into the reason shown to the user.
 */
#include "platform/FileErrors.h"

#include <cstring>

std::string FileErrorText(int error)
{
    switch (error) {
    case file_error::kNoPipeReader:
        return "No program reads the pipe";
    case file_error::kPipeNotRead:
        // kPipeBacklog is 4 << 20, so the text says "4 MiB".
        return "The program reading it fell " + std::to_string(file_error::kPipeBacklog >> 20) +
               " MiB behind; that and all after it were not written";
    case file_error::kTakenByLog:
        return "Another log of this program writes it";
    case file_error::kTakenByProgram:
        return "Another program writes it";
    case file_error::kSettingsFile:
        return "It is the program's settings file";
    default:
        return std::strerror(error);
    }
}
