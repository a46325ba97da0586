#include "shell/App.h"

#include "decode/DataObjectMgr.h"
#include "elements/DrawingElement.h"
#include "logging/LogSettings.h"
#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "platform/Profile.h"
#include "ports/PortChoice.h"
#include "ports/SerialSpeed.h"
#include "resources/Resources.h"
#include "shell/CommandLine.h"
#include "shell/MsgTrace.h"

#include <cstdio>
#include <optional>

namespace {

CPelmoraApp* g_app = nullptr;

template <typename Fn>
void Call(const Fn& fn)
{
    if (fn)
        fn();
}

template <typename Fn>
bool Ask(const Fn& fn)
{
    return fn && fn();
}

void ToStandardError(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

// The default rate stands in for a profile "Baud" the serial port cannot take (empty, negative, not
// offered), so that the user learns why rather than meeting a bare open failure. Playback and USB
// use no rate, so for them there is nothing to tell.
DWORD ProfileBaudRate(bool serial, std::vector<std::string>& notes)
{
    constexpr DWORD kDefaultBaud = 19200;
    const std::optional<std::string> text = theProfile().Find("CommSettings", "Baud");
    if (!text)
        return kDefaultBaud;
    const int baud = theProfile().GetInt("CommSettings", "Baud", int(kDefaultBaud));
    if (baud > 0 && serial::IsListedBaudRate(DWORD(baud)))
        return DWORD(baud);
    // The rate first: the note pane cuts the end, and the profile's text may be of any length.
    if (serial)
        notes.push_back(Format("Using %lu baud: Baud=%s in the profile is not a listed rate.",
                               static_cast<unsigned long>(kDefaultBaud), text->c_str()));
    return kDefaultBaud;
}

} // namespace

SAppSeams DefaultAppSeams()
{
    SAppSeams seams;
    seams.setMapModeText = [] { theMapMode = MM_TEXT; };
    seams.initDecoders = [] { theDataObjectMgr.Init(); };
    return seams;
}

CPelmoraApp* CPelmoraApp::Current() { return g_app; }

CPelmoraApp::CPelmoraApp(SAppSeams seams, FrameFactory makeFrame)
    : m_seams(std::move(seams)), m_makeFrame(std::move(makeFrame))
{
    g_app = this;
    CTemplateList::SetCurrent(&m_templates);
    theProfile().SetSaveFailureHook([](const std::string& text) {
        if (CPelmoraApp* app = Current())
            app->TellSettingsNotSaved(text);
        else
            ToStandardError(text);
    });
}

CPelmoraApp::~CPelmoraApp()
{
    DestroyMainWindow();
    m_templates.CloseAllDocuments();
    m_templates.Clear();
    if (CTemplateList::Current() == &m_templates)
        CTemplateList::SetCurrent(nullptr);
    if (g_app == this) {
        g_app = nullptr;
        theProfile().SetSaveFailureHook({});
    }
}

BOOL CPelmoraApp::InitInstance(int argc, const char* const* argv)
{
    // 1. The charting library is loaded on its first reference.
    Call(m_seams.chartDllAddRef);
    m_chartReferenced = true;
    // 2. The recent-file list: the program opens no files, so there is nothing to load.
    // 3. The drawing cells' map mode.
    Call(m_seams.setMapModeText);
    // 4. The trace window's plain template, ahead of the named ones.
    CDocTemplate* trace = m_templates.Add(
        std::make_unique<CDocTemplate>(res::IDR_TRACE, [] { return std::make_unique<CMsgTraceDoc>(); }));
    // 5. The 18 named view templates in table order.
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        RegisterViewTemplate(k->id, k->makeDocument);
    // 6. The decoder manager.
    Call(m_seams.initDecoders);
    // 7. The main frame.
    std::unique_ptr<IAppFrame> frame = m_makeFrame ? m_makeFrame(*this) : nullptr;
    if (!frame)
        return FALSE;
    m_templates.SetHost(&frame->ChildFrames());
    if (!frame->LoadFrame()) {
        m_templates.SetHost(nullptr);
        return FALSE;
    }
    // 8.
    m_mainWnd = std::move(frame);
    m_traceTemplate = trace;
    // 9.
    CCommandLineInfo_N cmdInfo;
    ParseCommandLine(argc, argv, cmdInfo);
    // Start-up shows no boxes: what the user must know of the command line goes to the status bar
    // and the debug output.
    std::vector<std::string> notes = cmdInfo.m_refusals;
    auto note = [&notes](std::string text) {
        if (!text.empty())
            notes.push_back(std::move(text));
    };
    // 10.
    thePortNumber = cmdInfo.m_port;
    theBaudRate = ProfileBaudRate(IsComPort() != FALSE, notes);
    m_portSettingsRead = true;
    // 11.
    if (cmdInfo.m_portGiven) {
        note(m_mainWnd->ConnectFromCommandLine());
        if (!cmdInfo.m_logName.empty())
            note(m_mainWnd->StartTextLog(cmdInfo.m_appendDate && !theLogAutoLog ? AppendDateToFileName(cmdInfo.m_logName)
                                                                                : cmdInfo.m_logName));
        if (!cmdInfo.m_binLogName.empty())
            note(m_mainWnd->StartBinaryLog(cmdInfo.m_appendDate && !theBinLogAutoLog
                                               ? AppendDateToFileName(cmdInfo.m_binLogName)
                                               : cmdInfo.m_binLogName));
        m_mainWnd->StartTimer(cmdInfo.m_port);
    } else {
        m_mainWnd->StartTimer(0);
    }
    // The profile told an unreadable file on the debug output at its first read; a program started
    // from a menu has no one reading that, so the status bar tells it too, first, as it came first.
    std::string shown = theProfile().ReadFailure();
    for (const std::string& text : notes) {
        OutputDebugString(text + "\n");
        shown += (shown.empty() ? "" : "\n") + text;
    }
    if (!shown.empty())
        m_mainWnd->ShowStartupNote(shown);
    // 12.
    m_mainWnd->ShowWindow();
    // 13.
    RestoreOpenWindows();
    return TRUE;
}

void CPelmoraApp::DestroyMainWindow()
{
    if (!m_mainWnd)
        return;
    std::unique_ptr<IAppFrame> dying = std::move(m_mainWnd);
    dying.reset();
    m_traceTemplate = nullptr;
    m_templates.SetHost(nullptr);
}

int CPelmoraApp::ExitInstance()
{
    // Without the start-up's port settings there is nothing of the user's to keep; writing the
    // built-in values would overwrite theirs.
    if (m_portSettingsRead) {
        platform::CProfileBatch batch(theProfile());
        theProfile().WriteInt("CommSettings", "Port", thePortNumber);
        theProfile().WriteInt("CommSettings", "Baud", int(theBaudRate));
    }
    if (m_chartReferenced) {
        m_chartReferenced = false;
        Call(m_seams.chartDllRelease);
    }
    return 0;
}

void CPelmoraApp::TellSettingsNotSaved(const std::string& text)
{
    if (m_mainWnd && !m_closing) {
        OutputDebugString(text + "\n");
        m_mainWnd->ShowStartupNote(text);
    } else {
        ToStandardError(text);
    }
}

// ---- view kinds ----------------------------------------------------------------------------------

BOOL CPelmoraApp::LookupViewKind(int id, std::string& key, std::string& description) const
{
    const SViewKind* k = FindViewKind(id);
    if (!k)
        return FALSE;
    key = k->key;
    description = k->description;
    return TRUE;
}

void CPelmoraApp::RegisterViewTemplate(int id, CDocTemplate::DocFactory makeDocument)
{
    const SViewKind* k = FindViewKind(id);
    if (!k)
        return;
    CDocTemplateRegistry(m_templates).AddTemplate(id, std::move(makeDocument), k->key);
}

BOOL CPelmoraApp::IsViewOpen(int id) const
{
    const SViewKind* k = FindViewKind(id);
    if (!k)
        return FALSE;
    auto& list = const_cast<CTemplateList&>(m_templates);
    return CDocTemplateRegistry(list).FindDocument(k->key, k->description) ? TRUE : FALSE;
}

void CPelmoraApp::OpenView(int id)
{
    if (const SViewKind* k = FindViewKind(id))
        CDocTemplateRegistry(m_templates).OpenOrActivate(k->key, k->description);
}

void CPelmoraApp::SaveOpenWindows()
{
    m_closing = true;
    platform::CProfileBatch batch(theProfile());
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        theProfile().WriteInt("OpenWindows", k->key, IsViewOpen(k->id));
}

void CPelmoraApp::RestoreOpenWindows()
{
    if (theProfile().GetInt("OpenWindows", "AutoOpen", 0) == 0) {
        OpenView(kViewChannelId);
        OpenView(kViewGpsId);
        return;
    }
    for (const SViewKind* k = theViewKindTable; k->key; ++k)
        if (theProfile().GetInt("OpenWindows", k->key, 0) != 0)
            OpenView(k->id);
}

// ---- commands ------------------------------------------------------------------------------------

void CPelmoraApp::OnAppAbout() { Call(m_seams.runAboutBox); }

void CPelmoraApp::OnDataFlow() { Call(m_seams.runDataFlow); }

BOOL CPelmoraApp::OnCommand(UINT id)
{
    switch (id) {
    case res::ID_APP_ABOUT:
        if (!m_seams.runAboutBox)
            return FALSE;
        OnAppAbout();
        return TRUE;
    case res::ID_DATA_FLOW:
        if (!m_seams.runDataFlow)
            return FALSE;
        OnDataFlow();
        return TRUE;
    case res::ID_APP_EXIT:
        if (!m_mainWnd)
            return FALSE;
        m_mainWnd->Close();
        return TRUE;
    default:
        break;
    }
    if (const int templateId = ViewCommandTemplateId(id)) {
        OpenView(templateId);
        return TRUE;
    }
    return FALSE;
}

void CPelmoraApp::UpdateViewCommand(CCmdUI& ui, int templateId)
{
    const SViewKind* k = FindViewKind(templateId);
    // 32814 and 32815 have no row; a kind whose view is not built yet cannot open either.
    if (!k) {
        DisableCommandUI(ui);
        return;
    }
    CMultiDocTempSpecial* t = CDocTemplateRegistry(m_templates).FindTemplate(k->key);
    IChildFrameHost* host = m_templates.GetHost();
    if (!t || !host || !host->CanCreateView(*t)) {
        ui.Enable(FALSE);
        return;
    }
    switch (ui.m_nID) {
    case res::ID_VIEW_COMMAND:
        if (m_mainWnd)
            ui.Enable(m_mainWnd->IsOpen());
        break;
    case res::ID_VIEW_IONO:
        if (m_mainWnd)
            ui.Enable(Ask(m_seams.isWaasProcessingOn) || Ask(m_seams.hasReceiverIono));
        break;
    case res::ID_VIEW_HEADING:
        ui.Enable(TRUE);
        break;
    case res::ID_VIEW_SCATTER:
        ui.Enable(Ask(m_seams.isChartDllLoaded));
        break;
    default:
        break; // a command handler only, or an empty update handler: stays enabled
    }
}

BOOL CPelmoraApp::OnUpdateCommand(CCmdUI& ui)
{
    switch (ui.m_nID) {
    case res::ID_APP_ABOUT:
        if (!m_seams.runAboutBox)
            return FALSE;
        return TRUE;
    case res::ID_DATA_FLOW:
        if (!m_seams.runDataFlow)
            return FALSE;
        if (m_mainWnd)
            ui.Enable(m_mainWnd->IsOpen());
        return TRUE;
    case res::ID_APP_EXIT:
        return m_mainWnd ? TRUE : FALSE;
    default:
        break;
    }
    if (const int templateId = ViewCommandTemplateId(ui.m_nID)) {
        UpdateViewCommand(ui, templateId);
        return TRUE;
    }
    return FALSE;
}
