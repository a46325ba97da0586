#pragma once
// The User Location dialog (144) over CDiagLocation: latitude, longitude and height edits, Snap Shot.
#include "shell/UserLocation.h"

#include <QDialog>

#include <functional>
#include <string>
#include <utility>

class QLineEdit;

class CUserLocationDlg : public QDialog {
public:
    // Shows a refused entry to the user; tests replace the message box.
    using BoxHook = std::function<void(const std::string& text)>;

    explicit CUserLocationDlg(QWidget* parent = nullptr);

    CDiagLocation& Logic() { return m_logic; }
    void SetMessageBoxHook(BoxHook hook) { m_box = std::move(hook); }
    // Button 1037: the receiver's current fix into the edits.
    void OnSnapShot();
    // OK: stays open on a refused entry, with the edit in question focused.
    void accept() override;

private:
    void LoadControls();
    QLineEdit* Edit(int control) const;

    CDiagLocation m_logic;
    QLineEdit* m_latitude = nullptr;
    QLineEdit* m_longitude = nullptr;
    QLineEdit* m_height = nullptr;
    BoxHook m_box;
};

// "Configure Loca&tion ...": the dialog, modal. Returns QDialog's result.
int RunUserLocationDialog(QWidget* parent);
