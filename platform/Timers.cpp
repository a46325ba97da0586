/*
 * SetTimer and KillTimer forward to whichever CTimerService was installed through SetTimerService.
 * CTestTimers installs itself for its lifetime and only records running timers in a map keyed by
 * window and id; nothing fires until a test calls Fire.
 */
#include "platform/Timers.h"

#include "platform/Messages.h"

namespace {
CTimerService* g_service = nullptr; // UI thread only
} // namespace

namespace platform {

CTimerService* SetTimerService(CTimerService* service)
{
    CTimerService* old = g_service;
    g_service = service;
    return old;
}

CTestTimers::CTestTimers() : m_previous(SetTimerService(this)) {}

CTestTimers::~CTestTimers() { SetTimerService(m_previous); }

std::uintptr_t CTestTimers::Start(HWND hwnd, std::uintptr_t id, UINT elapseMs)
{
    // Starting a running pair again just replaces its interval.
    m_running[{hwnd, id}] = elapseMs;
    return id;
}

BOOL CTestTimers::Stop(HWND hwnd, std::uintptr_t id) { return m_running.erase({hwnd, id}) ? TRUE : FALSE; }

UINT CTestTimers::Interval(HWND hwnd, std::uintptr_t id) const
{
    auto it = m_running.find({hwnd, id});
    return it == m_running.end() ? 0 : it->second;
}

bool CTestTimers::Fire(HWND hwnd, std::uintptr_t id)
{
    if (!IsRunning(hwnd, id))
        return false;
    // Firing delivers WM_TIMER with the id in wParam and leaves the timer running.
    return DeliverMessage(MSG{hwnd, WM_TIMER, id, 0});
}

} // namespace platform

std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs)
{
    // Returns 0 when no service is installed, for a null window, for id 0, or for a window that is
    // no longer registered.
    if (g_service == nullptr || hwnd == 0 || id == 0 || !platform::IsWindowAlive(hwnd))
        return 0;
    return g_service->Start(hwnd, id, elapseMs);
}

BOOL KillTimer(HWND hwnd, std::uintptr_t id)
{
    if (g_service == nullptr)
        return FALSE;
    return g_service->Stop(hwnd, id);
}
