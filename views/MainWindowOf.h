#pragma once
// The running program's main window, for views that send through its frame or show its boxes; null
// before it exists and after it went.
#include "shell/App.h"
#include "shell/MainWindow.h"

inline CMainWindow* RunningMainWindow()
{
    CPelmoraApp* app = CPelmoraApp::Current();
    return app ? dynamic_cast<CMainWindow*>(app->GetMainWnd()) : nullptr;
}
