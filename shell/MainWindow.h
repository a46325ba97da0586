#pragma once
// The main window: a QMainWindow with an MDI area, menus and toolbar built from the resource tables,
// two status bars, and the main frame's logic (CMainFrame) behind it. Commands go along the chain
// active view, its document, child frame, main frame, application.
#include "shell/App.h"
#include "shell/FrameWindow.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class CMainFrame;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
namespace res {
struct SMenuPopup;
}

class CMainWindow : public QMainWindow,
                    public IFrameWindow,
                    public IAppFrame,
                    public IChildFrameHost,
                    public CCmdTarget {
public:
    // Command states are refreshed this often, and whenever a menu opens.
    static constexpr int kUpdateMs = 250;

    explicit CMainWindow(CPelmoraApp& app);
    ~CMainWindow() override;

    CMainFrame& Frame() { return *m_frame; }
    QMdiArea* MdiArea() const { return m_mdi; }
    QAction* Action(UINT id) const;
    // The resource id whose menu the menu bar shows (128 with no child active).
    int MenuResourceId() const { return m_menuId; }
    QString PaneText(UINT paneId) const;
    QString Status2Text(int pane) const;

    // Runs a command along the chain; FALSE when nothing handled it.
    BOOL ExecuteCommand(UINT id);
    // Enables and checks every action, and sets the two update-driven panes.
    void UpdateCommandUI();

    // The Open Receiver dialog; until it exists the answer is IDCANCEL.
    static void SetOpenReceiverDialog(std::function<int(QWidget* parent)> run);
    // The "Configure &Log ..." and "Configure Bi&n Log ..." dialogs (IDOK when applied); until they
    // are set the two commands stay disabled.
    static void SetLogDialogs(std::function<int(QWidget* parent)> configureLog,
                              std::function<int(QWidget* parent)> configureBinLog);
    // Tests answer message boxes here instead of a modal box.
    using BoxHook = std::function<int(const std::string& text, const std::string& caption, UINT type)>;
    void SetMessageBoxHook(BoxHook hook) { m_boxHook = std::move(hook); }

    // IFrameWindow
    void SetPaneText(UINT paneId, const std::string& text) override;
    void SetStatus2Text(int pane, const std::string& text) override;
    int MessageBox(const std::string& text, const std::string& caption, UINT type) override;
    void MessageBeep(UINT type) override;
    void SetTitleSuffix(const std::string& suffix) override;
    int RunOpenReceiverDialog() override;
    void SetFrameIcon(BOOL alternate) override;

    // IAppFrame
    BOOL LoadFrame() override;
    std::string ConnectFromCommandLine() override;
    std::string StartTextLog(const std::string& name) override;
    std::string StartBinaryLog(const std::string& name) override;
    void ShowStartupNote(const std::string& text) override;
    void StartTimer(int port) override;
    void ShowWindow() override;
    void Close() override;
    BOOL IsOpen() const override;
    IChildFrameHost& ChildFrames() override { return *this; }

    // IChildFrameHost
    bool CanCreateView(const CDocTemplate& tmpl) const override;
    bool CreateChildFrame(CDocTemplate& tmpl, CDocument& document, bool makeVisible) override;
    void ActivateFrame(CViewBase& view) override;
    void ReportCreateFailure() override;

    // The main frame's own commands.
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(CCmdUI& ui) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions();
    void BuildMenuBar(int resourceId);
    void ListWindows(QMenu* menu);
    // Brings a frame up from the toolbar or the window list alike (null: only the main window).
    void ActivateSubWindow(QMdiSubWindow* sub);
    void BuildToolbar();
    void BuildStatusBars();
    void OnSubWindowActivated(QMdiSubWindow* sub);
    // The view losing the MDI focus, then the one gaining it, are told of the switch.
    void NotifyViewActivation(QMdiSubWindow* sub);
    void UpdateTitle();
    void ArrangeIcons();
    void DestroyFrame();

    CPelmoraApp& m_app;
    std::unique_ptr<CMainFrame> m_frame;
    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolbar = nullptr;
    QStatusBar* m_status2 = nullptr;
    std::map<UINT, QLabel*> m_panes;
    QLabel* m_status2Panes[kStatus2PaneCount] = {};
    std::map<UINT, QAction*> m_actions;
    // The pop-up entries of each menu table, made when a kind with that table is first active.
    std::map<const res::SMenuPopup* const*, QList<QAction*>> m_menuSets;
    QTimer* m_updateTimer = nullptr;
    int m_menuId = 0;
    std::string m_titleSuffix;
    BoxHook m_boxHook;
    bool m_destroyed = false;
    QPointer<QMdiSubWindow> m_activeSub; // the frame that last had the MDI focus
};

// The running application's main window and its frame; null before the window exists or after it went.
CMainWindow* RunningMainWindow();
CMainFrame* CurrentMainFrame();
