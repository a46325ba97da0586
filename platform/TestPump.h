#pragma once
// A message queue that a test drains by hand, in place of the UI thread's event loop.
#include "platform/Messages.h"

#include <deque>
#include <mutex>
#include <vector>

namespace platform {

class CTestPump : public CMessagePump {
public:
    // Installs itself as the pump for its lifetime (restoring the previous one after).
    CTestPump();
    ~CTestPump() override;
    CTestPump(const CTestPump&) = delete;
    CTestPump& operator=(const CTestPump&) = delete;

    void Enqueue(const MSG& msg) override;

    // Delivers queued messages, including those posted while draining; returns how many were taken
    // by a live window.
    size_t DrainAll();
    // Removes and returns what is queued without delivering it.
    std::vector<MSG> Take();
    size_t Pending() const;

private:
    mutable std::mutex m_lock;
    std::deque<MSG> m_queue;
    CMessagePump* m_previous;
};

// A window that keeps every message delivered to it (tests).
class CRecordingWindow : public CMessageTarget {
public:
    CRecordingWindow() : m_hwnd(RegisterWindow(this)) {}
    ~CRecordingWindow() override { UnregisterWindow(m_hwnd); }
    CRecordingWindow(const CRecordingWindow&) = delete;
    CRecordingWindow& operator=(const CRecordingWindow&) = delete;

    HWND Handle() const { return m_hwnd; }
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        received.push_back(MSG{m_hwnd, message, wParam, lParam});
        return 0;
    }
    // The lParams of the messages numbered `message`, in order of arrival.
    std::vector<LPARAM> LParamsOf(UINT message) const
    {
        std::vector<LPARAM> out;
        for (const MSG& m : received)
            if (m.message == message)
                out.push_back(m.lParam);
        return out;
    }

    std::vector<MSG> received;

private:
    HWND m_hwnd;
};

} // namespace platform
