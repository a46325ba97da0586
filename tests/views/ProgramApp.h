#pragma once
// The application as the program starts it (with its chart functions), in a profile of the test's
// own, its main window noting each message box's text in `boxes` and answering IDOK.
#include "platform/MessageBox.h"
#include "platform/qt/QtPump.h"
#include "shell/App.h"
#include "shell/MainWindow.h"
#include "tests/shell/AppTestSupport.h"
#include "views/ViewScatterPlot.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class CProgramApp {
protected:
    BOOL Start(std::vector<const char*> args = {})
    {
        SAppSeams seams = DefaultAppSeams();
        InstallChartSeams(seams); // as main does: the scatter view's command needs the library
        app = std::make_unique<CPelmoraApp>(seams, [this](CPelmoraApp& a) {
            auto w = std::make_unique<CMainWindow>(a);
            w->SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
                boxes.push_back(text);
                return IDOK;
            });
            window = w.get();
            return w;
        });
        args.insert(args.begin(), "pelmora");
        return app->InitInstance(int(args.size()), args.data());
    }

    apptest::CScopedProfile profile;
    platform::CQtMessagePump pump;
    platform::CQtTimers timers;
    std::unique_ptr<CPelmoraApp> app;
    CMainWindow* window = nullptr;
    std::vector<std::string> boxes;
};

} // namespace testsupport
