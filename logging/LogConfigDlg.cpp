/*
 * Builds the Qt windows of the three log configuration dialogs. Each dialog owns a logic object
 * that reads its settings when constructed. The controls are filled from that object, and accept
 * copies them back and calls its OnOK, closing only when OnOK succeeds. The data log dialog keeps
 * a line edit and a spin box in step both ways, and it enables the detail boxes from the logic's
 * Detailed Log state. Warnings go to a hook when one is set, otherwise to a modal box.
 * InstallLogFileDialog gives the log writers a save dialog that reads their pipe-separated
 * filters.
 */
#include "logging/LogConfigDlg.h"

#include "logging/LogFile.h"
#include "logging/LogSettings.h"
#include "platform/DataExchange.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// A function-local static, so the hook exists on first use whatever the order of initialisation.
std::function<void(const QString&)>& BoxHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void Warn(QWidget* parent, const QString& text)
{
    if (BoxHook()) {
        BoxHook()(text);
        return;
    }
    // The parent must not be null; its title becomes the box's title.
    QMessageBox::warning(parent, parent->windowTitle(), text);
}

QCheckBox* Check(QWidget* parent, int id, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    // Log N-E-Up Errors, for example, is named "id1028".
    box->setObjectName(QString("id%1").arg(id));
    return box;
}

void AddButtons(QDialog* dialog, QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // Named like the other controls, from the dialog ids 1 and 2.
    buttons->button(QDialogButtonBox::Ok)->setObjectName("id1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("id2");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

int Run(QDialog& dialog) { return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The save dialog of the logs. It proposes "*.ext": a name with a wildcard is a pattern that picks
// the files listed, never the name of a file to create, so accepting one keeps the dialog open.
class CSaveLogDialog : public QFileDialog {
public:
    CSaveLogDialog() : QFileDialog(nullptr) {}

protected:
    void accept() override
    {
        const QStringList files = selectedFiles();
        // An empty selection gives an empty name, which has no wildcard and so closes the dialog
        // as accepted.
        const QString name = files.isEmpty() ? QString() : QFileInfo(files.front()).fileName();
        if (!name.contains('*') && !name.contains('?')) {
            QFileDialog::accept();
            return;
        }
        // "*.bin" picks "bin Files (*.bin)"; a pattern that no filter ends with becomes the only
        // filter. Either way the dialog stays open.
        for (const QString& filter : nameFilters())
            if (filter.endsWith("(" + name + ")")) {
                selectNameFilter(filter);
                return;
            }
        setNameFilter(name);
    }
};

// "bin Files (*.bin)|*.bin|All Files (*.*)|*.*||" as Qt writes filters.
QString QtFilter(const std::string& filter)
{
    // The example splits into six parts: pairs 0 and 2 give "bin Files (*.bin)" and "All Files
    // (*)", and the empty label at part 4 stops the loop, so the result is "bin Files (*.bin);;All
    // Files (*)".
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString patterns = parts[i + 1];
        // Several patterns separated by ';' become the space-separated list Qt reads.
        patterns.replace(';', ' ');
        if (patterns == "*.*")
            patterns = "*";
        QString label = parts[i];
        // Without '(' indexOf gives -1 and left keeps the whole label.
        label = label.left(label.indexOf('(')).trimmed();
        out << QString("%1 (%2)").arg(label, patterns);
    }
    return out.join(";;");
}

} // namespace

// ---- Configure Data Log ---------------------------------------------------------------------------

CConfigLogDlg::CConfigLogDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("id143");
    setWindowTitle("Configure Data Log");
    auto* layout = new QVBoxLayout(this);

    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(new QLabel("Interval (sec)", this));
    m_interval = new QLineEdit(this);
    m_interval->setObjectName("id1022");
    intervalRow->addWidget(m_interval);
    m_spin = new QSpinBox(this);
    m_spin->setObjectName("id1024");
    // The same bounds OnOK checks.
    m_spin->setRange(kLogIntervalMin, kLogIntervalMax);
    m_spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Wide enough for its largest value and its arrows; the edit takes the rest of the row.
    m_spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    intervalRow->addWidget(m_spin);
    layout->addLayout(intervalRow);

    auto* options = new QGroupBox("Options", this);
    auto* optionsLayout = new QVBoxLayout(options);
    m_logErrors = Check(options, CDiagConfigLog::kIdLogErrors, "Log N-E-Up Errors");
    m_fullLog = Check(options, CDiagConfigLog::kIdDetailedLog, "Detailed Log");
    m_autoLog = Check(options, CDiagConfigLog::kIdAutoLog, "Automatic 1 day file names");
    for (QCheckBox* c : {m_logErrors, m_fullLog, m_autoLog})
        optionsLayout->addWidget(c);
    layout->addWidget(options);

    auto* detail = new QGroupBox("Detailed Log Options", this);
    auto* detailLayout = new QVBoxLayout(detail);
    m_l1ca = Check(detail, CDiagConfigLog::kIdL1CA, "Log L1/CA");
    m_l1l2p = Check(detail, CDiagConfigLog::kIdL1L2P, "Log L1/L2P");
    m_glonass = Check(detail, CDiagConfigLog::kIdGlonass, "Log GLONASS");
    m_l2c = Check(detail, CDiagConfigLog::kIdL2C, "Log L2C");
    m_beidou = Check(detail, CDiagConfigLog::kIdBeiDou, "Log BeiDou");
    for (QCheckBox* c : {m_l1ca, m_l1l2p, m_glonass, m_l2c, m_beidou})
        detailLayout->addWidget(c);
    layout->addWidget(detail);
    AddButtons(this, layout);

    LoadControls();
    // Only connected after LoadControls, though LoadControls also blocks the spin's signals while
    // it sets it.
    connect(m_spin, qOverload<int>(&QSpinBox::valueChanged), this,
            [this](int value) { m_interval->setText(QString::number(value)); });
    // The arrows step from what was typed, as a buddy spin does.
    connect(m_interval, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // Blocking stops valueChanged from rewriting the edit under the typing: "05" would
        // otherwise turn into "5". Text that is not a number, or is out of range, leaves the spin
        // where it was.
        if (ok && value >= m_spin->minimum() && value <= m_spin->maximum()) {
            m_spin->blockSignals(true);
            m_spin->setValue(value);
            m_spin->blockSignals(false);
        }
    });
    // clicked fires only for the user, not for setChecked. The checks must reach m_logic first,
    // because EnableDetailOptions reads m_fullLog from there.
    connect(m_fullLog, &QCheckBox::clicked, this, [this] {
        StoreChecks();
        EnableDetailOptions();
    });
    EnableDetailOptions();
}

