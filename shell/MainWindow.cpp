/*
 * Hosts the program's child frames in an MDI area and routes every menu, toolbar and shortcut
 * command to them. LoadFrame builds the widgets, one QAction per command id taken from the menu
 * tables, the toolbar and two status bars, then starts a timer that re-asks every command's state.
 * Commands and state queries go to the active child's edit router, view, document and frame, then
 * to this window and the app. Most real work is forwarded to the owned CMainFrame. DestroyFrame
 * tears everything down once, views first, and both the destructor and shut-down rely on its
 * guard.
 */
#include "shell/MainWindow.h"

#include "platform/MessageBox.h"
#include "resources/Resources.h"
#include "shell/DocumentRefresh.h"
#include "shell/DocumentsViews.h"
#include "shell/EditCommands.h"
#include "shell/MainFrame.h"
#include "shell/MainWindowChild.h"
#include "shell/UserLocationDlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// One runner shared by every window, set through SetOpenReceiverDialog; while it is empty
// RunOpenReceiverDialog answers IDCANCEL without showing anything.
std::function<int(QWidget*)>& OpenReceiverDialog()
{
    static std::function<int(QWidget*)> run;
    return run;
}

// The two log configuration dialogs, always replaced together by SetLogDialogs.
struct SLogDialogs {
    std::function<int(QWidget*)> configureLog;
    std::function<int(QWidget*)> configureBinLog;
};
SLogDialogs& LogDialogs()
{
    static SLogDialogs dialogs;
    return dialogs;
}
// Both runners must be set; with either missing the two configure commands are reported unhandled
// by OnCommand and OnUpdateCommand.
bool HasLogDialogs() { return LogDialogs().configureLog && LogDialogs().configureBinLog; }

// The prompt of a command: status text before the '\n', tool tip after it.
void SetPrompt(QAction* action, UINT id)
{
    // Null means the id has no string, and the action keeps Qt's default tips.
    const char* prompt = res::LoadString(id);
    if (!prompt)
        return;
    // For example "Connect to the receiver\nConnect" gives the status tip "Connect to the
    // receiver" and the tool tip "Connect"; a prompt with no '\n' sets only the status tip.
    const QString text = QString::fromLatin1(prompt);
    action->setStatusTip(text.section('\n', 0, 0));
    if (text.contains('\n'))
        action->setToolTip(text.section('\n', 1, 1));
}

// A toolbar face: the button's short text in a small box.
QIcon ToolFace(const char* face)
{
    // The same 30 by 22 size BuildToolbar sets as the toolbar's icon size, so faces are not
    // scaled.
    QPixmap pixmap(30, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(QColor(236, 236, 228));
    // The half-pixel origin and 29 by 21 size keep the whole rounded outline inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, 29, 21), 3, 3);
    QFont f = p.font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 96));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(face));
    return QIcon(pixmap);
}

// A green ring by default, a red one when alternate is set; the white centre is common to both.
QIcon FrameIcon(bool alternate)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(alternate ? QColor(200, 0, 0) : QColor(0, 127, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 28, 28);
    p.setBrush(Qt::white);
    p.drawEllipse(11, 11, 10, 10);
    return QIcon(pixmap);
}

} // namespace

// ---- child frame ---------------------------------------------------------------------------------

CChildFrame::CChildFrame(CDocTemplate& tmpl, CDocument& document, QWidget* view)
    : m_template(tmpl), m_document(&document), m_view(view)
{
    // An accepted close deletes the frame, so Release runs from closeEvent and again from the
    // destructor.
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setWindowTitle(QString::fromStdString(document.GetTitle()));
    // Only CViewBase views are tied to the document; any other widget is just shown.
    if (auto* v = dynamic_cast<CViewBase*>(view))
        v->AttachDocument(&document);
}

CChildFrame::~CChildFrame() { Release(); }

void CChildFrame::closeEvent(QCloseEvent* event)
{
    // The base class decides acceptance; a refused close leaves the view attached.
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        Release();
}

void CChildFrame::Release()
{
    // The view's window goes before it is detached, so it is torn down while still linked to its
    // document.
    if (auto* v = dynamic_cast<CViewBase*>(m_view)) {
        v->DestroyWindow();
        v->DetachDocument();
    }
    // The template may have dropped the document already (all documents closed at exit).
    for (CDocument* d : m_template.GetDocuments())
        if (d == m_document && d->GetViews().empty())
            m_template.RemoveDocument(d);
    // With the pointer cleared, the second Release (destructor after close) matches no document in
    // the template loop.
    m_document = nullptr;
}

