/*
 * Runs the receiver command window on form 133: a combo box holds the command history, a list
 * holds the help table's commands, and panes show the help text and the replies. OnSend reads the
 * edit text as Latin-1 and gives it to CCommandWindow, which returns the reply box text and
 * whether the history grew. Updates from the reply and beacon reply decoders go to the same logic,
 * which says when its reply text changed. Edit commands act on whichever of the reply pane and the
 * command box last had the focus.
 */
#include "views/TextViews.h"

#include "decode/TextDecoders.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using C = CViewRecvCmd;

// Dialog 133.
constexpr int kGroupSend = -1;
// Group ids are negative, apart from the positive control ids and the 0 that labels use.
constexpr int kGroupHelp = -2;
constexpr SFormControl kRecvCmdControls[] = {
    {EFormControl::Group, kGroupSend, "Send To Receiver", 0, 0},
    {EFormControl::Label, 0, "Message:", 0, 0, 1, 1, kGroupSend},
    {EFormControl::ComboBox, C::kIdCommand, "", 0, 1, 1, 1, kGroupSend, 360},
    {EFormControl::Button, C::kIdSend, "Send", 0, 2, 1, 1, kGroupSend},
    {EFormControl::Label, 0, "Reply:", 1, 0, 1, 1, kGroupSend},
    {EFormControl::CheckBox, C::kIdShowBeacon, "Show Beacon Reply", 1, 1, 1, 2, kGroupSend},
    {EFormControl::Pane, C::kIdReply, "", 2, 0, 1, 3, kGroupSend, 0, 140},
    {EFormControl::Group, kGroupHelp, "Command List and Help", 1, 0},
    {EFormControl::ListBox, C::kIdHelpList, "", 0, 0, 1, 1, kGroupHelp, 220, 200},
    {EFormControl::Pane, C::kIdHelp, "", 0, 1, 1, 1, kGroupHelp, 320, 200},
};
constexpr SDialogTemplate kRecvCmdTemplate{133, kRecvCmdControls};

// Latin-1 bytes of a text the screen gave; false when a character has no Latin-1 byte.
bool ToLatin1(const QString& text, std::string& out)
{
    // Rejects the text before converting it, so a command never goes out with substituted bytes:
    // "é" (0xE9) passes and "€" (0x20AC) fails.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    const QByteArray bytes = text.toLatin1();
    out.assign(bytes.constData(), std::size_t(bytes.size()));
    return true;
}

} // namespace

// No slots are given, so this view only listens; OnInitialUpdate registers the two reply decoders.
CViewRecvCmd::CViewRecvCmd() : CFormView(kRecvCmdTemplate), m_requests(kViewCommandId, {})
{
    setObjectName("commandView");
    SetFocusControl(kIdCommand);
    Control<QListWidget>(kIdHelpList)->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(Control<QPushButton>(kIdSend), &QPushButton::clicked, this, [this] { OnSend(); });
    auto* list = Control<QListWidget>(kIdHelpList);
    QObject::connect(list, &QListWidget::currentRowChanged, this, [this] { OnHelpSelChange(); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnHelpDblClk(); });
}

CViewRecvCmd::~CViewRecvCmd() { DestroyWindow(); }

void CViewRecvCmd::DoDataExchange(CDataExchange& dx) { dx.Check(kIdShowBeacon, theShowBeaconReply); }

void CViewRecvCmd::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    auto* list = Control<QListWidget>(kIdHelpList);
    for (const SCommandHelp& h : theCommandHelpTable)
        list->addItem(QString::fromLatin1(h.command));
    // No row is selected at first, so the help pane stays empty until the user picks a command.
    list->setCurrentRow(-1);
    Control<QPlainTextEdit>(kIdHelp)->clear();

    auto* combo = Control<QComboBox>(kIdCommand);
    for (const std::string& entry : m_logic.List())
        combo->addItem(QString::fromLatin1(entry.data(), qsizetype(entry.size())));
    // Selects the newest entry, or nothing when the history is empty.
    combo->setCurrentIndex(m_logic.List().empty() ? -1 : 0);

    m_requests.Listen(GetSafeHwnd(), {&theDataObjectReply, &theDataObjBeaconRply});
    // The logic starts only after the listeners are in place.
    m_logic.Start();
}

