/*
 * Shows three scrolling text panes fed by four decoders: beacon replies and replies share the
 * replies pane, while NMEA and RTCM each have their own. OnInitialUpdate starts each source's
 * CHistoryLines and subscribes to its decoder. Each decoder update reads that source's new lines
 * and appends them through the pane's model, which decides what is added and what is trimmed from
 * the top. Copy and cut act on whichever pane last had focus.
 */
#include "views/TextViews.h"

#include "decode/TextDecoders.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

namespace {

using T = CViewText;

// Dialog 135.
constexpr SFormControl kTextControls[] = {
    {EFormControl::Group, -1, "Messages and Reply's", 0, 0},
    {EFormControl::Pane, T::kIdReplies, "", 0, 0, 1, 1, -1, 560, 120},
    {EFormControl::Group, -2, "NMEA", 1, 0},
    {EFormControl::Pane, T::kIdNmea, "", 0, 0, 1, 1, -2, 560, 160},
    {EFormControl::Group, -3, "RTCM", 2, 0},
    {EFormControl::Pane, T::kIdRtcm, "", 0, 0, 1, 1, -3, 560, 120},
};
constexpr SDialogTemplate kTextTemplate{135, kTextControls};

} // namespace

// m_requests asks for no slots; it only manages listening and the view kind's off rule.
CViewText::CViewText()
    : CFormView(kTextTemplate),
      m_sources{{{CHistoryLines(theDataObjBeaconRply, kLineBufferSize, "TextVw beacon replies"), kIdReplies},
                 {CHistoryLines(theDataObjectReply, kLineBufferSize, "TextVw replies"), kIdReplies},
                 {CHistoryLines(theDataObjectNMEA, kLineBufferSize, "TextVw NMEA"), kIdNmea},
                 {CHistoryLines(theDataObjectRTCM, kLineBufferSize, "TextVw RTCM"), kIdRtcm}}},
      m_requests(kViewTextId, {})
{
    setObjectName("textView");
    SetFocusControl(kIdNmea);
    for (int id : {kIdReplies, kIdNmea, kIdRtcm}) {
        auto* pane = Control<QPlainTextEdit>(id);
        // With undo off, the appended text does not build up an undo history.
        pane->setUndoRedoEnabled(false);
    }
}

CViewText::~CViewText() { DestroyWindow(); }

void CViewText::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    std::vector<CDataObjectRoot*> decoders;
    for (SSource& s : m_sources) {
        // Decoder() is reached through a const reference, while Listen needs non-const pointers.
        decoders.push_back(const_cast<CDataObjectRoot*>(&s.lines.Decoder()));
        s.lines.Start();
    }
    m_requests.Listen(GetSafeHwnd(), decoders);
}

void CViewText::OnDestroy() { m_requests.OnDestroy(); }

void CViewText::OnDataObjectUpdate(WPARAM, LPARAM lParam)
{
    // Every source is checked, so a decoder update appends only that decoder's lines, to that
    // source's pane.
    for (SSource& s : m_sources)
        if (lParam == reinterpret_cast<LPARAM>(&s.lines.Decoder()))
            s.lines.ReadNew([&](std::string_view line) { AppendLine(s.pane, line); });
}

CTextPaneModel& CViewText::Model(int pane)
{
    // Any id other than NMEA or RTCM maps to the replies model.
    return pane == kIdNmea ? m_nmea : pane == kIdRtcm ? m_rtcm : m_replies;
}

const CTextPaneModel& CViewText::PaneModel(int pane) const
{
    // The const overload reuses Model, which changes nothing.
    return const_cast<CViewText*>(this)->Model(pane);
}

void CViewText::AppendLine(int pane, std::string_view line)
{
    auto* edit = Control<QPlainTextEdit>(pane);
    if (!edit)
        return;
    const CTextPaneModel::SAppend step = Model(pane).AppendLine(line);
    // When the model declines the line, the pane is left unchanged.
    if (!step.appended)
        return;
    QTextCursor cursor(edit->document());
    // The model reports how many displayed characters the trimmed lines took, and exactly that
    // many are removed from the start.
    if (step.trimmed > 0) {
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, int(step.trimmedShown));
        cursor.removeSelectedText();
    }
    // The cursor moves to the end explicitly, so new text lands there wherever the user had
    // clicked.
    cursor.movePosition(QTextCursor::End);
    edit->setTextCursor(cursor);
    const std::string shown = PaneDisplayText(step.added);
    edit->insertPlainText(QString::fromLatin1(shown.data(), qsizetype(shown.size())));
    edit->ensureCursorVisible();
}

void CViewText::OnControlFocus(int id)
{
    // Focus moving to a non-pane control keeps the last pane as the copy and cut target.
    if (id == kIdReplies || id == kIdNmea || id == kIdRtcm)
        m_focus = id;
}

void CViewText::OnEditCopy() { CopyControl(m_focus); }

void CViewText::OnEditCut() { CutControl(m_focus); }

// Copy is enabled only while the focused pane has selected text.
void CViewText::OnUpdateEditCopy(CCmdUI& ui) { ui.Enable(ControlHasSelection(m_focus)); }
