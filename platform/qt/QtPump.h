#pragma once
// Posted messages delivered on the Qt UI thread as posted events; timers as QTimers.
#include "platform/Messages.h"
#include "platform/Timers.h"

#include <QObject>

#include <map>
#include <memory>

class QTimer;

namespace platform {

class CQtMessagePump : public QObject, public CMessagePump {
public:
    // Installs itself as the pump (and restores the previous one when destroyed). Build it on the
    // UI thread after the QApplication.
    CQtMessagePump();
    ~CQtMessagePump() override;

    void Enqueue(const MSG& msg) override;

protected:
    bool event(QEvent* e) override;

private:
    CMessagePump* m_previous;
};

class CQtTimers : public QObject, public CTimerService {
public:
    CQtTimers();
    ~CQtTimers() override;

    std::uintptr_t Start(HWND hwnd, std::uintptr_t id, UINT elapseMs) override;
    BOOL Stop(HWND hwnd, std::uintptr_t id) override;

private:
    std::map<std::pair<HWND, std::uintptr_t>, std::unique_ptr<QTimer>> m_timers;
    CTimerService* m_previous;
};

} // namespace platform
