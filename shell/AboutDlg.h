#pragma once
// The About box (dialog 100): version, and the command-line options in a read-only edit (id 1039).
#include <QDialog>

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
