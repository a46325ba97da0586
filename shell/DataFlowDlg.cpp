/*
 * Builds the Data Flow dialog from CDiagDataFlow's radio-group table and fills the controls from
 * the logic object. It refreshes the radios every second through the logic's OnTimer. On OK it
 * copies the controls back and lets the logic send the orders; Cancel orders nothing.
 */
#include "shell/DataFlowDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Object names such as "id1001" carry each control's resource id.
QString IdName(int id) { return QStringLiteral("id%1").arg(id); }

} // namespace

CDataFlowDlg::CDataFlowDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(IdName(132));
    setWindowTitle("Data Flow Control");
    auto* layout = new QVBoxLayout(this);

    auto* flow = new QGroupBox("Data Flow", this);
    auto* grid = new QGridLayout(flow);
    for (int i = 0; i < CDiagDataFlow::kGroupCount; ++i) {
        const CDiagDataFlow::SRadioGroup& g = CDiagDataFlow::kGroups[i];
        grid->addWidget(new QLabel(g.label, flow), i, 0);
        m_off[i] = new QRadioButton("Off", flow);
        m_on[i] = new QRadioButton("On", flow);
        m_off[i]->setObjectName(IdName(g.offId));
        m_on[i]->setObjectName(IdName(g.onId));
        // Each pair is its own group.
        auto* pair = new QButtonGroup(this);
        pair->addButton(m_off[i]);
        pair->addButton(m_on[i]);
        grid->addWidget(m_off[i], i, 1);
        grid->addWidget(m_on[i], i, 2);
        // clicked is emitted for user clicks, not for setChecked, so the timer's own refresh does
        // not count as a click and stop itself.
        for (QRadioButton* b : {m_off[i], m_on[i]})
            connect(b, &QAbstractButton::clicked, this, [this] { m_logic.OnRadioClicked(); });
    }
    layout->addWidget(flow);

    auto* configure = new QGroupBox("Configure", this);
    auto* configureLayout = new QVBoxLayout(configure);
    m_autoConfigure = new QCheckBox("Auto Configure", configure);
    m_autoConfigure->setObjectName(IdName(CDiagDataFlow::kIdAutoConfigure));
    configureLayout->addWidget(m_autoConfigure);
    auto* note = new QLabel("Uncheck Auto Configure to keep Pelmora from turning messages on by itself.", configure);
    note->setWordWrap(true);
    configureLayout->addWidget(note);
    layout->addWidget(configure);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(IdName(1));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(IdName(2));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The controls are filled before the timer starts, so they show at once the states read in the
    // logic's constructor.
    LoadControls();
    m_timer = new QTimer(this);
    m_timer->setInterval(int(CDiagDataFlow::kTimerMs));
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    m_timer->start();
}

void CDataFlowDlg::LoadControls()
{
    for (int i = 0; i < CDiagDataFlow::kGroupCount; ++i) {
        const bool on = m_logic.GetState(CDiagDataFlow::kGroups[i].entry) == 1;
        m_on[i]->setChecked(on);
        m_off[i]->setChecked(!on);
    }
    // During a refresh the check box is left alone, so an unsaved change to Auto Configure
    // survives the tick.
    if (!m_logic.m_refreshing)
        m_autoConfigure->setChecked(m_logic.m_autoConfigure != FALSE);
}

void CDataFlowDlg::StoreControls()
{
    for (int i = 0; i < CDiagDataFlow::kGroupCount; ++i)
        m_logic.SetState(CDiagDataFlow::kGroups[i].entry, m_on[i]->isChecked() ? 1 : 0);
    m_logic.m_autoConfigure = m_autoConfigure->isChecked() ? TRUE : FALSE;
}

void CDataFlowDlg::OnTimer()
{
    if (!m_logic.OnTimer())
        return;
    m_logic.m_refreshing = TRUE;
    LoadControls();
    m_logic.m_refreshing = FALSE;
}

void CDataFlowDlg::accept()
{
    // The timer stops first so no later tick rewrites the radios. StoreControls must come before
    // OnOK, which sends what the states hold.
    m_timer->stop();
    StoreControls();
    m_logic.OnOK();
    QDialog::accept();
}

int RunDataFlowDialog(QWidget* parent)
{
    CDataFlowDlg dlg(parent);
    return dlg.exec();
}
