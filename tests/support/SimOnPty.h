#pragma once
// The simulated receiver served on a pseudo-terminal from a thread of the test, noting every command
// it gets in order: what the views' end-to-end tests run the application against. The test marks
// each timer call of the application in the same stream as the application's commands, so each
// command is known by the timer call it was written in, however late the thread reads it.
#include "tools/receiver_sim/SimReceiver.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The simulated receiver served on a pseudo-terminal from a thread.
class CSimOnPty {
public:
    struct SCommand {
        std::string text;
        // The timer calls marked before it: written during call `call` or after it before the next
        // (0: before the first).
        size_t call;
    };
    static constexpr size_t npos = size_t(-1);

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

    // Written where the application writes its commands, from the same thread, as a timer call
    // begins. The marks are the test's own bytes (the commands are text): the receiver never gets them.
    void MarkCall()
    {
        const char mark = kCallMark;
        (void)!write(m_slave, &mark, 1);
    }
    // The marks read so far: everything written before the last of them has been taken in.
    size_t Marks() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_marks;
    }
    // Waits until every byte written to the receiver before this call has been taken in (from the
    // thread that writes the commands); false when that takes `limitMs`.
    bool Sync(int limitMs = 60000)
    {
        unsigned ticket = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ticket = ++m_syncsWritten;
        }
        // Written unlocked: a full terminal waits for the thread, which takes the lock to read.
        const char mark = kSyncMark;
        if (write(m_slave, &mark, 1) != 1)
            return false;
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_synced.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return m_syncsRead >= ticket; });
    }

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
    // Where `command` first reached the receiver at or after position `from` of Commands(); npos when
    // it did not.
    size_t Find(const std::string& command, size_t from = 0) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = from; i < m_commands.size(); ++i)
            if (m_commands[i].text == command)
                return i;
        return npos;
    }
    // The timer call of each time the receiver got exactly this command.
    std::vector<size_t> CallsOf(const std::string& command) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<size_t> calls;
        for (const SCommand& c : m_commands)
            if (c.text == command)
                calls.push_back(c.call);
        return calls;
    }
    // Every command so far with its timer call, for a failure message.
    std::string Transcript() const
    {
        std::string all;
        for (const SCommand& c : Commands())
            all += c.text + "#" + std::to_string(c.call) + " ";
        return all;
    }

private:
    static constexpr char kCallMark = '\x01';
    static constexpr char kSyncMark = '\x02';

    void Run()
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        std::string pending, line, taken;
        while (!m_stop) {
            pollfd p{m_master, short(POLLIN), 0};
            poll(&p, 1, 10);
            char buf[512];
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n > 0) {
                bool synced = false;
                taken.clear();
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    for (ssize_t i = 0; i < n; ++i) {
                        if (buf[i] == kCallMark) {
                            ++m_marks;
                        } else if (buf[i] == kSyncMark) {
                            ++m_syncsRead;
                            synced = true;
                        } else {
                            taken += buf[i];
                            if (buf[i] == '\r' || buf[i] == '\n') {
                                if (!line.empty())
                                    m_commands.push_back({line, m_marks});
                                line.clear();
                            } else {
                                line += buf[i];
                            }
                        }
                    }
                }
                if (!taken.empty())
                    m_sim.Receive(taken.data(), taken.size());
                if (synced)
                    m_synced.notify_all();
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
    size_t m_marks = 0;
    unsigned m_syncsWritten = 0;
    unsigned m_syncsRead = 0;
    std::condition_variable m_synced;
};

} // namespace testsupport
