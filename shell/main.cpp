// pelmora: the program.
#include "logging/LogConfigDlg.h"
#include "platform/qt/QtPump.h"
#include "ports/OpenReceiverDlg.h"
#include "shell/AboutDlg.h"
#include "shell/App.h"
#include "shell/AppSignals.h"
#include "shell/DataFlowDlg.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "views/ProgramViews.h"
#include "views/ViewScatterPlot.h"

#include <QApplication>

#include <clocale>

int main(int argc, char** argv)
{
    // Before anything else: a Ctrl+C or SIGTERM while Qt and the start-up are being made is kept
    // for the closer, so the program still ends in order with its logs closed and profile saved.
    CatchCloseSignals();
    QApplication qapp(argc, argv);
    // Every number the program writes or reads uses '.', and dates use English names, whatever the
    // user's locale; the QApplication has just set both from the environment.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");

    platform::CQtMessagePump pump;
    platform::CQtTimers timers;
    RegisterProgramViews();
    CMainWindow::SetOpenReceiverDialog(ExecOpenReceiverDialog);
    InstallLogFileDialog();
    CMainWindow::SetLogDialogs(RunConfigureLogDialog, RunConfigureBinLogDialog);

    SAppSeams seams = DefaultAppSeams();
    InstallChartSeams(seams);
    seams.runAboutBox = [] {
        CAboutDlg dialog(QApplication::activeWindow());
        dialog.exec();
    };
    seams.runDataFlow = [] { RunDataFlowDialog(QApplication::activeWindow()); };
    // The frame's SBAS state, once the main window exists.
    seams.isWaasProcessingOn = [] { CMainFrame* f = CurrentMainFrame(); return f && f->IsProcessWaasOn(); };
    seams.hasReceiverIono = [] { CMainFrame* f = CurrentMainFrame(); return f && f->HasReceiverIono(); };
    CPelmoraApp app(seams, [](CPelmoraApp& a) { return std::make_unique<CMainWindow>(a); });
    auto closeMainWindow = [&app] {
        if (auto* window = dynamic_cast<QWidget*>(app.GetMainWnd()); window && window->isVisible())
            window->close();
    };
    CSignalCloser closer(closeMainWindow);

    int code = 1;
    if (app.InitInstance(argc, argv)) {
        code = 0;
        // A signal that arrived before the main window was shown (or while a start-up box was
        // open) found no window to close yet.
        if (closer.WasSignalled())
            closeMainWindow();
        else
            code = qapp.exec();
    }
    app.DestroyMainWindow();
    const int exitCode = app.ExitInstance();
    return code != 0 ? code : exitCode;
}
