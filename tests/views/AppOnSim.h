#pragma once
// The fixture of the views' end-to-end tests: the application as the program starts it
// (ProgramApp.h), on the simulated receiver served on a pseudo-terminal that the profile names
// "COM44". Every timer call of the frame is counted in `calls` and marked in the simulator's stream
// (then `onCall` runs, then the open views are refreshed, as the program's window does), so each
// command the simulator notes carries the number of the timer call it was written in. The decoder
// manager's commands pass `onSend` on their way to the frame. The decoders start afresh, so
// messages of an earlier test never look flowing. Views are registered by each test: the kinds it
// needs.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "shell/DocumentRefresh.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowChild.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/SimOnPty.h"
#include "tests/views/ProgramApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Made before the application's pump and timers.
struct SWidgetsApp {
    SWidgetsApp() { EnsureQtApp<QApplication>("views_e2e_tests"); }
};

class CAppOnSimTest : public ::testing::Test, private SWidgetsApp, protected CProgramApp {
protected:
    CAppOnSimTest() { ResetDecodersToStart(); }
    ~CAppOnSimTest() override
    {
        Quit();
        ResetDecodersToStart();
    }

    // Serves the simulated receiver, made with `config`, on the terminal "COM44" names.
    bool ServeSim(const receiver_sim::SSimConfig& config = {})
    {
        sim.emplace(config);
        return sim->Start() && theProfile().WriteString("ComPorts", "COM44", sim->Path());
    }
    // The program's start-up: on the simulator's port when it is served, then `args`.
    bool Launch(std::vector<const char*> args = {})
    {
        if (sim)
            args.insert(args.begin(), "-COM:44");
        if (!Start(std::move(args)))
            return false;
        window->Frame().SetViewRefresh([this](unsigned tick) {
            ++calls;
            if (sim)
                sim->MarkCall();
            if (onCall)
                onCall();
            RefreshDocuments(CDocTemplateRegistry(app->GetTemplates()), tick);
        });
        CMainFrame* frame = &window->Frame();
        theDataObjectMgr.SetSendFunction([this, frame](const char* text, int length, BOOL showBox) {
            if (onSend) {
                const std::string command(text, size_t(length));
                onSend(command.substr(0, command.find_first_of("\r\n")));
            }
            return frame->SendToReceiver(text, length, showBox);
        });
        return true;
    }
    // "OpenWindows" reopens these kinds at start-up.
    static bool Reopen(std::initializer_list<const char*> keys)
    {
        bool written = theProfile().WriteInt("OpenWindows", "AutoOpen", 1);
        for (const char* key : keys)
            written = theProfile().WriteInt("OpenWindows", key, 1) && written;
        return written;
    }
    // As the user closes the program: the window closes and goes (the port still open for the views'
    // off-commands), then the application ends.
    void CloseMainWindow()
    {
        if (!app || !window)
            return;
        window->close();
        app->DestroyMainWindow();
        window = nullptr;
    }
    void Quit()
    {
        if (!app)
            return;
        CloseMainWindow();
        EXPECT_EQ(app->ExitInstance(), 0);
        app.reset();
    }

    template <class View>
    View* Find(QMdiSubWindow** frame = nullptr) const
    {
        for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
            if (auto* v = dynamic_cast<View*>(sub->widget())) {
                if (frame)
                    *frame = sub;
                return v;
            }
        return nullptr;
    }
    QMdiSubWindow* FrameOf(int templateId) const
    {
        for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
            if (auto* child = dynamic_cast<CChildFrame*>(sub); child && child->Template().GetResourceId() == templateId)
                return sub;
        return nullptr;
    }
    // As the menu shows it.
    bool CommandEnabled(UINT id) const
    {
        window->UpdateCommandUI();
        QAction* action = window->Action(id);
        return action && action->isEnabled();
    }
    int Count(const std::string& command) const { return sim->Count(command); }
    // Waits for `n` more timer calls, and (with the simulator served) until it has taken in
    // everything written before the last of them began: what shows that enough turns passed for
    // something that would have happened. Deferred deletes run as in the application's own loop.
    bool AwaitCalls(size_t n)
    {
        const size_t target = calls + n;
        return SpinUntil([&] { return calls >= target && (!sim || sim->Marks() >= target); }, kHungMs,
                         EDeferredDeletes::kRun);
    }
    // With the environment variable `shotVariable` set: the views tiled in a window of that size are
    // refreshed for `settleCalls` timer calls, then the window is saved to the file it names.
    void ShootTiled(const char* shotVariable, int width, int height, size_t settleCalls = 2)
    {
        const char* shot = std::getenv(shotVariable);
        if (!shot)
            return;
        window->resize(width, height);
        window->MdiArea()->tileSubWindows();
        AwaitCalls(settleCalls);
        window->grab().save(shot);
    }

    std::optional<CSimOnPty> sim;
    size_t calls = 0; // the frame's timer calls so far
    std::function<void()> onCall;
    // Told of each command the decoder manager sends (without its line end) as it goes, before
    // anything can arrive: what decided the sending is still there to read.
    std::function<void(const std::string& command)> onSend;
};

} // namespace testsupport
