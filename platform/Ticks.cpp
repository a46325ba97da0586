#include "platform/Ticks.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<bool> g_fake{false};
std::atomic<DWORD> g_fakeNow{0};
} // namespace

DWORD GetTickCount()
{
    if (g_fake.load(std::memory_order_acquire))
        return g_fakeNow.load(std::memory_order_acquire);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const std::uint64_t ms = std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms);
}

namespace platform {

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
