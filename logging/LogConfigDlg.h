#pragma once
// The three log configuration dialogs in Qt, thin over their logic (logging/LogDialogs.h), and the
// save-file dialog the log writers browse with.
#include "logging/LogDialogs.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QWidget;

// "Configure Data Log" (dialog 143).
class CConfigLogDlg : public QDialog {
public:
    explicit CConfigLogDlg(QWidget* parent = nullptr);
    void accept() override;

    CDiagConfigLog& Logic() { return m_logic; }

private:
    void LoadControls();
    void StoreChecks();
    void EnableDetailOptions();

    CDiagConfigLog m_logic;
    QLineEdit* m_interval = nullptr;
    QSpinBox* m_spin = nullptr;
    QCheckBox* m_logErrors = nullptr;
    QCheckBox* m_fullLog = nullptr;
    QCheckBox* m_autoLog = nullptr;
    QCheckBox* m_l1ca = nullptr;
    QCheckBox* m_l1l2p = nullptr;
    QCheckBox* m_glonass = nullptr;
    QCheckBox* m_l2c = nullptr;
    QCheckBox* m_beidou = nullptr;
};

// "Configure Bin and Phase Log" (dialog 163).
class CConfigBinLogDlg : public QDialog {
public:
    explicit CConfigBinLogDlg(QWidget* parent = nullptr);
    void accept() override;

private:
    CDiagConfigBinLog m_logic;
    QCheckBox* m_autoLog = nullptr;
};

// "Configure Debug Log" (dialog 150).
class CConfigDebugLogDlg : public QDialog {
public:
    explicit CConfigDebugLogDlg(QWidget* parent = nullptr);
    void accept() override;

private:
    CDlgConfgLogDbg m_logic;
    QCheckBox* m_checks[CDlgConfgLogDbg::kBits] = {};
};

// Modal runs; IDOK or IDCANCEL.
int RunConfigureLogDialog(QWidget* parent);
int RunConfigureBinLogDialog(QWidget* parent);
int RunConfigureDebugLogDialog(QWidget* parent);

// Makes the log writers browse with a Qt save-file dialog.
void InstallLogFileDialog();

// Tests answer the dialogs' warning boxes here instead of a modal box.
void SetLogDialogBoxHook(std::function<void(const QString& text)> hook);
