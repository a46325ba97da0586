#pragma once
// The Open Receiver dialog (template 131): a row of the port list and a baud rate. Its OK sets
// thePortNumber, theBaudRate and thePortIndex; the logic lives in PortEnumChoice.
#include "ports/PortEnumChoice.h"

#include <QDialog>

class QComboBox;
class QPushButton;

class COpenReceiver : public QDialog {
public:
    explicit COpenReceiver(QWidget* parent = nullptr, SPortSources sources = {});

    // OK: takes the texts; a refused choice keeps the dialog open and says why.
    void accept() override;

protected:
    // The refusal box; tests catch the text instead.
    virtual void ShowRefusal(const QString& text);

private:
    void OnInitDialog();
    void OnSelChangePort();
    // The row of the port combo's selected item, -1 when the user typed something else.
    int SelectedRow() const;

    SPortSources m_sources;
    QComboBox* m_port = nullptr;
    QComboBox* m_baud = nullptr;
    QPushButton* m_ok = nullptr;
};

// Runs the dialog modally: IDOK or IDCANCEL. What the main window's SetOpenReceiverDialog takes.
int ExecOpenReceiverDialog(QWidget* parent);
