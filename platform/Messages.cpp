#include "platform/Messages.h"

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
};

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
    return r.last;
}

void UnregisterWindow(HWND hwnd)
{
    Registry& r = registry();
    std::unique_lock guard(r.lock);
    r.targets.erase(hwnd);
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
    CMessageTarget* target = nullptr;
    {
        std::shared_lock guard(r.lock);
        auto it = r.targets.find(msg.hwnd);
        if (it == r.targets.end())
            return false;
        target = it->second;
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