// ---- main window ---------------------------------------------------------------------------------

void CMainWindow::SetOpenReceiverDialog(std::function<int(QWidget*)> run) { OpenReceiverDialog() = std::move(run); }

void CMainWindow::SetLogDialogs(std::function<int(QWidget*)> configureLog, std::function<int(QWidget*)> configureBinLog)
{
    LogDialogs() = {std::move(configureLog), std::move(configureBinLog)};
}

// The frame is made before any widget exists; only its callbacks are wired here, the widgets come
// in LoadFrame.
CMainWindow::CMainWindow(CPelmoraApp& app) : m_app(app), m_frame(std::make_unique<CMainFrame>(*this))
{
    setObjectName("mainFrame");
    setWindowTitle(QString::fromLatin1(res::LoadString(res::IDR_MAINFRAME)));
    setWindowIcon(FrameIcon(false));
    resize(1024, 720);
    // The frame's one-second timer calls this with its tick count, refreshing the views of every
    // registered document.
    m_frame->SetViewRefresh([](unsigned tick) { RefreshDocuments(CDocTemplateRegistry(), tick); });
    m_frame->SetLocationDialogRunner([this] { return RunUserLocationDialog(this); });
    // The lambdas read LogDialogs at call time, so dialogs set after construction still apply;
    // unset ones answer IDCANCEL.
    m_frame->SetLogDialogRunners(
        [this] { return LogDialogs().configureLog ? LogDialogs().configureLog(this) : IDCANCEL; },
        [this] { return LogDialogs().configureBinLog ? LogDialogs().configureBinLog(this) : IDCANCEL; });
}

// DestroyFrame is guarded, so an earlier explicit call makes this one do nothing.
CMainWindow::~CMainWindow() { DestroyFrame(); }

// Order matters: actions must exist before the toolbar and menus, which look actions up by id and
// skip unknown ids.
BOOL CMainWindow::LoadFrame()
{
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName("mdiArea");
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(m_mdi, 1);
    // The second bar sits above the first, as the later-made bar of the same side does.
    m_status2 = new QStatusBar(central);
    m_status2->setObjectName("statusBar2");
    m_status2->setSizeGripEnabled(false);
    // Added after the area, so this bar sits under it and above the window's own status bar.
    column->addWidget(m_status2);
    setCentralWidget(central);

    BuildActions();
    BuildToolbar();
    BuildStatusBars();
    // Sets m_menuId to the main menu, so activating no child later does not rebuild it.
    BuildMenuBar(res::IDR_MAINFRAME);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { OnSubWindowActivated(sub); });

    // -1 is the frame's failure result; FALSE is returned with no update timer started.
    if (m_frame->OnCreate() == -1)
        return FALSE;

    // Command state is polled every kUpdateMs; the direct call below sets it right before the
    // first tick.
    m_updateTimer = new QTimer(this);
    connect(m_updateTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
    m_updateTimer->start(kUpdateMs);
    UpdateCommandUI();
    return TRUE;
}

void CMainWindow::BuildActions()
{
    // Ids already present are skipped, so the first text seen wins: the menu tables first, then
    // the fixed commands only where no menu listed them.
    auto add = [this](UINT id, const char* text) {
        if (m_actions.count(id))
            return;
        auto* action = new QAction(QString::fromLatin1(text ? text : ""), this);
        action->setData(id);
        SetPrompt(action, id);
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        addAction(action); // shortcuts work whatever menu is showing
        m_actions[id] = action;
    };
    // The main menu, the trace menu and each view kind's menu; the kind table ends at a null key.
    std::vector<int> menuIds{res::IDR_MAINFRAME, res::IDR_TRACE};
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        menuIds.push_back(k->id);
    for (int menuId : menuIds)
        for (const res::SMenuPopup* popup : MenuBarOf(menuId))
            for (const res::SMenuItem& item : popup->items)
                if (item.id != 0)
                    add(item.id, item.text);
    add(res::ID_EDIT_CUT, "Cu&t");
    add(res::ID_EDIT_COPY, "&Copy");
    add(res::ID_EDIT_PASTE, "&Paste");
    add(res::ID_EDIT_UNDO, "&Undo");
    add(res::ID_FILE_PRINT, "&Print...");
    add(res::ID_NEXT_PANE, "Next Pane");
    add(res::ID_PREV_PANE, "Previous Pane");

    // Accelerators are grouped by id so several keys for one command become one shortcut list; ids
    // with no action are dropped.
    std::map<UINT, QList<QKeySequence>> keys;
    for (const res::SAccelerator& a : res::Accelerators())
        keys[a.id].append(QKeySequence(QString::fromLatin1(a.keys)));
    for (auto& [id, list] : keys)
        if (QAction* action = Action(id))
            action->setShortcuts(list);
}

