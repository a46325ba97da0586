#pragma once
// Waiting for another thread's or process's work: on its own, or through a test's hand-drained
// message pump.
#include "platform/TestPump.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Checks `done` until it holds; false when `patience` passes first (generous: CI may be slow, and
// only a hung test reaches it). The one short poll of the tests, for what tells no one it happened
// (a file, another process, a queue that took a write).
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::steady_clock::duration patience = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Drains `pump` until `done` holds.
inline bool PumpUntil(platform::CTestPump& pump, const std::function<bool()>& done,
                      std::chrono::seconds patience = std::chrono::seconds(60))
{
    return WaitUntil(
        [&] {
            pump.DrainAll();
            return done();
        },
        patience);
}

} // namespace testsupport
