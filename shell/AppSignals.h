#pragma once
// SIGINT and SIGTERM close the main window the normal way: the handler only notes the signal and
// writes a byte to a socket, and the UI thread does the closing when the socket wakes it.
#include <QObject>

#include <functional>

class QSocketNotifier;

// The first statement of main: from here on the two signals are only noted, never fatal, so one
// that comes while Qt or the start-up is still being made ends the program in order. The handlers
// stay until the process ends. A signal already pending (held blocked across exec) is taken too.
// A file-size limit and a closed pipe are ignored from here on as well (IgnoreWriteSignals).
void CatchCloseSignals();

class CSignalCloser : public QObject {
public:
    // `close` runs on the UI thread after any open modal box has been closed. Without
    // CatchCloseSignals, the closer installs the handlers itself and removes them when it goes.
    explicit CSignalCloser(std::function<void()> close);
    ~CSignalCloser() override;

    bool IsInstalled() const { return m_notifier != nullptr; }
    // A signal came: before there was an event loop to see it, or while a start-up box was open.
    bool WasSignalled() const;

private:
    void OnSignal();

    std::function<void()> m_close;
    QSocketNotifier* m_notifier = nullptr;
    bool m_ownsHandlers = false;
    bool m_signalled = false;
};
