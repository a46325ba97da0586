/*
 * Shows the Open Receiver dialog in Qt: an editable port combo and an editable baud-rate combo
 * listing the offered rates. Each port row carries its index into thePortList as item data, so a
 * choice is identified by row and not by its text. OK hands both texts and SelectedRow to
 * ApplyPortChoice. A non-empty refusal is shown in a warning box and keeps the dialog open; an
 * empty one closes it as accepted.
 */
#include "ports/OpenReceiverDlg.h"

#include "platform/MessageBox.h"
#include "ports/PortChoice.h"
#include "ports/SerialSpeed.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

COpenReceiver::COpenReceiver(QWidget* parent, SPortSources sources) : QDialog(parent), m_sources(std::move(sources))
{
    setObjectName("id131");
    setWindowTitle("Open Receiver");

    auto* group = new QGroupBox("Comm Port", this);
    m_port = new QComboBox(group);
    m_port->setObjectName("id1029");
    m_port->setEditable(true);
    // The typed text is only read at OK; it never becomes a row.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setMinimumContentsLength(28);
    m_port->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_port);
    groupLayout->addStretch();

    m_baud = new QComboBox(this);
    m_baud->setObjectName("id1000");
    m_baud->setEditable(true);
    m_baud->setInsertPolicy(QComboBox::NoInsert);
    for (DWORD rate : serial::ListedBaudRates())
        m_baud->addItem(QString::number(rate));

    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("id1");
    m_ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("id2");

    auto* layout = new QGridLayout(this);
    layout->addWidget(group, 0, 0, 4, 1);
    layout->addWidget(m_ok, 0, 1);
    layout->addWidget(cancel, 1, 1);
    layout->addWidget(new QLabel("Baud Rate :", this), 2, 1);
    layout->addWidget(m_baud, 3, 1);

    connect(m_ok, &QPushButton::clicked, this, &COpenReceiver::accept);
    connect(cancel, &QPushButton::clicked, this, &COpenReceiver::reject);
    OnInitDialog();
    // Connected only after OnInitDialog, so clearing and refilling the combo there does not call
    // OnSelChangePort halfway. OnInitDialog calls it once itself at its end.
    connect(m_port, &QComboBox::currentIndexChanged, this, [this](int) { OnSelChangePort(); });
}

void COpenReceiver::OnInitDialog()
{
    BuildPortList(m_sources);
    // OK stays disabled while thePortIndex is -1, even if rows were listed.
    m_ok->setEnabled(thePortIndex != -1);

    m_port->clear();
    for (size_t i = 0; i < thePortList.size(); ++i)
        m_port->addItem(QString::fromStdString(thePortList[i].friendlyName), static_cast<int>(i));
    // The current choice's own row, even when another row begins with the same text.
    if (thePortIndex >= 0 && thePortIndex < m_port->count())
        m_port->setCurrentIndex(thePortIndex);

    // A listed rate selects its own row. Any other value, for example 1234, is put into the edit
    // text as it is, so the dialog still shows it.
    const QString baud = QString::number(theBaudRate);
    const int exact = m_baud->findText(baud, Qt::MatchExactly);
    if (exact >= 0)
        m_baud->setCurrentIndex(exact);
    else
        m_baud->setEditText(baud);

    OnSelChangePort();
}

// A row whose item data is not an integer disables the baud combo. An empty combo, where
// currentIndex is -1, leaves it as it was.
void COpenReceiver::OnSelChangePort()
{
    const int item = m_port->currentIndex();
    if (item < 0)
        return;
    bool ok = false;
    const int row = m_port->itemData(item).toInt(&ok);
    m_baud->setEnabled(ok && RowTakesBaudRate(row));
}

// Editing the text away from the selected item's text gives -1. For example, row "COM3…" selected
// but "COM7" typed makes ApplyPortChoice work from the typed text alone.
int COpenReceiver::SelectedRow() const
{
    const int item = m_port->currentIndex();
    if (item < 0 || m_port->itemText(item) != m_port->currentText())
        return -1;
    bool ok = false;
    const int row = m_port->itemData(item).toInt(&ok);
    return ok ? row : -1;
}

void COpenReceiver::accept()
{
    const std::string refusal = ApplyPortChoice(m_port->currentText().toStdString(),
                                                 m_baud->currentText().toStdString(), SelectedRow());
    if (!refusal.empty()) {
        ShowRefusal(QString::fromStdString(refusal));
        return;
    }
    QDialog::accept();
}

void COpenReceiver::ShowRefusal(const QString& text)
{
    QMessageBox::warning(this, windowTitle(), text);
}

// Built with default port sources.
int ExecOpenReceiverDialog(QWidget* parent)
{
    COpenReceiver dialog(parent);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