void CConfigLogDlg::LoadControls()
{
    m_interval->setText(QString::number(m_logic.m_interval));
    // Without blocking, valueChanged would rewrite the edit just set.
    m_spin->blockSignals(true);
    m_spin->setValue(m_logic.m_interval);
    m_spin->blockSignals(false);
    m_logErrors->setChecked(m_logic.m_logErrors != 0);
    m_fullLog->setChecked(m_logic.m_fullLog != 0);
    m_autoLog->setChecked(m_logic.m_autoLog != 0);
    m_l1ca->setChecked(m_logic.m_detailGPSL1CA != 0);
    m_l1l2p->setChecked(m_logic.m_detailGPSL1L2P != 0);
    m_glonass->setChecked(m_logic.m_detailGLONASS != 0);
    m_l2c->setChecked(m_logic.m_detailGPSL2C != 0);
    m_beidou->setChecked(m_logic.m_detailBeiDou != 0);
}

void CConfigLogDlg::StoreChecks()
{
    m_logic.m_logErrors = m_logErrors->isChecked();
    m_logic.m_fullLog = m_fullLog->isChecked();
    m_logic.m_autoLog = m_autoLog->isChecked();
    m_logic.m_detailGPSL1CA = m_l1ca->isChecked();
    m_logic.m_detailGPSL1L2P = m_l1l2p->isChecked();
    m_logic.m_detailGLONASS = m_glonass->isChecked();
    m_logic.m_detailGPSL2C = m_l2c->isChecked();
    m_logic.m_detailBeiDou = m_beidou->isChecked();
}

void CConfigLogDlg::EnableDetailOptions()
{
    // It goes by m_logic rather than the box, so StoreChecks must come first.
    for (QCheckBox* c : {m_l1ca, m_l1l2p, m_glonass, m_l2c, m_beidou})
        c->setEnabled(m_logic.DetailOptionsEnabled());
}

