/*
 * Shows the receiver's run-time statistics from message 97 as read-only text fields. CViewRequests
 * asks for message 97's slot on the timer and applies the view kind's off rule. The view listens
 * to the message-97 decoder from OnInitialUpdate and, on each update from that decoder, refreshes
 * its snapshot and pushes it to the controls. The file also registers the factories for the three
 * text views.
 */
#include "views/TextViews.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgSlots.h"
#include "shell/DocumentsViews.h"

namespace {

// One read-only edit per statistic; ids 1020 to 1026 follow the rows from top to bottom.
constexpr int kIdSpareCpu = 1020;
constexpr int kIdMissedSubframes = 1021;
constexpr int kIdMaxSubframePending = 1022;
constexpr int kIdMissedAccumulations = 1023;
constexpr int kIdMissedMeasurements = 1024;
constexpr int kIdUnprocessedBytes = 1025;
constexpr int kIdDebugMsg0 = 1026;

// Dialog 140.
constexpr SFormControl kStatisticsControls[] = {
    {EFormControl::Label, 0, "Percent Spare CPU", 0, 0},
    {EFormControl::ReadOnlyEdit, kIdSpareCpu, "", 0, 1, 1, 1, 0, 120},
    {EFormControl::Label, 0, "Missed Subframes", 1, 0},
    {EFormControl::ReadOnlyEdit, kIdMissedSubframes, "", 1, 1, 1, 1, 0, 120},
    {EFormControl::Label, 0, "Max SubFrame Pending", 2, 0},
    {EFormControl::ReadOnlyEdit, kIdMaxSubframePending, "", 2, 1, 1, 1, 0, 120},
    {EFormControl::Label, 0, "Missed Accumulations", 3, 0},
    {EFormControl::ReadOnlyEdit, kIdMissedAccumulations, "", 3, 1, 1, 1, 0, 120},
    {EFormControl::Label, 0, "Missed  Measurements", 4, 0},
    {EFormControl::ReadOnlyEdit, kIdMissedMeasurements, "", 4, 1, 1, 1, 0, 120},
    {EFormControl::Label, 0, "Unprocessed Comm Bytes", 5, 0},
    {EFormControl::ReadOnlyEdit, kIdUnprocessedBytes, "", 5, 1, 1, 1, 0, 120},
    {EFormControl::Label, 0, "Num Debug Msg 0", 6, 0},
    {EFormControl::ReadOnlyEdit, kIdDebugMsg0, "", 6, 1, 1, 1, 0, 120},
};
constexpr SDialogTemplate kStatisticsTemplate{140, kStatisticsControls};

} // namespace

// Passing the view's template id makes the off-command follow this view kind's row in the
// view-kind table.
CViewStatistics::CViewStatistics() : CFormView(kStatisticsTemplate), m_requests(kViewStatisticsId, {kSlotMsg97})
{
    setObjectName("statisticsView");
    // An open view shows the last statistics at once.
    Refresh();
}

CViewStatistics::~CViewStatistics() { DestroyWindow(); }

void CViewStatistics::DoDataExchange(CDataExchange& dx)
{
    // Only the controls are written; returning on save keeps read-only fields from overwriting
    // m_stats.
    if (dx.SaveAndValidate())
        return; // shown only
    dx.Text(kIdSpareCpu, m_stats.spareCpu);
    dx.Text(kIdMaxSubframePending, m_stats.maxSubframePending);
    dx.Text(kIdMissedAccumulations, m_stats.missedAccumulations);
    dx.Text(kIdMissedMeasurements, m_stats.missedMeasurements);
    dx.Text(kIdMissedSubframes, m_stats.missedSubframes);
    dx.Text(kIdUnprocessedBytes, m_stats.unprocessedBytes);
    dx.Text(kIdDebugMsg0, m_stats.debugMsg0Count);
}

void CViewStatistics::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // Subscribing waits for the base initial update, so the window handle passed as listener
    // exists.
    m_requests.Listen(GetSafeHwnd(), {&theDataObjectBinaryMsg97});
    ResizeParentToFit();
}

void CViewStatistics::OnDataObjectUpdate(WPARAM, LPARAM lParam)
{
    // Updates from any other decoder are ignored.
    if (lParam != reinterpret_cast<LPARAM>(&theDataObjectBinaryMsg97))
        return;
    Refresh();
    // Refresh fills m_stats, and UpdateData(FALSE) then copies it into the fields.
    UpdateData(FALSE);
}

// The off-command goes while the frame and its port still exist.
void CViewStatistics::OnDestroy() { m_requests.OnDestroy(); }

void RegisterTextViews()
{
    // Each factory ignores the document and creates a fresh view.
    RegisterViewFactory(kViewCommandId, [](CDocument&) -> QWidget* { return new CViewRecvCmd; });
    RegisterViewFactory(kViewTextId, [](CDocument&) -> QWidget* { return new CViewText; });
    RegisterViewFactory(kViewStatisticsId, [](CDocument&) -> QWidget* { return new CViewStatistics; });
}
