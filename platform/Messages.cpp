#include "platform/Messages.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace {

struct Registry {
    // Port threads post while the UI thread registers and delivers. One lock guards the windows and
    // the pump, so a post takes it once; it is held across Enqueue so that a pump being replaced is
    // never in use.
    std::shared_mutex lock;
    std::unordered_map<HWND, CMessageTarget*> targets;
    HWND last = 0;
    CMessagePump* pump = nullptr;
    // Counts the changes of `targets`, so that a deliverer can tell its remembered look-ups still hold.
    std::atomic<std::uint64_t> generation{0};
};

// The delivering thread's last look-ups, by handle: valid while the registry's generation is the
// one they were made in.
struct SKnownTarget {
    std::uint64_t generation = ~std::uint64_t(0);
    HWND hwnd = 0;
    CMessageTarget* target = nullptr;
};
constexpr std::size_t kKnownTargets = 8;
thread_local SKnownTarget t_known[kKnownTargets];

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

namespace platform {

HWND RegisterWindow(CMessageTarget* target)
{
    Registry& r = registry();
    std::unique_lock guard(r.lock);
    do {
        ++r.last; // unsigned: wraps, then skips 0 and live handles
    } while (r.last == 0 || r.targets.count(r.last) != 0);
    r.targets[r.last] = target;
    r.generation.fetch_add(1, std::memory_order_release);
    return r.last;
}

void UnregisterWindow(HWND hwnd)
{
    Registry& r = registry();
    std::unique_lock guard(r.lock);
    r.targets.erase(hwnd);
    r.generation.fetch_add(1, std::memory_order_release);
}

bool IsWindowAlive(HWND hwnd)
{
    Registry& r = registry();
    std::shared_lock guard(r.lock);
    return hwnd != 0 && r.targets.count(hwnd) != 0;
}

CMessagePump* SetMessagePump(CMessagePump* pump)
{
    Registry& r = registry();
    std::unique_lock guard(r.lock);
    CMessagePump* old = r.pump;
    r.pump = pump;
    return old;
}

bool DeliverMessage(const MSG& msg)
{
    Registry& r = registry();
    // A handle looked up before is taken as it was while no window came or went since: the lock
    // and the look-up are then spared for every message to it.
    SKnownTarget& known = t_known[std::size_t(msg.hwnd) % kKnownTargets];
    CMessageTarget* target = nullptr;
    if (msg.hwnd != 0 && known.hwnd == msg.hwnd &&
        known.generation == r.generation.load(std::memory_order_acquire)) {
        target = known.target;
    } else {
        std::shared_lock guard(r.lock);
        auto it = r.targets.find(msg.hwnd);
        if (it == r.targets.end())
            return false;
        target = it->second;
        known = SKnownTarget{r.generation.load(std::memory_order_relaxed), msg.hwnd, target};
    }
    // Delivery happens on the UI thread, where windows are also destroyed, so the target found
    // above cannot go away while it runs; the lock is not held so that it may open or close windows.
    target->OnWindowMessage(msg.message, msg.wParam, msg.lParam);
    return true;
}

} // namespace platform

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == 0)
        return FALSE;
    Registry& r = registry();
    std::shared_lock guard(r.lock);
    if (r.pump == nullptr || r.targets.find(hwnd) == r.targets.end())
        return FALSE;
    r.pump->Enqueue(MSG{hwnd, message, wParam, lParam});
    return TRUE;
}
