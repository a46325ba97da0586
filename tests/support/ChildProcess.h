#pragma once
// A program started by a test (the simulated receiver, pelmora itself), with its standard output on
// a pipe; stopped and reaped when the test ends.
#include "tests/support/PumpUntil.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class CChildProcess {
public:
    // Generous: the CI machine may be slow and busy; nothing here measures time.
    static constexpr std::chrono::seconds kPatience{60};

    CChildProcess() = default;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;
    ~CChildProcess() { Stop(); }

    // The next Start begins the program with these signals blocked: one sent at once stays pending
    // until the program unblocks it, so "right after exec" does not race the dynamic loader.
    void BlockAtStart(std::vector<int> signals) { m_blockAtStart = std::move(signals); }

    // Starts `path` with `args` and extra environment entries ("NAME=value", replacing inherited
    // ones); with `firstLine`, waits for the first line of its standard output.
    bool Start(const char* path, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
               std::string* firstLine = nullptr)
    {
        int out[2];
        if (pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv = {const_cast<char*>(path)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> envStrings = env;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool overridden = false;
            for (const std::string& mine : env)
                overridden = overridden || mine.rfind(name, 0) == 0;
            if (!overridden)
                envStrings.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& s : envStrings)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        if (!m_blockAtStart.empty()) {
            sigset_t blocked;
            sigemptyset(&blocked);
            for (int sig : m_blockAtStart)
                sigaddset(&blocked, sig);
            posix_spawnattr_setsigmask(&attr, &blocked);
            posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
        }
        const int rc = posix_spawn(&m_pid, path, &actions, &attr, argv.data(), envp.data());
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (rc != 0) {
            close(out[0]);
            m_pid = 0;
            return false;
        }
        m_stdout = out[0];
        if (!firstLine)
            return true;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        std::string line;
        while (line.empty() || line.back() != '\n') {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd p{m_stdout, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char c;
            if (read(m_stdout, &c, 1) != 1)
                return false;
            line += c;
        }
        line.pop_back();
        *firstLine = line;
        return true;
    }

    bool Running()
    {
        if (m_pid == 0)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = status;
            m_pid = 0;
            return false;
        }
        return true;
    }

    // Waits for the end; the wait status, or -1 when it did not end in time.
    int WaitStatus()
    {
        testsupport::WaitUntil([this] { return !Running(); }, kPatience);
        return m_pid == 0 ? m_status : -1;
    }

    // Waits for the program to end by itself; its exit code, or -1.
    int WaitExit()
    {
        const int status = WaitStatus();
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Sends `sig` and waits for the end; the wait status, or -1 when it did not end in time.
    int Signal(int sig)
    {
        if (m_pid == 0)
            return m_status;
        kill(m_pid, sig);
        return WaitStatus();
    }

    void Stop()
    {
        if (m_pid != 0 && Signal(SIGTERM) == -1) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
        if (m_stdout >= 0)
            close(m_stdout);
        m_stdout = -1;
    }

private:
    std::vector<int> m_blockAtStart;
    pid_t m_pid = 0;
    int m_stdout = -1;
    int m_status = -1;
};
