#pragma once
// Plays the user in a save dialog that has just shown: the path typed in and OK pressed, queued so
// that it happens inside the dialog's own loop.
#include <QFileDialog>
#include <QPointer>

namespace testsupport {

inline void AnswerSaveDialog(QFileDialog* shown, const QString& path)
{
    QMetaObject::invokeMethod(
        shown,
        [dialog = QPointer<QFileDialog>(shown), path] {
            if (!dialog)
                return;
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog.data())->accept();
        },
        Qt::QueuedConnection);
}

} // namespace testsupport
