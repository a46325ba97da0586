#pragma once
// Waiting for another thread's work to reach a test's hand-drained message pump.
#include "platform/TestPump.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Drains `pump` until `done` holds; false when `patience` passes first (generous: CI may be slow).
inline bool PumpUntil(platform::CTestPump& pump, const std::function<bool()>& done,
                      std::chrono::seconds patience = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        pump.DrainAll();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace testsupport
