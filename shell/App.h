#pragma once
// The application: start-up in its fixed order, the view kinds' templates and commands, and the
// settings it writes at exit. Qt-free: the main window comes in through IAppFrame, and pieces that
// other parts of the program build come in through SAppSeams.
#include "shell/AppCommand.h"
#include "shell/Documents.h"

#include <functional>
#include <memory>
#include <string>

// What the application needs of its main frame window.
class IAppFrame {
public:
    virtual ~IAppFrame() = default;
    // The window with its toolbar and status bars, and the frame's own creation; FALSE ends start-up.
    virtual BOOL LoadFrame() = 0;
    // The connection and the logs the command line asks for. Each returns what the user must learn
    // of it without a box (start-up shows none), empty when there is nothing to say: no USB
    // receiver, a log file that does not open.
    virtual std::string ConnectFromCommandLine() = 0;
    virtual std::string StartTextLog(const std::string& name) = 0;
    virtual std::string StartBinaryLog(const std::string& name) = 0;
    // Start-up's notes, and later ones the user must see without a box, shown in the status bar;
    // several notes come one a line.
    virtual void ShowStartupNote(const std::string& text) = 0;
    virtual void StartTimer(int port) = 0;
    virtual void ShowWindow() = 0;
    // Closes as the user would (close, then destroy once the event loop ends).
    virtual void Close() = 0;
    virtual BOOL IsOpen() const = 0;
    virtual IChildFrameHost& ChildFrames() = 0;
};

// Pieces of the program that other parts build. An empty function does nothing (or answers false);
// a command whose piece is missing is disabled.
struct SAppSeams {
    std::function<void()> chartDllAddRef;
    std::function<void()> chartDllRelease;
    std::function<bool()> isChartDllLoaded;   // the scatter view's command
    std::function<void()> setMapModeText;     // the drawing cells' map mode := MM_TEXT
    std::function<void()> initDecoders;       // theDataObjectMgr.Init() unless a test says otherwise
    std::function<void()> runAboutBox;
    std::function<void()> runDataFlow;
    std::function<bool()> isWaasProcessingOn; // program-side SBAS processing
    std::function<bool()> hasReceiverIono;    // the receiver computes the ionosphere itself
};
// The seams the application fills itself: the map mode and the decoder manager's Init. The program
// adds the dialogs and the frame's SBAS answers; the charting library has none yet.
SAppSeams DefaultAppSeams();

class CPelmoraApp : public CCmdTarget {
public:
    using FrameFactory = std::function<std::unique_ptr<IAppFrame>(CPelmoraApp&)>;

    CPelmoraApp(SAppSeams seams, FrameFactory makeFrame);
    ~CPelmoraApp() override;
    CPelmoraApp(const CPelmoraApp&) = delete;
    CPelmoraApp& operator=(const CPelmoraApp&) = delete;

    // The start-up steps; FALSE when the main window could not be made.
    BOOL InitInstance(int argc, const char* const* argv);
    // The main window's destroy steps (its own, then the trace template pointer cleared).
    void DestroyMainWindow();
    // "CommSettings" "Port" and "Baud", then the charting library released. Returns the exit code.
    int ExitInstance();
    // The profile's first failed save: in the status bar and the debug output while the main window
    // is up and not closing, on standard error otherwise (no window is left to show it).
    void TellSettingsNotSaved(const std::string& text);

    IAppFrame* GetMainWnd() const { return m_mainWnd.get(); }
    CTemplateList& GetTemplates() { return m_templates; }
    CDocTemplate* GetTraceTemplate() const { return m_traceTemplate; }
    void ClearTraceTemplate() { m_traceTemplate = nullptr; }
    const SAppSeams& Seams() const { return m_seams; }

    // View kinds.
    BOOL LookupViewKind(int id, std::string& key, std::string& description) const;
    void RegisterViewTemplate(int id, CDocTemplate::DocFactory makeDocument);
    BOOL IsViewOpen(int id) const;
    void OpenView(int id);
    void SaveOpenWindows();
    void RestoreOpenWindows();

    // Commands: About, Data Flow, Exit, the view commands and their update handlers.
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(CCmdUI& ui) override;
    void OnAppAbout();
    void OnDataFlow();

    // The running application (null outside its lifetime).
    static CPelmoraApp* Current();

private:
    void UpdateViewCommand(CCmdUI& ui, int templateId);

    SAppSeams m_seams;
    FrameFactory m_makeFrame;
    CTemplateList m_templates;
    CDocTemplate* m_traceTemplate = nullptr;
    std::unique_ptr<IAppFrame> m_mainWnd;
    bool m_portSettingsRead = false;
    bool m_chartReferenced = false;
    bool m_closing = false; // the open windows are saved: the main window is on its way out
};
