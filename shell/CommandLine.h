#pragma once
// The program's command line: "-COM:p", "-LOG:fn", "-LOGB:fn", "-AD", "-LI:sec", "-LE", "-LA", "-LF"
// (the last three also with a trailing "-"), "-NA".
#include "platform/Types.h"

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CCommandLineInfo_N {
public:
    // The port starts from the profile's "CommSettings" "Port" (default 2), the log fields from the
    // running log settings.
    CCommandLineInfo_N();

    // One argument; `flag` when it began with '-' or '/', which is then already removed.
    void ParseParam(const char* param, BOOL flag, BOOL last);

    int m_port;
    std::string m_logName;
    std::string m_binLogName;
    BOOL m_logErrors;
    BOOL m_fullLog;
    int m_interval;
    BOOL m_textAutoLog;
    BOOL m_binAutoLog;
    BOOL m_appendDate = FALSE;
    BOOL m_portGiven = FALSE;
    // Arguments refused, as texts for the user: a port or log interval that is no number or out of
    // range (the field keeps its value). Each begins with the value the arguments read so far leave,
    // so after the whole line the one the program uses: a status pane cuts the end.
    std::vector<std::string> m_refusals;

private:
    struct SRefused {
        std::string param;
        bool port;
        int valueThen; // the field's value when it was refused
    };
    void WriteRefusals();
    std::vector<SRefused> m_refused;
};

// Runs ParseParam over argv[1..argc-1] as the platform's parser did.
void ParseCommandLine(int argc, const char* const* argv, CCommandLineInfo_N& info);

// Inserts "_%b%d_%H-%M" of the local time before the extension of the file name (its last '.',
// looked for in the last path component only).
std::string AppendDateToFileName(const std::string& name);
std::string AppendDateToFileName(const std::string& name, const std::tm& localTime);

// The About box's text of the options.
extern const char* const kCommandLineHelpText;
