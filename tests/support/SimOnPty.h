#pragma once
// The simulated receiver served on a pseudo-terminal from a thread of the test, noting every command
// it gets and when: what the views' end-to-end tests run the application against.
#include "tools/receiver_sim/SimReceiver.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

using Clock = std::chrono::steady_clock;

// The simulated receiver served on a pseudo-terminal from a thread.
class CSimOnPty {
public:
    struct SCommand {
        std::string text;
        Clock::time_point at;
    };

    explicit CSimOnPty(const receiver_sim::SSimConfig& config = {}) : m_sim(config) {}
    ~CSimOnPty()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_slave >= 0)
            close(m_slave);
        if (m_master >= 0)
            close(m_master);
    }

    bool Start()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        char name[256] = {};
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0 || ptsname_r(m_master, name, sizeof name))
            return false;
        m_path = name;
        m_slave = open(name, O_RDWR | O_NOCTTY);
        if (m_slave < 0)
            return false;
        termios tio{};
        if (tcgetattr(m_slave, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(m_slave, TCSANOW, &tio);
        }
        m_thread = std::thread([this] { Run(); });
        return true;
    }
    const std::string& Path() const { return m_path; }

    // As if typed at the receiver's other port.
    void Inject(const std::string& commands)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inject += commands;
    }
    std::vector<SCommand> Commands() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }
    // How often the receiver got exactly this command.
    int Count(const std::string& command) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int n = 0;
        for (const SCommand& c : m_commands)
            n += c.text == command;
        return n;
    }
    // When `command` first reached the receiver at or after `after`; time_point::max() when it did not.
    Clock::time_point CommandAt(const std::string& command, Clock::time_point after) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const SCommand& c : m_commands)
            if (c.text == command && c.at >= after)
                return c.at;
        return Clock::time_point::max();
    }
    // Every command so far, for a failure message.
    std::string Transcript() const
    {
        std::string all;
        for (const SCommand& c : Commands())
            all += c.text + " ";
        return all;
    }

private:
    void Run()
    {
        const Clock::time_point start = Clock::now();
        std::string pending, line;
        while (!m_stop) {
            pollfd p{m_master, short(POLLIN), 0};
            poll(&p, 1, 10);
            char buf[512];
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n > 0) {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (ssize_t i = 0; i < n; ++i) {
                    if (buf[i] == '\r' || buf[i] == '\n') {
                        if (!line.empty())
                            m_commands.push_back({line, Clock::now()});
                        line.clear();
                    } else {
                        line += buf[i];
                    }
                }
                m_sim.Receive(buf, std::size_t(n));
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_inject.empty()) {
                    m_sim.Receive(m_inject.data(), m_inject.size());
                    m_inject.clear();
                }
            }
            m_sim.AdvanceTo(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
            pending += m_sim.TakeOutput();
            if (pending.size() > 1 << 20)
                pending.clear();
            if (!pending.empty()) {
                const ssize_t w = write(m_master, pending.data(), pending.size());
                if (w > 0)
                    pending.erase(0, std::size_t(w));
            }
        }
    }

    receiver_sim::CSimReceiver m_sim;
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::string m_inject;
    std::vector<SCommand> m_commands;
};

} // namespace testsupport
