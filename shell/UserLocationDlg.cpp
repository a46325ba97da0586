/*
 * Builds the User Location dialog around a CDiagLocation: the edits show its members, Snap Shot
 * refills them from the current fix, and OK validates through the logic, either reporting the
 * refused edit and keeping the dialog open or applying the values and closing. Each widget's
 * object name is its control id, so 1025 gives "id1025".
 */
#include "shell/UserLocationDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString IdName(int id) { return QStringLiteral("id%1").arg(id); }

} // namespace

CUserLocationDlg::CUserLocationDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(IdName(144));
    setWindowTitle("User Location");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    const struct {
        int id;
        const char* label;
        // A reference to the dialog's pointer member lets the loop below create each edit straight
        // into m_latitude, m_longitude or m_height.
        QLineEdit*& edit;
    } edits[] = {
        {CDiagLocation::kIdLatitude, "Lat (deg)", m_latitude},
        {CDiagLocation::kIdLongitude, "Lon (deg)\n(Negative is West)", m_longitude},
        {CDiagLocation::kIdHeight, "Height (m)", m_height},
    };
    int row = 0;
    for (const auto& e : edits) {
        e.edit = new QLineEdit(this);
        e.edit->setObjectName(IdName(e.id));
        grid->addWidget(new QLabel(e.label, this), row, 0);
        grid->addWidget(e.edit, row, 1);
        ++row;
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK and Cancel carry ids 1 and 2.
    buttons->button(QDialogButtonBox::Ok)->setObjectName(IdName(1));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(IdName(2));
    QPushButton* snapShot = buttons->addButton("Snap Shot", QDialogButtonBox::ActionRole);
    snapShot->setObjectName(IdName(CDiagLocation::kIdSnapShot));
    connect(snapShot, &QPushButton::clicked, this, [this] { OnSnapShot(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_box = [this](const std::string& text) {
        QMessageBox::warning(this, "Pelmora", QString::fromStdString(text));
    };
    // The edits exist by now, so the logic's values can fill them.
    LoadControls();
}

void CUserLocationDlg::LoadControls()
{
    m_latitude->setText(QString::fromStdString(CDiagLocation::FormatValue(m_logic.m_latitude)));
    m_longitude->setText(QString::fromStdString(CDiagLocation::FormatValue(m_logic.m_longitude)));
    m_height->setText(QString::fromStdString(CDiagLocation::FormatValue(m_logic.m_height)));
}

QLineEdit* CUserLocationDlg::Edit(int control) const
{
    switch (control) {
    case CDiagLocation::kIdLatitude:
        return m_latitude;
    case CDiagLocation::kIdLongitude:
        return m_longitude;
    // Any other id, the height's among them, gives the height edit, so a refusal always has an
    // edit to focus.
    default:
        return m_height;
    }
}

void CUserLocationDlg::OnSnapShot()
{
    // The fix replaces the members unchecked; validation happens only at OK.
    m_logic.OnSnapShot();
    LoadControls();
}

void CUserLocationDlg::accept()
{
    CDiagLocation::SExchangeError error;
    if (!m_logic.SaveAndValidate(m_latitude->text().toStdString(), m_longitude->text().toStdString(),
                                 m_height->text().toStdString(), error)) {
        // Without a hook no message shows, but focus still goes to the refused edit.
        if (m_box)
            m_box(error.text);
        QLineEdit* edit = Edit(error.control);
        edit->setFocus();
        edit->selectAll();
        return;
    }
    // Only after all three values pass does the shared location change and the dialog close.
    m_logic.OnOK();
    QDialog::accept();
}

int RunUserLocationDialog(QWidget* parent)
{
    CUserLocationDlg dlg(parent);
    return dlg.exec();
}
