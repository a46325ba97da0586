#pragma once
// The one Qt application object a test program may have, made on first use (the test environment
// chooses the offscreen platform), and waits that run the event loop.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <string>

namespace testsupport {

// `TApp` is QCoreApplication, or QApplication (its header included by the test) where widgets are shown.
template <class TApp>
void EnsureQtApp(const char* programName)
{
    static int argc = 1;
    static std::string name(programName);
    static char* argv[] = {name.data(), nullptr};
    if (!QCoreApplication::instance())
        new TApp(argc, argv);
}

enum class EDeferredDeletes { kKeep, kRun };

// What a wait allows before it gives up: long enough for a busy machine, only ending a hung test.
inline constexpr int kHungMs = 60000;

// Runs the event loop until `done` holds; false when `limitMs` passes first. kRun also deletes what
// was handed to deleteLater(), as the application's own loop would between its turns.
template <typename Pred>
bool SpinUntil(Pred done, int limitMs = kHungMs, EDeferredDeletes deletes = EDeferredDeletes::kKeep)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (deletes == EDeferredDeletes::kRun)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace testsupport
