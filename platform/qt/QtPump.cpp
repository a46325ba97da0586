#include "platform/qt/QtPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

namespace platform {

namespace {

const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

class CPostedMessageEvent : public QEvent {
public:
    explicit CPostedMessageEvent(const MSG& m) : QEvent(kPostedMessage), msg(m) {}
    MSG msg;
};

} // namespace

CQtMessagePump::CQtMessagePump() : m_previous(SetMessagePump(this)) {}

CQtMessagePump::~CQtMessagePump() { SetMessagePump(m_previous); }

void CQtMessagePump::Enqueue(const MSG& msg)
{
    // postEvent is safe from any thread and takes ownership of the event.
    QCoreApplication::postEvent(this, new CPostedMessageEvent(msg));
}

bool CQtMessagePump::event(QEvent* e)
{
    if (e->type() == kPostedMessage) {
        DeliverMessage(static_cast<CPostedMessageEvent*>(e)->msg);
        return true;
    }
    return QObject::event(e);
}

CQtTimers::CQtTimers() : m_previous(SetTimerService(this)) {}

CQtTimers::~CQtTimers() { SetTimerService(m_previous); }

std::uintptr_t CQtTimers::Start(HWND hwnd, std::uintptr_t id, UINT elapseMs)
{
    // Setting a running timer again restarts it with the new interval, as window timers do.
    auto& timer = m_timers[{hwnd, id}];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, this, [this, hwnd, id] {
            if (!DeliverMessage(MSG{hwnd, WM_TIMER, id, 0}))
                Stop(hwnd, id); // the window is gone
        });
    }
    timer->start(int(elapseMs));
    return id;
}

BOOL CQtTimers::Stop(HWND hwnd, std::uintptr_t id)
{
    auto it = m_timers.find({hwnd, id});
    if (it == m_timers.end())
        return FALSE;
    it->second->stop();
    // The timer may be the sender of the signal being handled: delete it later.
    it->second.release()->deleteLater();
    m_timers.erase(it);
    return TRUE;
}

} // namespace platform