void CConfigLogDlg::accept()
{
    int interval = 0;
    std::string refused;
    // Text that does not read as an integer is refused before anything reaches m_logic, and the
    // dialog stays open.
    if (!ddx::ReadInteger(m_interval->text().toStdString(), interval, refused)) {
        Warn(this, QString::fromStdString(refused));
        m_interval->setFocus();
        return;
    }
    // On a range failure these values stay in m_logic only, since OnOK stores nothing then, and
    // the dialog stays open with the text selected.
    StoreChecks();
    m_logic.m_interval = interval;
    std::string error;
    if (!m_logic.OnOK(error)) {
        Warn(this, QString::fromStdString(error));
        m_interval->setFocus();
        m_interval->selectAll();
        return;
    }
    QDialog::accept();
}

// ---- Configure Bin and Phase Log ------------------------------------------------------------------

CConfigBinLogDlg::CConfigBinLogDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("id163");
    setWindowTitle("Configure Bin and Phase Log");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Bin and Phase Log Options", this);
    auto* groupLayout = new QVBoxLayout(group);
    m_autoLog = Check(group, CDiagConfigBinLog::kIdAutoLog, "Automatic 1 day file names");
    m_autoLog->setChecked(m_logic.m_autoLog != 0);
    groupLayout->addWidget(m_autoLog);
    layout->addWidget(group);
    AddButtons(this, layout);
}

void CConfigBinLogDlg::accept()
{
    m_logic.m_autoLog = m_autoLog->isChecked();
    // OnOK cannot fail, so OK always closes this dialog.
    m_logic.OnOK();
    QDialog::accept();
}

// ---- Configure Debug Log --------------------------------------------------------------------------

CConfigDebugLogDlg::CConfigDebugLogDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("id150");
    setWindowTitle("Configure Debug Log");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Select Messages", this);
    auto* grid = new QGridLayout(group);
    // Ten boxes per column: bit 23, for example, is at row 3 of column 2.
    constexpr int kRows = 10;
    for (int bit = 0; bit < CDlgConfgLogDbg::kBits; ++bit) {
        // The temporary string lives to the end of the statement, and Check copies the text into a
        // QString before then.
        m_checks[bit] = Check(group, CDlgConfgLogDbg::ControlId(bit), CDlgConfgLogDbg::CheckText(bit).c_str());
        m_checks[bit]->setChecked(m_logic.m_checks[bit] != 0);
        grid->addWidget(m_checks[bit], bit % kRows, bit / kRows);
    }
    layout->addWidget(group);
    AddButtons(this, layout);
}

void CConfigDebugLogDlg::accept()
{
    for (int bit = 0; bit < CDlgConfgLogDbg::kBits; ++bit)
        m_logic.m_checks[bit] = m_checks[bit]->isChecked();
    m_logic.OnOK();
    QDialog::accept();
}

// ---------------------------------------------------------------------------------------------------

int RunConfigureLogDialog(QWidget* parent)
{
    // A stack dialog: its child widgets go with it when the function returns.
    CConfigLogDlg dialog(parent);
    return Run(dialog);
}

int RunConfigureBinLogDialog(QWidget* parent)
{
    CConfigBinLogDlg dialog(parent);
    return Run(dialog);
}

int RunConfigureDebugLogDialog(QWidget* parent)
{
    CConfigDebugLogDlg dialog(parent);
    return Run(dialog);
}

void InstallLogFileDialog()
{
    // One dialog for every CLogFile, replacing any installed before.
    CLogFile::SetBrowseDialog([](const CLogFile::SBrowseRequest& request, std::string& path) {
        CSaveLogDialog dialog;
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Only this dialog's own accept knows the proposed name for the pattern it is.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // Appended to a name typed without an extension.
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
        dialog.setNameFilter(QtFilter(request.filter));
        // The proposed "*.ext" is a pattern to CSaveLogDialog::accept, so the user must type or
        // pick a real name.
        dialog.selectFile(QString::fromStdString(request.initialName));
        // The overwrite question is the dialog's own (on by default).
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        path = dialog.selectedFiles().front().toStdString();
        // An empty path counts as a cancel.
        return !path.empty();
    });
}

// An empty function turns the hook off, and the modal boxes return.
void SetLogDialogBoxHook(std::function<void(const QString&)> hook) { BoxHook() = std::move(hook); }