void CMainWindow::BuildMenuBar(int resourceId)
{
    // Activating another frame of the same kind costs nothing.
    if (resourceId == m_menuId)
        return;
    m_menuId = resourceId;
    // Kinds that share a menu table share its menus; each table's menus are made once and kept, so
    // switching kinds only swaps the bar's entries.
    const std::span<const res::SMenuPopup* const> popups = MenuBarOf(resourceId);
    QList<QAction*>& entries = m_menuSets[popups.data()];
    if (entries.isEmpty()) {
        for (const res::SMenuPopup* popup : popups) {
            auto* menu = new QMenu(QString::fromLatin1(popup->title), this);
            for (const res::SMenuItem& item : popup->items) {
                if (item.id == 0)
                    menu->addSeparator();
                else if (QAction* action = Action(item.id))
                    menu->addAction(action);
            }
            // State is refreshed just before the menu opens, not left to the next timer tick.
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
            // Menus flagged as window lists rebuild their frame entries each time they open.
            if (popup->windowList)
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { ListWindows(menu); });
            entries.append(menu->menuAction());
        }
    }
    QMenuBar* bar = menuBar();
    // Removing entries does not delete the menus, which the window owns and the cache keeps.
    for (QAction* a : bar->actions())
        bar->removeAction(a);
    bar->addActions(entries);
}

void CMainWindow::ListWindows(QMenu* menu)
{
    // The open frames follow the window commands, the active one checked.
    for (QAction* a : menu->actions())
        if (a->property("windowEntry").toBool())
            delete a;
    // The earlier entries, separator included, were deleted above by their windowEntry tag; with
    // no frames nothing is added back.
    const QList<QMdiSubWindow*> subs = m_mdi->subWindowList();
    if (subs.isEmpty())
        return;
    // Tagged too, so the next opening removes it with the entries.
    menu->addSeparator()->setProperty("windowEntry", true);
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        // Numbered from 1 with a mnemonic, e.g. "&1 Title".
        QAction* a = menu->addAction(QString("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setProperty("windowEntry", true);
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] {
            // The frame may have closed since the menu was built; only a still-listed frame is
            // activated.
            if (m_mdi->subWindowList().contains(sub))
                ActivateSubWindow(sub);
        });
    }
}

void CMainWindow::BuildToolbar()
{
    m_toolbar = addToolBar("Standard");
    m_toolbar->setObjectName("toolbar");
    m_toolbar->setIconSize(QSize(30, 22));
    // Id 0 is a separator; buttons whose id has no action are left out.
    for (const res::SToolButton& b : res::Toolbar()) {
        if (b.id == 0) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* action = Action(b.id);
        if (!action)
            continue;
        // The icon goes on the shared action, so menu entries for the command show it too.
        action->setIcon(ToolFace(b.face));
        m_toolbar->addAction(action);
    }
}

void CMainWindow::BuildStatusBars()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("statusBar");
    // Three permanent panes at the bar's right, kept in m_panes for SetPaneText and PaneText.
    for (UINT id : {res::ID_INDICATOR_CONNECTION, res::ID_INDICATOR_DATE, res::ID_INDICATOR_PORT}) {
        auto* pane = new QLabel(QString::fromLatin1(res::LoadString(id)), bar);
        pane->setObjectName(QString("pane%1").arg(id));
        pane->setMinimumWidth(100);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(pane);
        m_panes[id] = pane;
    }
    for (int i = 0; i < kStatus2PaneCount; ++i) {
        auto* pane = new QLabel(m_status2);
        pane->setObjectName(QString("status2Pane%1").arg(i));
        // A long text must not hold the window wide: the pane may cut it, and its tip shows it whole.
        pane->setMinimumWidth(1);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        m_status2->addWidget(pane, 1);
        m_status2Panes[i] = pane;
    }
}

