/*
 * Runs the GPS solution view and the L-band view as cell scroll views that hand sizing, drawing,
 * updating and teardown to a static family of draw boxes. The GPS view builds its five boxes in
 * its constructor and keeps only the position box, which the Show NEU Errors command needs. While
 * message 1 is not arriving, the GPS view refreshes its boxes on each timer message and asks the
 * receiver for a position when activated or deactivated. RegisterSolutionViews installs the Qt
 * draw surface factory and one factory for each of the two view kinds.
 */
#include "views/SolutionViews.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/MsgSlots.h"
#include "decode/TextDecoders.h"
#include "elements/DrawGPS.h"
#include "elements/DrawLBand.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtDrawSurface.h"
#include "shell/DocumentsViews.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/UserLocationDlg.h"

#include <QDialog>

namespace {

// Passes FALSE for the no-port box. With no current main frame nothing is sent and the result is
// FALSE.
BOOL SendThroughMainFrame(const char* bytes, int count)
{
    CMainFrame* frame = CurrentMainFrame();
    return frame ? frame->SendToReceiver(bytes, count, FALSE) : FALSE;
}

// True when the manager reports message 1 as not active; the GPS view then refreshes and asks for
// data on its own.
bool IsSolutionSilent() { return !theDataObjectMgr.IsMessageActive(kSlotMsg1, FALSE); }

} // namespace

// ---- GPS solution view -----------------------------------------------------------------------------

CViewGPS::CViewGPS(QWidget* parent)
    : CCellScrollView(kViewGpsId, {&theDataObjectBinaryMsg1}, {kSlotMsg1, kSlotMsg2}, parent),
      m_send(SendThroughMainFrame)
{
    setObjectName("gpsView");
    // A Qt accept becomes IDOK and any other result becomes IDCANCEL, the codes that
    // ToggleErrorMode receives.
    m_runLocationDialog = [this] { return RunUserLocationDialog(this) == QDialog::Accepted ? IDOK : IDCANCEL; };
    CDrawGPSBase::ScaleLayout();
    m_position = new CDrawGPSPos;
    // These four boxes are not stored; the view reaches them only through CDrawGPSBase's static
    // calls.
    new CDrawGPSVel;
    new CDrawGPSDOP;
    new CDrawGPSFlag;
    new CDrawGPSTime;
}

CViewGPS::~CViewGPS() { DestroyWindow(); }

void CViewGPS::DestroyCells()
{
    CDrawGPSBase::DestroyAll();
    // DestroyAll frees the box m_position points at, so PositionBox returns null from here on.
    m_position = nullptr;
}

SIZE CViewGPS::GetTotalSize() { return CDrawGPSBase::GetTotalSize(); }

void CViewGPS::DrawCells(CDrawDevice& dc, const RECT& clip) { CDrawGPSBase::DrawAll(dc, clip); }

void CViewGPS::OnDataObjectUpdate(LPARAM)
{
    // Message 1 only: the boxes read messages 2 and 99 as they stand at this pass.
    CDrawGPSBase::UpdateAll(this);
}

LRESULT CViewGPS::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CCellScrollView::OnWindowMessage(message, wParam, lParam);
    // The base handles the message first, so the refresh is skipped if that handling destroyed the
    // window.
    if (message == WM_TIMER && !IsWindowDestroyed() && IsSolutionSilent())
        CDrawGPSBase::UpdateAll(this);
    return result;
}

void CViewGPS::OnActivateView(BOOL activate, CViewBase* activateView, CViewBase* deactiveView)
{
    // Six bytes is the length of "$JPOS\r" without its terminator. The request is sent whichever
    // way the view is switched.
    if (IsSolutionSilent() && m_send)
        m_send("$JPOS\r", 6);
    CCellScrollView::OnActivateView(activate, activateView, deactiveView);
}

BOOL CViewGPS::OnCommand(UINT id)
{
    // Other ids get FALSE so command routing can offer them elsewhere.
    if (id != kIdShowNeuErrors)
        return FALSE;
    OnShowNeuErrors();
    return TRUE;
}

BOOL CViewGPS::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.m_nID != kIdShowNeuErrors)
        return FALSE;
    // The check mark follows the static error mode, which every GPS view shares.
    ui.SetCheck(CDrawGPSBase::theGpsPosErrorMode ? 1 : 0);
    return TRUE;
}

// m_position is null after DestroyCells.
void CViewGPS::OnShowNeuErrors() { CDrawGPSPos::ToggleErrorMode(m_position, this, m_runLocationDialog); }

// ---- L-band view -----------------------------------------------------------------------------------

CViewLBand::CViewLBand(QWidget* parent)
    : CCellScrollView(kViewLBandId, {&theDataObjectDiag1}, {kSlotDiag1}, parent)
{
    setObjectName("lbandView");
    CDrawLBand::CreateAll();
}

CViewLBand::~CViewLBand() { DestroyWindow(); }

void CViewLBand::DestroyCells() { CDrawLBand::DestroyAll(); }

SIZE CViewLBand::GetTotalSize() { return CDrawLBand::GetTotalSize(); }

void CViewLBand::DrawCells(CDrawDevice& dc, const RECT& clip) { CDrawLBand::DrawAll(dc, clip); }

void CViewLBand::OnDataObjectUpdate(LPARAM) { CDrawLBand::UpdateAll(this); }

// ---- registration ----------------------------------------------------------------------------------

void RegisterSolutionViews()
{
    SetScreenSurfaceFactory([] { return std::make_unique<platform::CQtDrawSurface>(); });
    RegisterViewFactory(kViewGpsId, [](CDocument&) -> QWidget* { return new CViewGPS; });
    RegisterViewFactory(kViewLBandId, [](CDocument&) -> QWidget* { return new CViewLBand; });
}
