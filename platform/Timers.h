#pragma once
// Window timers: SetTimer on a window handle brings WM_TIMER with the timer's id to that window on
// the UI thread until KillTimer. A service behind it does the waiting (Qt in the program, by hand in
// tests).
#include "platform/Types.h"

#include <map>
#include <utility>

class CTimerService {
public:
    virtual ~CTimerService() = default;
    // Returns id, or 0 when the timer could not be made.
    virtual std::uintptr_t Start(HWND hwnd, std::uintptr_t id, UINT elapseMs) = 0;
    virtual BOOL Stop(HWND hwnd, std::uintptr_t id) = 0;
};

namespace platform {
// Returns the previous service; nullptr makes SetTimer fail.
CTimerService* SetTimerService(CTimerService* service);

// A service that fires only when a test says so.
class CTestTimers : public CTimerService {
public:
    CTestTimers();
    ~CTestTimers() override;
    CTestTimers(const CTestTimers&) = delete;
    CTestTimers& operator=(const CTestTimers&) = delete;

    std::uintptr_t Start(HWND hwnd, std::uintptr_t id, UINT elapseMs) override;
    BOOL Stop(HWND hwnd, std::uintptr_t id) override;

    bool IsRunning(HWND hwnd, std::uintptr_t id) const { return m_running.count({hwnd, id}) != 0; }
    UINT Interval(HWND hwnd, std::uintptr_t id) const;
    // Delivers one WM_TIMER for that timer now, when it runs; true when delivered.
    bool Fire(HWND hwnd, std::uintptr_t id);

private:
    std::map<std::pair<HWND, std::uintptr_t>, UINT> m_running;
    CTimerService* m_previous;
};
} // namespace platform

// 0 when there is no timer service, no window or the service refuses.
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs);
BOOL KillTimer(HWND hwnd, std::uintptr_t id);
