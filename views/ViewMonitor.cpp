/*
 * Shows the receiver test in a form: the control table builds the report, the lamps and Reset
 * Test, and the constructor swaps the lamp frames for LED widgets. The view is the IMonitorWindow
 * of its CMonitorTest, and the test sets the report text, the lamp colours and the frame icon and
 * reads the unit text through it. In the other direction the view passes the test its timer ticks
 * and updates from its own three decoders. The test starts only in OnInitialUpdate, after the
 * listeners are registered.
 */
#include "views/ViewMonitor.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgSlots.h"
#include "decode/TextDecoders.h"
#include "shell/DocumentsViews.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "views/LEDButtonWidget.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kLampSide = 20;

// Each lamp is a frame of kLampSide square; the constructor replaces the frames whose ids are in
// CMonitorTest::kLampIds.
constexpr SFormControl kMonitorControls[] = {
    {EFormControl::Frame, CMonitorTest::kLampDiag, nullptr, 0, 0, 1, 1, 0, kLampSide, kLampSide},
    {EFormControl::Label, 0, "DIAG", 0, 1},
    {EFormControl::Frame, CMonitorTest::kLampFlag, nullptr, 0, 2, 1, 1, 0, kLampSide, kLampSide},
    {EFormControl::Label, 0, "FLAG", 0, 3},
    {EFormControl::Frame, CMonitorTest::kLampLock, nullptr, 0, 4, 1, 1, 0, kLampSide, kLampSide},
    {EFormControl::Label, 0, "LOCK", 0, 5},
    {EFormControl::Frame, CMonitorTest::kLampDiff, nullptr, 0, 6, 1, 1, 0, kLampSide, kLampSide},
    {EFormControl::Label, 0, "DIFF", 0, 7},
    {EFormControl::Frame, CMonitorTest::kLampStatus, nullptr, 1, 0, 1, 1, 0, kLampSide, kLampSide},
    {EFormControl::Label, 0, "STATUS", 1, 1, 1, 3},
    {EFormControl::Button, CViewMonitor::kIdResetTest, "&Reset Test", 1, 4, 1, 4},
    {EFormControl::Pane, CViewMonitor::kIdReport, "", 2, 0, 1, 8, 0, 380, 180},
};
constexpr SDialogTemplate kMonitorTemplate{CViewMonitor::kTemplateId, kMonitorControls};

} // namespace

CViewMonitor::CViewMonitor(QWidget* parent)
    : CFormView(kMonitorTemplate, parent), m_requests(kViewMonitorId, {kSlotMsg1, kSlotMsg99, kSlotDiag1}),
      m_test(*this)
{
    setObjectName("monitorView");
    for (int id : CMonitorTest::kLampIds) {
        auto* lamp = new CLEDButtonWidget;
        ReplaceControl(id, lamp);
        // Fixed at its minimum size so the grid cannot stretch the lamp.
        lamp->setFixedSize(lamp->minimumSize());
    }
    if (auto* reset = Control<QPushButton>(kIdResetTest))
        QObject::connect(reset, &QPushButton::clicked, this, [this] { OnResetTest(); });
}

CViewMonitor::~CViewMonitor() { DestroyWindow(); }

void CViewMonitor::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // Registers for messages 1 and 99 and the diagnostic line, matching the slots the constructor
    // gave m_requests.
    m_requests.Listen(GetSafeHwnd(), {&theDataObjectBinaryMsg1, &theDataObjectBinaryMsg99, &theDataObjectDiag1});
    ResizeParentToFit();
    // Sets square only if it is not already set and then repaints; the other lamps keep their
    // shape.
    if (CLEDButtonWidget* status = Lamp(CMonitorTest::kLampStatus); status && !status->lamp.square) {
        status->lamp.square = TRUE;
        status->update();
    }
    m_test.Start();
}

void CViewMonitor::OnResetTest() { m_test.RunTestStep(TRUE); }

bool CViewMonitor::HandlesEditCommand(UINT id) const { return id == res::ID_EDIT_COPY; }

void CViewMonitor::OnEditCopy() { CopyControl(kIdReport); }

void CViewMonitor::OnUpdateEditCopy(CCmdUI& ui) { ui.Enable(ControlHasSelection(kIdReport)); }

// Null when the control is missing or is not an LED widget; every caller checks for this.
CLEDButtonWidget* CViewMonitor::Lamp(int id) const { return dynamic_cast<CLEDButtonWidget*>(Control(id)); }

void CViewMonitor::OnTimer()
{
    m_requests.OnTimer();
    m_test.OnTimer();
}

void CViewMonitor::OnDataObjectUpdate(WPARAM, LPARAM lParam)
{
    // Updates from decoders this view did not register for never reach the test.
    if (m_requests.IsOwnDecoder(lParam))
        m_test.OnDataObjectUpdate(lParam);
}

void CViewMonitor::OnDestroy()
{
    m_test.OnDestroy();
    m_requests.OnDestroy();
}

void CViewMonitor::ShowStatusText(const std::string& text)
{
    if (auto* report = Control<QPlainTextEdit>(kIdReport))
        report->setPlainText(QString::fromLatin1(text.data(), qsizetype(text.size())).replace("\r\n", "\n"));
}

void CViewMonitor::SetLampColour(int controlId, COLORREF colour)
{
    // Repaints only when the colour actually changes.
    if (CLEDButtonWidget* lamp = Lamp(controlId); lamp && lamp->lamp.colour != colour) {
        lamp->lamp.colour = colour;
        lamp->update();
    }
}

void CViewMonitor::SetFrameIcon(BOOL failed)
{
    // With no main frame the icon is left as it is.
    if (CMainFrame* frame = CurrentMainFrame())
        frame->SetFrameIcon(failed);
}

std::string CViewMonitor::GetUnitText() const
{
    const CMainFrame* frame = CurrentMainFrame();
    // Empty when no main frame is running.
    return frame ? frame->GetUnitText() : std::string();
}

void RegisterMonitorView()
{
    RegisterViewFactory(kViewMonitorId, [](CDocument&) -> QWidget* { return new CViewMonitor; });
}
