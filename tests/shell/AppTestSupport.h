/*
 * Lets application tests start the app without a real window. CScopedProfile gives each test its
 * own profile file and fixes the start-up globals around it. SFakeApp builds a CPelmoraApp whose
 * frame factory makes a CFakeAppFrame. The frame and the default seams append short texts to one
 * shared log, so a test can check the order of start-up calls. The frame's public fields choose
 * what each step returns, and the frame owns the views it creates.
 */
#pragma once
// Shared pieces of the application tests: a profile of the test's own, a fake main frame that
// records what start-up asks of it, and views that are only document anchors.
#include "logging/LogSettings.h"
#include "platform/Profile.h"
#include "ports/PortChoice.h"
#include "shell/App.h"
#include "shell/AutoConfigure.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// Points theProfile() at an empty file of the test's own, and puts the globals start-up sets back.
class CScopedProfile {
public:
    CScopedProfile()
    {
        // A failed Make is reported, but the test still runs.
        if (!m_profile.Make("pelmora-app"))
            ADD_FAILURE() << "no temporary profile";
        // Start-up globals get known values (auto-configure on, port 1, 19200 baud), so no test
        // inherits another's settings.
        ResetLogSettings();
        theAutoConfigure = TRUE;
        thePortNumber = 1;
        theBaudRate = 19200;
    }
    ~CScopedProfile()
    {
        m_profile.Restore();
        ResetLogSettings();
        theAutoConfigure = TRUE;
    }
    std::string Path() const { return m_profile.File(); }
    const std::string& Dir() const { return m_profile.Dir(); }

private:
    testsupport::CTempProfile m_profile;
};

class CFakeView : public CViewBase {};

// Records every call in `log` as a short text.
class CFakeAppFrame : public IAppFrame, public IChildFrameHost {
public:
    explicit CFakeAppFrame(std::vector<std::string>& log) : m_log(log) {}
    // The destruction entry is logged before the views close, so it comes ahead of any entries
    // that closing them causes.
    ~CFakeAppFrame() override
    {
        m_log.push_back("frame destroyed");
        // CloseView erases the back view on each pass, so this loop ends with none left.
        while (!m_views.empty())
            CloseView(m_views.back().get());
    }

    BOOL LoadFrame() override
    {
        m_log.push_back("LoadFrame");
        return loadOk;
    }
    std::string ConnectFromCommandLine() override
    {
        // Records the port as it is at the call, which shows what start-up chose after reading the
        // command line.
        m_log.push_back("Connect " + std::to_string(thePortNumber));
        return connectNote;
    }
    std::string StartTextLog(const std::string& name) override
    {
        m_log.push_back("TextLog " + name);
        return textLogNote;
    }
    std::string StartBinaryLog(const std::string& name) override
    {
        m_log.push_back("BinLog " + name);
        return binLogNote;
    }
    void ShowStartupNote(const std::string& text) override { m_log.push_back("Note " + text); }
    void StartTimer(int port) override { m_log.push_back("StartTimer " + std::to_string(port)); }
    void ShowWindow() override { m_log.push_back("Show"); }
    void Close() override { m_log.push_back("Close"); }
    BOOL IsOpen() const override { return portOpen; }
    IChildFrameHost& ChildFrames() override { return *this; }

    bool CanCreateView(const CDocTemplate& tmpl) const override
    {
        // With allViews true every template gets a view; otherwise only the resource ids listed in
        // views do.
        return allViews || std::find(views.begin(), views.end(), tmpl.GetResourceId()) != views.end();
    }
    bool CreateChildFrame(CDocTemplate& tmpl, CDocument& document, bool) override
    {
        // Runs before the view exists or is logged, so a test can act at exactly that point.
        if (onCreateView)
            onCreateView();
        m_log.push_back("Open " + std::to_string(tmpl.GetResourceId()));
        auto view = std::make_unique<CFakeView>();
        // Attaching makes the view one of the document's views, which CloseView later counts.
        view->AttachDocument(&document);
        m_views.push_back(std::move(view));
        return true;
    }
    void ActivateFrame(CViewBase& view) override
    {
        // Expects the view to have a document that has a template.
        m_log.push_back("Activate " + std::to_string(view.GetDocument()->GetDocTemplate()->GetResourceId()));
    }
    void ReportCreateFailure() override { m_log.push_back("CreateFailure"); }

    // Closes the frame of `view` as the user would: the document goes with its last view.
    void CloseView(CViewBase* view)
    {
        // The document is read before detaching, because detaching clears it; the document is
        // removed only once it has no views left.
        CDocument* doc = view->GetDocument();
        view->DetachDocument();
        if (doc && doc->GetViews().empty())
            doc->GetDocTemplate()->RemoveDocument(doc);
        for (auto it = m_views.begin(); it != m_views.end(); ++it)
            if (it->get() == view) {
                // Erasing destroys the view, so `view` must not be used afterwards; the break is
                // needed because `it` is no longer valid.
                m_views.erase(it);
                break;
            }
    }
    CViewBase* ViewOf(int templateId) const
    {
        // Returns the first match or nullptr; detached views never match.
        for (const auto& v : m_views)
            if (v->GetDocument() && v->GetDocument()->GetDocTemplate()->GetResourceId() == templateId)
                return v.get();
        return nullptr;
    }
    size_t ViewCount() const { return m_views.size(); }

    bool loadOk = true;
    BOOL portOpen = FALSE;
    // What the frame's command-line steps tell the user.
    std::string connectNote, textLogNote, binLogNote;
    std::function<void()> onCreateView;
    bool allViews = true;
    std::vector<int> views; // with allViews false: the kinds whose view is registered

private:
    std::vector<std::string>& m_log;
    std::vector<std::unique_ptr<CFakeView>> m_views;
};

// An application with a fake frame; seams record into the same log.
struct SFakeApp {
    std::vector<std::string> log;
    // Stays null until InitInstance calls the factory; the app owns the frame.
    CFakeAppFrame* frame = nullptr;
    bool loadOk = true;
    // Declared after `log`, so the app and its frame are destroyed first, while the frame's
    // destructor can still write to the log.
    std::unique_ptr<CPelmoraApp> app;

    explicit SFakeApp(SAppSeams seams = {}, std::function<void(CFakeAppFrame&)> setUp = {})
    {
        // Builds a callback that appends one fixed text to the log.
        auto note = [this](const char* what) { return [this, what] { log.push_back(what); }; };
        // Only seams the caller left empty get the recording default.
        if (!seams.chartDllAddRef)
            seams.chartDllAddRef = note("ChartDllAddRef");
        if (!seams.chartDllRelease)
            seams.chartDllRelease = note("ChartDllRelease");
        if (!seams.setMapModeText)
            seams.setMapModeText = note("MapMode");
        if (!seams.initDecoders)
            seams.initDecoders = note("InitDecoders");
        app = std::make_unique<CPelmoraApp>(seams, [this, setUp](CPelmoraApp&) {
            auto f = std::make_unique<CFakeAppFrame>(log);
            // Copied when the factory runs, so set loadOk before Start.
            f->loadOk = loadOk;
            if (setUp)
                setUp(*f);
            frame = f.get();
            return f;
        });
    }
    BOOL Start(std::vector<const char*> args = {})
    {
        // Adds argv[0]; Start({"-COM:3"}) passes argc 2.
        args.insert(args.begin(), "pelmora");
        return app->InitInstance(int(args.size()), args.data());
    }
};

} // namespace apptest