// Null for an unknown id; callers skip such commands.
QAction* CMainWindow::Action(UINT id) const
{
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QString CMainWindow::PaneText(UINT paneId) const
{
    auto it = m_panes.find(paneId);
    return it == m_panes.end() ? QString() : it->second->text();
}

QString CMainWindow::Status2Text(int pane) const
{
    // Out-of-range or unbuilt panes read as empty text.
    return pane >= 0 && pane < kStatus2PaneCount && m_status2Panes[pane] ? m_status2Panes[pane]->text() : QString();
}

// ---- command routing -----------------------------------------------------------------------------

namespace {

// The active child's command targets in routing order; all left empty when no child frame is
// active.
struct SChain {
    CEditCommandRouter edit{nullptr};
    CCmdTarget* view = nullptr;
    CCmdTarget* document = nullptr;
    CCmdTarget* frame = nullptr;
};

SChain ActiveChain(QMdiArea* mdi)
{
    SChain chain;
    auto* child = mdi ? dynamic_cast<CChildFrame*>(mdi->activeSubWindow()) : nullptr;
    if (!child)
        return chain;
    // A view without IEditCommands gives a router with a null target.
    chain.edit = CEditCommandRouter(dynamic_cast<IEditCommands*>(child->View()));
    chain.view = dynamic_cast<CCmdTarget*>(child->View());
    chain.document = child->Document();
    chain.frame = child;
    return chain;
}

} // namespace

// The targets run from the active view outward to this window and the app.
BOOL CMainWindow::ExecuteCommand(UINT id)
{
    SChain c = ActiveChain(m_mdi);
    return RouteCommand({&c.edit, c.view, c.document, c.frame, this, &m_app}, id);
}

void CMainWindow::UpdateCommandUI()
{
    // Timer ticks or menu openings during teardown do nothing.
    if (m_destroyed)
        return;
    SChain c = ActiveChain(m_mdi);
    for (auto& [id, action] : m_actions) {
        CCmdUI ui(id);
        // The current check goes in, so a target that never sets it leaves it unchanged.
        ui.m_checked = action->isChecked();
        RouteCommandUI({&c.edit, c.view, c.document, c.frame, this, &m_app}, ui);
        action->setEnabled(ui.m_enabled);
        // An action becomes checkable the first time any target checks it and stays checkable.
        if (ui.m_checked && !action->isCheckable())
            action->setCheckable(true);
        if (action->isCheckable())
            action->setChecked(ui.m_checked);
        // The text changes only when some target set one.
        if (ui.m_textSet)
            action->setText(QString::fromStdString(ui.m_text));
    }
    // Both panes are set on every update; SetPaneText skips unchanged text.
    SetPaneText(res::ID_INDICATOR_CONNECTION, m_frame->OnUpdateConnectionPane());
    SetPaneText(res::ID_INDICATOR_DATE, m_frame->OnUpdateDatePane());
}

// This window's link in the chain; FALSE for ids it does not handle, and for the configure
// commands without dialogs, lets routing go on.
BOOL CMainWindow::OnCommand(UINT id)
{
    switch (id) {
    case res::ID_CONNECT:
        m_frame->OnConnect();
        return TRUE;
    case res::ID_DISCONNECT:
        m_frame->OnDisconnect();
        return TRUE;
    case res::ID_LOG_DATA:
        m_frame->OnLogData();
        return TRUE;
    case res::ID_LOG_BINARY:
        m_frame->OnLogBinaryData();
        return TRUE;
    case res::ID_LOG_PHASE:
        m_frame->OnLogPhaseData();
        return TRUE;
    case res::ID_PROCESS_WAAS:
        m_frame->OnProcessWaas();
        return TRUE;
    case res::ID_CONFIGURE_LOCATION:
        m_frame->OnConfigureLocation();
        return TRUE;
    case res::ID_CONFIGURE_LOG:
        if (!HasLogDialogs())
            return FALSE;
        m_frame->OnConfigureLog();
        return TRUE;
    case res::ID_CONFIGURE_BIN_LOG:
        if (!HasLogDialogs())
            return FALSE;
        m_frame->OnConfigureBinLog();
        return TRUE;
    case res::ID_VIEW_TOOLBAR:
        m_toolbar->setVisible(!m_toolbar->isVisible());
        return TRUE;
    case res::ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        return TRUE;
    case res::ID_WINDOW_CASCADE:
        m_mdi->cascadeSubWindows();
        return TRUE;
    case res::ID_WINDOW_TILE_HORZ:
        m_mdi->tileSubWindows();
        return TRUE;
    // Qt's area has no icon arrangement of its own; ArrangeIcons does it.
    case res::ID_WINDOW_ARRANGE:
        ArrangeIcons();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CMainWindow::OnUpdateCommand(CCmdUI& ui)
{
    switch (ui.m_nID) {
    case res::ID_CONNECT:
        // Claimed with its enabled state left as the CCmdUI had it.
        return TRUE;
    case res::ID_DISCONNECT:
        ui.Enable(m_frame->OnUpdateDisconnect());
        return TRUE;
    case res::ID_LOG_DATA:
        ui.SetCheck(m_frame->IsTextLogOpen());
        ui.Enable(m_frame->IsOpen());
        return TRUE;
    case res::ID_LOG_BINARY:
        ui.SetCheck(m_frame->IsBinaryLogOpen());
        ui.Enable(m_frame->IsOpen());
        return TRUE;
    case res::ID_LOG_PHASE:
        ui.SetCheck(m_frame->IsPhaseLogOpen());
        ui.Enable(m_frame->IsOpen());
        return TRUE;
    case res::ID_PROCESS_WAAS: {
        const auto state = m_frame->OnUpdateProcessWaas();
        ui.Enable(state.enabled);
        ui.SetCheck(state.checked);
        return TRUE;
    }
    case res::ID_CONFIGURE_LOCATION:
        return TRUE;
    case res::ID_CONFIGURE_LOG:
    case res::ID_CONFIGURE_BIN_LOG:
        return HasLogDialogs() ? TRUE : FALSE;
    case res::ID_VIEW_TOOLBAR:
        // The toolbar is null until BuildToolbar has run.
        ui.SetCheck(m_toolbar && !m_toolbar->isHidden());
        return TRUE;
    case res::ID_VIEW_STATUS_BAR:
        ui.SetCheck(!statusBar()->isHidden());
        return TRUE;
    case res::ID_WINDOW_CASCADE:
    case res::ID_WINDOW_TILE_HORZ:
    case res::ID_WINDOW_ARRANGE:
        return TRUE;
    default:
        return FALSE;
    }
}

// Frames that are not minimised are left where they are.
void CMainWindow::ArrangeIcons()
{
    // Minimised frames in a row along the bottom of the area.
    int x = 0;
    for (QMdiSubWindow* sub : m_mdi->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        const QSize size = sub->size();
        // Each minimised frame's bottom edge sits on the viewport's bottom; two 160-wide frames go
        // to x 0 and 160.
        sub->move(x, m_mdi->viewport()->height() - size.height());
        x += size.width();
    }
}

// ---- child frames --------------------------------------------------------------------------------

bool CMainWindow::CanCreateView(const CDocTemplate& tmpl) const { return FindViewFactory(tmpl.GetResourceId()) != nullptr; }

// Fails with no factory for the template's resource id, before LoadFrame has made the area, or
// when the factory returns no view.
bool CMainWindow::CreateChildFrame(CDocTemplate& tmpl, CDocument& document, bool makeVisible)
{
    const ViewFactory* factory = FindViewFactory(tmpl.GetResourceId());
    if (!factory || !m_mdi)
        return false;
    QWidget* view = (*factory)(document);
    if (!view)
        return false;
    auto* child = new CChildFrame(tmpl, document, view);
    child->setObjectName(QString("child%1").arg(tmpl.GetResourceId()));
    child->setWindowIcon(windowIcon());
    // The frame is in the area before the view's initial update runs.
    m_mdi->addSubWindow(child);
    if (auto* v = dynamic_cast<CViewBase*>(view))
        v->OnInitialUpdate();
    // New frames cascade from the top-left corner; the area's own placement lays each beside the
    // others, off the visible area once a few are open.
    const int step = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child);
    const int n = int(m_mdi->subWindowList().size() - 1) % 10;
    child->move(n * step, n * step);
    // A frame made hidden is not activated.
    if (makeVisible) {
        child->show();
        m_mdi->setActiveSubWindow(child);
    }
    return true;
}

void CMainWindow::ActivateFrame(CViewBase& view)
{
    QMdiSubWindow* sub = nullptr;
    // Walks up from the view to the first enclosing QMdiSubWindow; with none the main window is
    // still brought forward.
    for (QWidget* w = dynamic_cast<QWidget*>(&view); w && !sub; w = w->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(w);
    ActivateSubWindow(sub);
}

void CMainWindow::ActivateSubWindow(QMdiSubWindow* sub)
{
    // A minimised frame cannot be found among many, so it comes back; a maximised one stays so.
    if (sub) {
        if (sub->isMinimized())
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
    }
    // Runs with or without a frame, so the main window is raised either way.
    activateWindow();
}

void CMainWindow::ReportCreateFailure()
{
    MessageBox(res::LoadString(res::AFX_IDP_FAILED_TO_CREATE_DOC), "", MB_ICONHAND);
}

void CMainWindow::OnSubWindowActivated(QMdiSubWindow* sub)
{
    NotifyViewActivation(sub);
    auto* child = dynamic_cast<CChildFrame*>(sub);
    // The active child's kind picks the menu; no child gives the main menu, and BuildMenuBar does
    // nothing if it is unchanged.
    BuildMenuBar(child ? child->Template().GetResourceId() : res::IDR_MAINFRAME);
    UpdateTitle();
}

void CMainWindow::NotifyViewActivation(QMdiSubWindow* sub)
{
    // No frame active (the main window lost the focus, or the last frame closed) is no switch
    // between views; the same frame active again is none either.
    if (m_destroyed || !sub || sub == m_activeSub)
        return;
    auto viewOf = [](QMdiSubWindow* frame) -> CViewBase* {
        auto* child = dynamic_cast<CChildFrame*>(frame);
        auto* view = child ? dynamic_cast<CViewBase*>(child->View()) : nullptr;
        // A view whose window is already destroyed counts as no view and gets no call.
        return view && !view->IsWindowDestroyed() ? view : nullptr;
    };
    CViewBase* old = viewOf(m_activeSub.data());
    m_activeSub = sub;
    CViewBase* now = viewOf(sub);
    // The old view is deactivated before the new one is activated, and both get the same new and
    // old pair.
    if (old)
        old->OnActivateView(FALSE, now, old);
    if (now)
        now->OnActivateView(TRUE, now, old);
}

void CMainWindow::UpdateTitle()
{
    // Main title, then the suffix, then " - " and the active child's title when there is one.
    QString title = QString::fromLatin1(res::LoadString(res::IDR_MAINFRAME)) + QString::fromStdString(m_titleSuffix);
    if (auto* child = m_mdi ? dynamic_cast<CChildFrame*>(m_mdi->activeSubWindow()) : nullptr)
        title += " - " + child->windowTitle();
    setWindowTitle(title);
}

// ---- IFrameWindow --------------------------------------------------------------------------------

void CMainWindow::SetPaneText(UINT paneId, const std::string& text)
{
    auto it = m_panes.find(paneId);
    // Only changed text is set, since this runs on every update tick.
    if (it != m_panes.end() && it->second->text() != QString::fromStdString(text))
        it->second->setText(QString::fromStdString(text));
}

void CMainWindow::SetStatus2Text(int pane, const std::string& text)
{
    if (pane < 0 || pane >= kStatus2PaneCount || !m_status2Panes[pane])
        return;
    m_status2Panes[pane]->setText(QString::fromStdString(text));
    m_status2Panes[pane]->setToolTip(QString::fromStdString(text));
    // Painted at once rather than on the next event loop turn, so the text shows even during a
    // long step.
    m_status2Panes[pane]->repaint();
}

int CMainWindow::MessageBox(const std::string& text, const std::string& caption, UINT type)
{
    // A set hook answers instead and no box is shown.
    if (m_boxHook)
        return m_boxHook(text, caption, type);
    QMessageBox box(this);
    // An empty caption takes the main title.
    box.setWindowTitle(QString::fromStdString(caption.empty() ? std::string(res::LoadString(res::IDR_MAINFRAME))
                                                              : caption));
    box.setText(QString::fromStdString(text));
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct SButton {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<SButton> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const SButton& b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    // The default-button bits shifted by 8 give an index, clamped to the last button: MB_YESNO
    // with MB_DEFBUTTON3 (0x200) gives 2, clamped to 1, the No button.
    const size_t def = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[def].button);
    // exec returns the clicked standard button, mapped back to its result below.
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const SButton& b : buttons)
        if (b.button == clicked)
            return b.result;
    // Closed without a button: the cancel answer where there is one.
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : ((type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDCANCEL);
}

void CMainWindow::MessageBeep(UINT) { QApplication::beep(); }

void CMainWindow::SetTitleSuffix(const std::string& suffix)
{
    m_titleSuffix = suffix;
    UpdateTitle();
}

int CMainWindow::RunOpenReceiverDialog()
{
    auto& run = OpenReceiverDialog();
    return run ? run(this) : IDCANCEL;
}

void CMainWindow::SetFrameIcon(BOOL alternate) { setWindowIcon(FrameIcon(alternate != FALSE)); }

// ---- IAppFrame -----------------------------------------------------------------------------------

std::string CMainWindow::ConnectFromCommandLine() { return m_frame->ConnectFromCommandLine(); }
std::string CMainWindow::StartTextLog(const std::string& name) { return m_frame->StartTextLog(name.c_str()); }
std::string CMainWindow::StartBinaryLog(const std::string& name) { return m_frame->StartBinaryLog(name.c_str()); }
void CMainWindow::ShowStartupNote(const std::string& text)
{
    // The second status bar's free pane: the command window writes pane 0, the logs pane 2.
    constexpr int kNotePane = 1;
    // Several notes, one a line: the pane shows the first whole and, ahead of it where no cut can hide
    // it, how many there are; the tip holds them all.
    const QString all = QString::fromStdString(text);
    // Empty parts are skipped, so blank lines and a trailing newline count for nothing: "a\nb\nc"
    // shows "(1 of 3) a"; empty text clears the pane.
    const QStringList notes = all.split('\n', Qt::SkipEmptyParts);
    QString shown = notes.value(0);
    if (notes.size() > 1)
        shown = QString("(1 of %1) ").arg(notes.size()) + shown;
    SetStatus2Text(kNotePane, shown.toStdString());
    // Replaces the tip SetStatus2Text just set to the shown line, so it holds every note.
    m_status2Panes[kNotePane]->setToolTip(all);
}
void CMainWindow::StartTimer(int port) { m_frame->StartTimer(port); }
void CMainWindow::ShowWindow() { show(); }
void CMainWindow::Close() { close(); }
BOOL CMainWindow::IsOpen() const { return m_frame->IsOpen(); }

// ---- shut-down -----------------------------------------------------------------------------------

void CMainWindow::closeEvent(QCloseEvent* event)
{
    // After DestroyFrame the close is accepted with no frame work and no saving.
    if (m_destroyed) {
        event->accept();
        return;
    }
    // The frame handles its close and the open windows are saved before the program is told to
    // quit.
    m_frame->OnClose();
    m_app.SaveOpenWindows();
    event->accept();
    // The main window's end is the program's, whatever other windows are still up.
    QCoreApplication::quit();
}

// Runs once; the flag also stops UpdateCommandUI and NotifyViewActivation from touching parts
// being removed.
void CMainWindow::DestroyFrame()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_updateTimer)
        m_updateTimer->stop();
    // The views go first, as children die before their frame.
    if (m_mdi) {
        // Deleting each frame runs its destructor and so Release, detaching its view and dropping
        // viewless documents.
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            delete sub;
        // Nothing may rebuild menus while the window's own parts are being torn down.
        QObject::disconnect(m_mdi, nullptr, this, nullptr);
    }
    // The frame still exists here; it is reset only after the trace template is cleared.
    m_frame->OnDestroy();
    m_app.ClearTraceTemplate();
    // The destructor closes the log files.
    m_frame.reset();
}

// Null when there is no app or its main window is not a CMainWindow.
CMainWindow* RunningMainWindow()
{
    CPelmoraApp* app = CPelmoraApp::Current();
    return app ? dynamic_cast<CMainWindow*>(app->GetMainWnd()) : nullptr;
}

CMainFrame* CurrentMainFrame()
{
    CMainWindow* window = RunningMainWindow();
    return window ? &window->Frame() : nullptr;
}
