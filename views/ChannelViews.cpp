/*
 * Provides the GPS L1 channel view and its Adjust Residuals command. CViewChannel listens to two
 * binary-message decoders, asks for three message slots on the timer, and hands its cell work to
 * the static CDrawChanBase family. The toggle logic lives in RunAdjustResiduals, which reaches the
 * user only through two callbacks. OnAdjustResiduals supplies a message box and the dialog for
 * them, while other callers can pass their own. Registration installs the Qt screen surface, this
 * view's factory and the table views.
 */
#include "views/ChannelViews.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgSlots.h"
#include "elements/DrawChan.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtDrawSurface.h"
#include "shell/DocumentsViews.h"
#include "views/TableViews.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ---- GPS L1 channel view ---------------------------------------------------------------------------

CViewChannel::CViewChannel(QWidget* parent)
    : CCellScrollView(kViewChannelId, {&theDataObjectBinaryMsg99, &theDataObjectBinaryMsg89},
                      {kSlotMsg99, kSlotMsg2, kSlotMsg89}, parent)
{
    setObjectName("channelView");
    // The table's cells exist from construction, before OnInitialUpdate asks them for the total
    // size.
    CreateGpsL1Table();
}

CViewChannel::~CViewChannel() { DestroyWindow(); }

void CViewChannel::DestroyCells() { CDrawChanBase::DestroyAll(); }

SIZE CViewChannel::GetTotalSize() { return CDrawChanBase::GetTotalSize(); }

void CViewChannel::DrawCells(CDrawDevice& dc, const RECT& clip) { CDrawChanBase::DrawAll(dc, clip); }

void CViewChannel::OnDataObjectUpdate(LPARAM)
{
    // Adjusted residuals are recomputed first so the cells update from current values.
    RecomputeAdjustedResiduals();
    CDrawChanBase::UpdateAll(this);
}

// Returning FALSE for any other id lets the command go elsewhere.
BOOL CViewChannel::OnCommand(UINT id)
{
    if (id != kIdAdjustResiduals)
        return FALSE;
    OnAdjustResiduals();
    return TRUE;
}

BOOL CViewChannel::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.m_nID != kIdAdjustResiduals)
        return FALSE;
    // The menu check mirrors the current state; the RTK out-parameter is not wanted here.
    ui.SetCheck(GetAdjustResiduals(nullptr) ? 1 : 0);
    return TRUE;
}

void CViewChannel::OnAdjustResiduals()
{
    RunAdjustResiduals(
        [this](const std::string& text) {
            // Maps the answer to IDYES or IDNO, the value RunAdjustResiduals compares with.
            QMessageBox box(QMessageBox::NoIcon, "Pelmora", QString::fromLatin1(text.c_str()),
                            QMessageBox::Yes | QMessageBox::No, this);
            return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
        },
        [this](int& radio) {
            // The radio choice goes in and comes back through the reference; the result is
            // DoModal's IDOK or IDCANCEL.
            CDlgAdjustResiduals dialog(this);
            dialog.m_radio = radio;
            const int result = dialog.DoModal();
            radio = dialog.m_radio;
            return result;
        });
}

// Toggles the adjustment. When it is on, a Yes to the question turns it off. When it is off, the
// dialog opens preset to RTK if that was stored, and anything but Cancel turns it on with the
// chosen kind. SetAdjustResiduals runs in every case, so a No or a Cancel stores the current state
// again, with RTK forced off for a millimetre receiver.
void RunAdjustResiduals(const std::function<int(const std::string&)>& askStop,
                        const std::function<int(int&)>& runDialog)
{
    int rtk = FALSE;
    BOOL active = GetAdjustResiduals(&rtk);
    // A receiver that reports millimetres is no RTK receiver reporting tenfold values.
    const bool mm = theDataObjectBinaryMsg99.IsResidualInMm() != 0;
    // Cleared both before the dialog is preset and after the choice, so a millimetre receiver is
    // never stored as RTK.
    if (mm)
        rtk = FALSE;
    if (active) {
        if (askStop("Stop Adjusting?") == IDYES)
            active = FALSE;
    } else {
        int radio = rtk ? 1 : 0;
        if (runDialog(radio) != IDCANCEL) {
            rtk = radio != 0 ? TRUE : FALSE;
            if (mm)
                rtk = FALSE;
            active = TRUE;
        }
    }
    SetAdjustResiduals(active, rtk);
}

// ---- Adjust Residuals dialog -----------------------------------------------------------------------

CDlgAdjustResiduals::CDlgAdjustResiduals(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Adjust Residuals");
    setObjectName("dialog157");
    auto* layout = new QVBoxLayout(this);
    m_normal = new QRadioButton("Adjust for normal Tervik Receivers", this);
    m_normal->setObjectName("id1071");
    m_rtk = new QRadioButton("Adjust for RTK Receivers (reporting residuals x 10)", this);
    m_rtk->setObjectName("id1072");
    auto* group = new QButtonGroup(this);
    // Group ids 0 and 1 match the m_radio values that Load and Store use.
    group->addButton(m_normal, 0);
    group->addButton(m_rtk, 1);
    auto* text = new QLabel("Adjust residuals (viewed in Channel Data) to those that would result if the "
                            "receiver's reported position was identical to the origin used by Pelmora.",
                            this);
    text->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("id1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("id2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_normal);
    layout->addWidget(m_rtk);
    layout->addWidget(text);
    layout->addWidget(buttons);
}

void CDlgAdjustResiduals::Load()
{
    // With no button chosen (-1) the group shows none checked.
    m_normal->setAutoExclusive(false);
    // Exclusivity is off while setting so both buttons can be left unchecked, then it is restored
    // for the user.
    m_rtk->setAutoExclusive(false);
    m_normal->setChecked(m_radio == 0);
    m_rtk->setChecked(m_radio == 1);
    m_normal->setAutoExclusive(true);
    m_rtk->setAutoExclusive(true);
}

// Gives -1 when neither button is checked.
void CDlgAdjustResiduals::Store() { m_radio = m_normal->isChecked() ? 0 : m_rtk->isChecked() ? 1 : -1; }

int CDlgAdjustResiduals::DoModal()
{
    Load();
    // m_radio is stored only on OK; after Cancel it keeps the value Load showed.
    if (exec() != QDialog::Accepted)
        return IDCANCEL;
    Store();
    return IDOK;
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterChannelViews()
{
    // The view factory ignores the document; each call makes a new view.
    SetScreenSurfaceFactory([] { return std::make_unique<platform::CQtDrawSurface>(); });
    RegisterViewFactory(kViewChannelId, [](CDocument&) -> QWidget* { return new CViewChannel; });
    RegisterTableViews();
}
