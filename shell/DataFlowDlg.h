#pragma once
// The Data Flow dialog (132 "Data Flow Control") over CDiagDataFlow: nine Off/On radio pairs, the
// Auto Configure check box, and a one-second refresh of the radios.
#include "shell/DataFlow.h"

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QRadioButton;
class QTimer;

class CDataFlowDlg : public QDialog {
public:
    explicit CDataFlowDlg(QWidget* parent = nullptr);

    CDiagDataFlow& Logic() { return m_logic; }
    // The timer's call (id 2, every second).
    void OnTimer();
    // OK: the radios and the check box are read back and ordered.
    void accept() override;

private:
    // The controls from the members; the check box only when not refreshing.
    void LoadControls();
    void StoreControls();

    CDiagDataFlow m_logic;
    QRadioButton* m_off[CDiagDataFlow::kGroupCount] = {};
    QRadioButton* m_on[CDiagDataFlow::kGroupCount] = {};
    QCheckBox* m_autoConfigure = nullptr;
    QTimer* m_timer = nullptr;
};

// "&Data Flow ...": the dialog, modal. Returns QDialog's result.
int RunDataFlowDialog(QWidget* parent);