void CViewRecvCmd::OnDestroy() { m_requests.OnDestroy(); }

void CViewRecvCmd::OnSend()
{
    // A copy, so the main frame fallback never sticks in m_sender and the frame is looked up again
    // on each send.
    SCommandSender sender = m_sender;
    if (!sender.send) {
        CMainFrame* frame = CurrentMainFrame();
        // With neither a test sender nor a main frame nothing is sent, and the reply pane keeps
        // its text.
        if (!frame)
            return;
        sender.send = [frame](const char* bytes, int count, BOOL showBox) {
            return frame->SendToReceiver(bytes, count, showBox);
        };
        sender.status = [frame](int pane, const char* text) { frame->SetStatus2Text(pane, text); };
    }
    auto* combo = Control<QComboBox>(kIdCommand);
    const QString shown = combo->currentText();
    std::string typed;
    // UpdateData runs first and stores the beacon check box in theShowBeaconReply. If it fails, or
    // the text has a character outside Latin-1, Send receives null in place of the typed text.
    const bool read = UpdateData(TRUE) && ToLatin1(shown, typed);
    const CCommandWindow::SSendResult r = m_logic.Send(read ? &typed : nullptr, sender);
    ShowReplyText(r.replyBox);
    if (r.addedToHistory) {
        // The list grows under the edit field, which keeps what was typed.
        combo->insertItem(0, shown);
        combo->setEditText(shown);
    }
}

void CViewRecvCmd::OnHelpSelChange()
{
    const int row = Control<QListWidget>(kIdHelpList)->currentRow();
    // currentRow is -1 when the list has no selection; the upper bound keeps the index inside the
    // help table.
    if (row < 0 || row >= kCommandHelpRows)
        return;
    // The help text's CR LF line ends become newlines for the pane.
    Control<QPlainTextEdit>(kIdHelp)->setPlainText(QString::fromLatin1(PaneDisplayText(theCommandHelpTable[row].help)));
}

void CViewRecvCmd::OnHelpDblClk()
{
    const int row = Control<QListWidget>(kIdHelpList)->currentRow();
    if (row < 0 || row >= kCommandHelpRows)
        return;
    // A double click only copies the command into the edit field; nothing is sent until Send.
    Control<QComboBox>(kIdCommand)->setEditText(QString::fromLatin1(theCommandHelpTable[row].command));
}

void CViewRecvCmd::OnDataObjectUpdate(WPARAM, LPARAM lParam)
{
    // True when the reply text changed; other updates leave the pane as it is.
    if (m_logic.OnDataObjectUpdate(lParam))
        ShowReplyText(m_logic.ReplyText());
}

void CViewRecvCmd::ShowReplyText(const std::string& text)
{
    const std::string shown = PaneDisplayText(text);
    Control<QPlainTextEdit>(kIdReply)->setPlainText(QString::fromLatin1(shown.data(), qsizetype(shown.size())));
}

void CViewRecvCmd::OnControlFocus(int id)
{
    // Focus on the help list or the help pane leaves m_focus unchanged, so edit commands still act
    // on the last of these two boxes.
    if (id == kIdReply || id == kIdCommand)
        m_focus = id;
}

void CViewRecvCmd::OnEditCopy() { CopyControl(m_focus); }

// In the reply pane, Cut only copies and the text stays.
void CViewRecvCmd::OnEditCut()
{
    if (m_focus == kIdCommand)
        CutControl(kIdCommand);
    else
        CopyControl(kIdReply);
}

void CViewRecvCmd::OnEditPaste() { PasteControl(kIdCommand); }

void CViewRecvCmd::OnUpdateEditCopy(CCmdUI& ui) { ui.Enable(ControlHasSelection(m_focus)); }

// Cut is enabled only in the command box, and only while it has a selection.
void CViewRecvCmd::OnUpdateEditCut(CCmdUI& ui) { ui.Enable(m_focus == kIdCommand && ControlHasSelection(kIdCommand)); }

// Paste always targets the command box, whichever box has the focus.
void CViewRecvCmd::OnUpdateEditPaste(CCmdUI& ui) { ui.Enable(ClipboardHasText()); }
