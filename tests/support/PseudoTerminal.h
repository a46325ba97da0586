#pragma once
// A pseudo-terminal standing in for a receiver's serial line. The slave's name is entered in the
// profile as a COM port; the slave stays open here too, so the line lives on between the port's
// closes and opens and its settings can be read back.
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

class CPseudoTerminal {
public:
    CPseudoTerminal() = default;
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;
    ~CPseudoTerminal() { Close(); }

    // A fresh pair whose slave is COM `com`; with `raw`, a line without echo or editing from the start.
    bool Open(int com, bool raw = false)
    {
        Close();
        termios rawSettings{};
        cfmakeraw(&rawSettings);
        char name[256] = {};
        if (openpty(&master, &slave, name, raw ? &rawSettings : nullptr, nullptr) != 0)
            return false;
        return theProfile().WriteString("ComPorts", "COM" + std::to_string(com), name);
    }
    // The receiver's end hangs up; the slave stays.
    void CloseMaster()
    {
        if (master >= 0)
            close(master);
        master = -1;
    }
    void Close()
    {
        m_behindMark.clear();
        CloseMaster();
        if (slave >= 0)
            close(slave);
        slave = -1;
    }

    // Writes all of it from the receiver's end; `whileFull` runs while a non-blocking line is full.
    void Write(const void* data, std::size_t n, const std::function<void()>& whileFull = nullptr)
    {
        const char* p = static_cast<const char*>(data);
        while (n > 0) {
            const ssize_t w = write(master, p, n);
            if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
                if (whileFull)
                    whileFull();
                continue;
            }
            ASSERT_GT(w, 0);
            p += w;
            n -= std::size_t(w);
        }
    }
    template <class Bytes>
    void Write(const Bytes& data)
    {
        Write(data.data(), data.size());
    }

    // What the port sent, as the receiver's end sees it: `n` bytes, or fewer when a hung test has
    // waited a minute.
    std::string Read(std::size_t n)
    {
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[4096];
            const ssize_t got = read(master, buf, std::min(sizeof buf, n - out.size()));
            if (got <= 0)
                break;
            out.append(buf, std::size_t(got));
        }
        return out;
    }

    // Everything written to the line before this call, as the receiver's end sees it. A mark written
    // here on the slave comes out behind what any earlier write put there, so reading up to it needs
    // no guess at how long the terminal layer takes; what follows the mark is kept for the next call.
    std::string ReadWritten()
    {
        static const std::string kMark = "\x02pelmora-test-mark\x03";
        std::string out;
        out.swap(m_behindMark);
        if (::write(slave, kMark.data(), kMark.size()) != ssize_t(kMark.size())) {
            ADD_FAILURE() << "the mark could not be written";
            return out;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::size_t at;
        while ((at = out.find(kMark)) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[4096];
            const ssize_t got = read(master, buf, sizeof buf);
            if (got <= 0)
                break;
            out.append(buf, std::size_t(got));
        }
        if (at == std::string::npos) {
            ADD_FAILURE() << "the mark did not come out of the line";
            return out;
        }
        m_behindMark = out.substr(at + kMark.size());
        out.resize(at);
        return out;
    }

    int master = -1;
    int slave = -1;

private:
    std::string m_behindMark;
};

} // namespace testsupport
