// Preloaded (LD_PRELOAD) into the program by the process tests, it plays the user where only a user
// can act: the program has no other way in to a view's buttons or a file dialog.
//   PELMORA_ROBOT_SAMPLE_FILE  once the scatter view shows, "Write To File" is clicked and the save
//                              dialog answered with this path.
//   PELMORA_ROBOT_NOTES        every message box that shows is noted here, a line each: "box: <text>".
// A box is left open: the test ends the program with a signal, as a user's Ctrl+C would.
#include "tests/support/SaveDialogAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class CUserRobot : public QObject {
public:
    explicit CUserRobot(QObject* app) : QObject(app)
    {
        if (const char* path = std::getenv("PELMORA_ROBOT_SAMPLE_FILE"))
            m_sampleFile = QString::fromLocal8Bit(path);
        if (const char* path = std::getenv("PELMORA_ROBOT_NOTES"))
            m_notes = path;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            OnShow(watched);
        return false;
    }

private:
    void OnShow(QObject* shown)
    {
        if (auto* box = qobject_cast<QMessageBox*>(shown)) {
            Note("box: " + box->text().toStdString());
        } else if (auto* button = qobject_cast<QAbstractButton*>(shown)) {
            // The scatter view's "Write To File" (its dialog-template id); once.
            if (m_sampleFile.isEmpty() || m_clicked || button->objectName() != "id1085" ||
                button->text() != "Write To File")
                return;
            m_clicked = true;
            // Queued: the click runs the save dialog's own loop, which must not run inside this Show.
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(shown)) {
            if (m_sampleFile.isEmpty() || m_answered)
                return;
            m_answered = true;
            testsupport::AnswerSaveDialog(dialog, m_sampleFile);
        }
    }

    void Note(const std::string& line) const
    {
        if (m_notes.empty())
            return;
        if (std::FILE* f = std::fopen(m_notes.c_str(), "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }

    QString m_sampleFile;
    std::string m_notes;
    bool m_clicked = false;
    bool m_answered = false;
};

// Runs inside the application's constructor, before any window exists.
void StartUserRobot()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new CUserRobot(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartUserRobot)
