/*
 * Two cell views live here. The debug view draws the debug lines and, while its log is open,
 * writes changed lines on each decoder update. The heading view feeds new NMEA lines to a compass,
 * sends its commands to the receiver through the main frame, and repaints only the text and needle
 * areas. Both take the main frame in OnInitialUpdate and drop it in OnDestroy.
 */
#include "views/DebugViews.h"

#include "decode/MsgSlots.h"
#include "decode/TextDecoders.h"
#include "elements/DrawDebug.h"
#include "logging/LogConfigDlg.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtDrawSurface.h"
#include "shell/DocumentsViews.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"

// ---- debug messages --------------------------------------------------------------------------------

CViewDbgMsg::CViewDbgMsg(QWidget* parent)
    : CCellScrollView(kViewDebugId, {&theDataObjectDebug}, {kSlotDebug}, parent)
{
    setObjectName("debugView");
    m_fitsParent = false;
    CDrawDebug::CreateAll();
}

CViewDbgMsg::~CViewDbgMsg() { DestroyWindow(); }

void CViewDbgMsg::OnInitialUpdate()
{
    CCellScrollView::OnInitialUpdate();
    // m_frame stays null until here, so the Host callbacks before this point do nothing.
    if (CMainWindow* main = RunningMainWindow())
        m_frame = &main->Frame();
}

void CViewDbgMsg::OnDestroy()
{
    // Cleared before the base teardown so the Host callbacks stop reaching the frame. The log
    // closes last.
    m_frame = nullptr;
    CCellScrollView::OnDestroy();
    m_log.Close();
}

void CViewDbgMsg::DestroyCells() { CDrawDebug::DestroyAll(); }

SIZE CViewDbgMsg::GetTotalSize() { return CDrawDebug::GetTotalSize(); }

void CViewDbgMsg::DrawCells(CDrawDevice& dc, const RECT& clip) { CDrawDebug::DrawAll(dc, clip); }

void CViewDbgMsg::OnDataObjectUpdate(LPARAM)
{
    CDrawDebug::UpdateAll(this);
    // The snapshot moves only inside LogChangedMessages. Skipping this while the log is closed
    // lets opening it write the lines changed in between.
    if (m_log.IsOpen())
        m_log.LogChangedMessages(Host());
}

BOOL CViewDbgMsg::OnCommand(UINT id)
{
    if (id == kIdLogDebug)
        OnLogDebug();
    else if (id == kIdConfigureLogDebug)
        OnConfigureLogDebug();
    else
        return FALSE;
    return TRUE;
}

BOOL CViewDbgMsg::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.m_nID == kIdLogDebug) {
        ui.SetCheck(m_log.IsOpen() ? 1 : 0);
        return TRUE;
    }
    return ui.m_nID == kIdConfigureLogDebug;
}

CDebugLog::SHost CViewDbgMsg::Host()
{
    CMainWindow* main = RunningMainWindow();
    // The lambdas check m_frame when they run, not when built, so after OnDestroy they do nothing.
    // By contrast, main is taken once, here.
    CDebugLog::SHost host;
    host.refuseTaken = [this](const CLogFile& asking, const std::string& name) {
        return m_frame ? m_frame->RefuseTakenLogFile(asking, name) : FALSE;
    };
    host.box = [main](const std::string& text) {
        if (main)
            main->MessageBox(text, "", MB_ICONHAND);
    };
    host.stopped = [this](const std::string& path, int error) {
        if (m_frame)
            m_frame->ReportStoppedLog("Debug log", path, error, &m_log.File());
    };
    host.restarted = [this](const CLogFile& log) {
        if (m_frame)
            m_frame->ForgetLogNote(log);
    };
    return host;
}

void CViewDbgMsg::OnLogDebug() { m_log.OnLogDebug(Host()); }

void CViewDbgMsg::OnConfigureLogDebug() { RunConfigureDebugLogDialog(this); }

// ---- heading -----------------------------------------------------------------------------------------

CViewHeading::CViewHeading(QWidget* parent) : CCellScrollView(kViewHeadingId, {&theDataObjectNMEA}, {}, parent)
{
    setObjectName("headingView");
}

CViewHeading::~CViewHeading() { DestroyWindow(); }

CHeadingCompass::Sender CViewHeading::Sender() const
{
    // Rebuilt on every call, so the sender carries the m_frame current at that moment.
    return [frame = m_frame](std::string_view command) {
        return frame->SendToReceiver(command.data(), int(command.size()), FALSE);
    };
}

void CViewHeading::OnInitialUpdate()
{
    CCellScrollView::OnInitialUpdate();
    m_compass.StartReading(theDataObjectNMEA.HistoryNext());
    if (CMainWindow* main = RunningMainWindow())
        m_frame = &main->Frame();
}

LRESULT CViewHeading::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TIMER)
        return CCellScrollView::OnWindowMessage(message, wParam, lParam);
    // The compass is told whether the frame still has a window alongside each timer tick.
    m_compass.OnTimer(m_frame && m_frame->GetSafeHwnd() != 0, Sender());
    return 0;
}

void CViewHeading::OnDestroy()
{
    // Runs before m_frame is cleared, so the compass can still send through the frame.
    m_compass.OnDestroy(m_frame && m_frame->GetSafeHwnd() != 0, Sender());
    m_frame = nullptr;
    CCellScrollView::OnDestroy();
}

SIZE CViewHeading::GetTotalSize() { return CHeadingCompass::kTotalSize; }

void CViewHeading::DrawCells(CDrawDevice& dc, const RECT& clip)
{
    if (dc.Surface())
        m_compass.Draw(*dc.Surface(), clip);
}

void CViewHeading::OnDataObjectUpdate(LPARAM)
{
    if (!m_compass.ReadNewLines())
        return;
    // Only the text and needle areas are invalidated, not the whole view.
    CDrawDevice dc(this, FALSE);
    dc.InvalidateLP(m_compass.TextRect(), TRUE);
    dc.InvalidateLP(m_compass.NeedleRegion(), TRUE);
}

// ---- registration ------------------------------------------------------------------------------------

void RegisterDebugViews()
{
    // Registering the views also sets the factory that draws cells on the screen.
    SetScreenSurfaceFactory([] { return std::make_unique<platform::CQtDrawSurface>(); });
    RegisterViewFactory(kViewDebugId, [](CDocument&) -> QWidget* { return new CViewDbgMsg; });
    RegisterViewFactory(kViewHeadingId, [](CDocument&) -> QWidget* { return new CViewHeading; });
}
