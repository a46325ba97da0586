#pragma once
// Another program's writer: a child process that takes a file (opens and locks it, say), tells
// whether it did, and keeps it until released or until the test process ends.
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class CHoldingChild {
public:
    CHoldingChild() = default;
    CHoldingChild(const CHoldingChild&) = delete;
    CHoldingChild& operator=(const CHoldingChild&) = delete;
    ~CHoldingChild() { Release(); }

    // True once the child ran `take` and it said it holds what it took.
    bool Start(const std::function<bool()>& take)
    {
        Release();
        int ready[2], hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(hold, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return false;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            char taken = take() ? 'y' : 'n';
            if (::write(ready[1], &taken, 1) == 1)
                while (::read(hold[0], &taken, 1) < 0 && errno == EINTR) {
                }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        char taken = 'n';
        ssize_t n = -1;
        do
            n = m_pid > 0 ? ::read(ready[0], &taken, 1) : -1;
        while (n < 0 && errno == EINTR);
        ::close(ready[0]);
        return n == 1 && taken == 'y';
    }
    // What it took goes with the child.
    void Release()
    {
        if (m_hold >= 0)
            ::close(m_hold);
        m_hold = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_hold = -1;
};

} // namespace testsupport
