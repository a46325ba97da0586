/*
 * Answers GetTickCount from CLOCK_MONOTONIC in milliseconds. While a CFakeClock is alive it
 * answers from one process-wide value instead, and while a CTickHold is alive on a thread it
 * answers that thread a single frozen reading.
 */
#include "platform/Ticks.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<bool> g_fake{false};
std::atomic<DWORD> g_fakeNow{0};

thread_local int t_holds = 0;     // CTickHold objects alive on this thread
thread_local bool t_held = false; // t_heldNow was read under them
thread_local DWORD t_heldNow = 0;

DWORD ReadClock()
{
    if (g_fake.load(std::memory_order_acquire))
        return g_fakeNow.load(std::memory_order_acquire);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // For example, 5 s and 2,500,000 ns give 5002 ms; the cast keeps only the low 32 bits, which
    // wrap about every 49.7 days.
    const std::uint64_t ms = std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

} // namespace

DWORD GetTickCount()
{
    if (t_holds == 0)
        return ReadClock();
    // Only the first call under the holds reads the clock; later calls get that same value.
    if (!t_held) {
        t_heldNow = ReadClock();
        t_held = true;
    }
    return t_heldNow;
}

namespace platform {

CTickHold::CTickHold() { ++t_holds; }

CTickHold::~CTickHold()
{
    // Only the outermost hold clears the reading, so the next hold reads the clock afresh.
    if (--t_holds == 0)
        t_held = false;
}

CFakeClock::CFakeClock(DWORD start)
{
    g_fakeNow.store(start, std::memory_order_release);
    g_fake.store(true, std::memory_order_release);
}

CFakeClock::~CFakeClock() { g_fake.store(false, std::memory_order_release); }

void CFakeClock::Advance(DWORD ms) { g_fakeNow.fetch_add(ms, std::memory_order_acq_rel); }

void CFakeClock::Set(DWORD now) { g_fakeNow.store(now, std::memory_order_release); }

DWORD CFakeClock::Now() const { return g_fakeNow.load(std::memory_order_acquire); }

} // namespace platform
