#pragma once
// SIGINT and SIGTERM close the main window the normal way: the handler only writes a byte to a
// socket, and the UI thread does the closing when the socket wakes it.
#include <QObject>

#include <functional>

class QSocketNotifier;

class CSignalCloser : public QObject {
public:
    // `close` runs on the UI thread after any open modal box has been closed.
    explicit CSignalCloser(std::function<void()> close);
    ~CSignalCloser() override;

    bool IsInstalled() const { return m_notifier != nullptr; }
    // A signal came (a modal box of the start-up may have taken it before the main loop ran).
    bool WasSignalled() const { return m_signalled; }

private:
    void OnSignal();

    std::function<void()> m_close;
    QSocketNotifier* m_notifier = nullptr;
    bool m_signalled = false;
};
