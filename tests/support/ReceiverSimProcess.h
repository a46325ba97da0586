#pragma once
// The simulated receiver on its own pseudo-terminal, entered in a profile as COM `com`.
#include "ChildProcess.h"

#include <string>
#include <vector>

class CReceiverSimProcess : public CChildProcess {
public:
    // `program` is the simulator's path; it prints the terminal's path once the profile holds it.
    CReceiverSimProcess(const char* program, const std::string& profile, int com,
                        const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args = {"--profile", profile, "--com", std::to_string(com)};
        args.insert(args.end(), extra.begin(), extra.end());
        m_started = Start(program, args, {}, &m_path);
    }

    bool Started() const { return m_started && !m_path.empty(); }
    const std::string& TerminalPath() const { return m_path; }

private:
    bool m_started = false;
    std::string m_path;
};
