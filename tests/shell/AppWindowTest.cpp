// The Qt main window on the offscreen platform: toolbar, panes and menus from the tables, one frame
// per view kind with the menu of the active kind, the trace window, the About box, closing, and the
// signals that close the window.
#include "AppTestSupport.h"

#include "decode/DataObjectMgr.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtPump.h"
#include "resources/Resources.h"
#include "shell/AboutDlg.h"
#include "shell/AppSignals.h"
#include "shell/CommandLine.h"
#include "shell/DocumentsViews.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "shell/MainWindowChild.h"
#include "shell/MsgTrace.h"
#include "shell/MsgTraceView.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/StreamBuilder.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>

using apptest::CScopedProfile;

namespace {

template <typename Pred>
bool SpinUntil(Pred done)
{
    return testsupport::SpinUntil(done, 60000, testsupport::EDeferredDeletes::kRun);
}

// Stands in for a view class that a later piece builds.
class CStandInView : public QLabel, public CViewBase {
public:
    explicit CStandInView(CDocument& doc) : QLabel(QString::fromStdString(doc.GetTitle()))
    {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(360, 200);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }
};

struct SBox {
    std::string text, caption;
    UINT type;
};

class AppWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testsupport::EnsureQtApp<QApplication>("shell_app_tests"); }
    void SetUp() override
    {
        RegisterMsgTraceView();
        for (int id : {129, 137})
            RegisterViewFactory(id, [](CDocument& doc) -> QWidget* { return new CStandInView(doc); });
    }
    void TearDown() override
    {
        app.reset();
        for (int id : {129, 137})
            UnregisterViewFactory(id);
    }

    BOOL Start(std::vector<const char*> args = {})
    {
        app = std::make_unique<CPelmoraApp>(DefaultAppSeams(), [this](CPelmoraApp& a) {
            auto w = std::make_unique<CMainWindow>(a);
            w->SetMessageBoxHook([this](const std::string& text, const std::string& caption, UINT type) {
                boxes.push_back({text, caption, type});
                return IDOK;
            });
            window = w.get();
            return w;
        });
        args.insert(args.begin(), "pelmora");
        return app->InitInstance(int(args.size()), args.data());
    }

    QStringList MenuTitles() const
    {
        QStringList titles;
        for (QAction* a : window->menuBar()->actions())
            titles << a->text();
        return titles;
    }
    CChildFrame* Active() const { return dynamic_cast<CChildFrame*>(window->MdiArea()->activeSubWindow()); }

    CScopedProfile profile;
    platform::CQtMessagePump pump;
    platform::CQtTimers timers;
    std::unique_ptr<CPelmoraApp> app;
    CMainWindow* window = nullptr;
    std::vector<SBox> boxes;
};

TEST_F(AppWindowTest, ToolbarPanesAndMenusComeFromTheTables)
{
    theProfile().WriteInt("OpenWindows", "AutoOpen", 1);
    ASSERT_TRUE(Start());
    auto* toolbar = window->findChild<QToolBar*>("toolbar");
    ASSERT_NE(toolbar, nullptr);
    std::vector<UINT> shown, expected;
    for (QAction* a : toolbar->actions())
        shown.push_back(a->isSeparator() ? 0 : a->data().toUInt());
    for (const res::SToolButton& b : res::Toolbar())
        expected.push_back(b.id);
    EXPECT_EQ(shown, expected);

    EXPECT_EQ(window->PaneText(res::ID_INDICATOR_PORT), "Not Open");
    EXPECT_EQ(window->PaneText(res::ID_INDICATOR_CONNECTION), "Not Connected");
    window->SetStatus2Text(1, "typed");
    window->SetStatus2Text(3, "nowhere");
    EXPECT_EQ(window->Status2Text(1), "typed");
    EXPECT_EQ(window->findChildren<QStatusBar*>().size(), 2);

    EXPECT_EQ(MenuTitles(), (QStringList{"&File", "&View", "&Control", "&Help"}));
    EXPECT_EQ(window->windowTitle(), "Pelmora");

    window->UpdateCommandUI();
    struct {
        UINT id;
        bool enabled;
    } const states[] = {
        {res::ID_CONNECT, true},         {res::ID_DISCONNECT, false},   {res::ID_VIEW_GPS, true},
        {res::ID_VIEW_CHANNEL, true},    {res::ID_VIEW_ALMANAC, false}, {res::ID_VIEW_AIF_SCATTER, false},
        {res::ID_VIEW_DETECT, false},    {res::ID_DATA_FLOW, false},    {res::ID_EDIT_COPY, false},
        {res::ID_CONFIGURE_LOG, false},  {res::ID_VIEW_TOOLBAR, true},  {res::ID_APP_EXIT, true},
        {res::ID_FILE_MRU_FILE1, false},
    };
    for (const auto& s : states)
        EXPECT_EQ(window->Action(s.id)->isEnabled(), s.enabled) << s.id;
    EXPECT_TRUE(window->Action(res::ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_TOOLBAR));
    window->UpdateCommandUI();
    EXPECT_FALSE(window->Action(res::ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_FALSE(window->ExecuteCommand(res::ID_CONFIGURE_LOG));
}

TEST_F(AppWindowTest, OneFramePerKindAndTheMenuFollowsTheActiveKind)
{
    ASSERT_TRUE(Start()); // no AutoOpen: the channel view, then the solution view
    EXPECT_EQ(window->MdiArea()->subWindowList().size(), 2);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->Template().GetResourceId(), 137);
    EXPECT_EQ(window->MenuResourceId(), 137);
    EXPECT_EQ(MenuTitles(), (QStringList{"&File", "&View", "&Control", "Co&nfigure", "&Window", "&Help"}));
    EXPECT_EQ(window->windowTitle(), "Pelmora - View of GPS Solution");
    // New frames start inside the visible area, each a step lower and to the right.
    const QList<QMdiSubWindow*> subs = window->MdiArea()->subWindowList();
    EXPECT_EQ(subs[0]->pos(), QPoint(0, 0));
    EXPECT_GT(subs[1]->pos().x(), 0);
    EXPECT_EQ(subs[1]->pos().x(), subs[1]->pos().y());
    EXPECT_LT(subs[1]->pos().x(), window->MdiArea()->viewport()->width() / 4);

    // The window menu lists the open frames, the active one checked.
    QMenu* windowMenu = window->menuBar()->actions()[4]->menu();
    emit windowMenu->aboutToShow();
    QStringList entries;
    for (QAction* a : windowMenu->actions())
        if (a->isCheckable())
            entries << a->text() + (a->isChecked() ? "*" : "");
    EXPECT_EQ(entries, (QStringList{"&1 View Of Channel Data", "&2 View of GPS Solution*"}));
    windowMenu->actions().constFirst()->trigger(); // Cascade
    windowMenu->actions().constLast()->trigger();  // back to the solution view
    EXPECT_EQ(Active()->Template().GetResourceId(), 137);

    EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_CHANNEL));
    EXPECT_EQ(Active()->Template().GetResourceId(), 129);
    EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_GPS));
    EXPECT_EQ(window->MdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(Active()->Template().GetResourceId(), 137);

    for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
        sub->close();
    ASSERT_TRUE(SpinUntil([&] { return window->MdiArea()->subWindowList().isEmpty(); }));
    EXPECT_EQ(window->MenuResourceId(), 128);
    EXPECT_FALSE(app->IsViewOpen(137));
    EXPECT_FALSE(app->IsViewOpen(129));
}

TEST_F(AppWindowTest, SwitchingKindsReusesTheMenus)
{
    ASSERT_TRUE(Start()); // the channel view and the solution view, each with a menu of its own
    const auto menus = [&] { return window->findChildren<QMenu*>().size(); };
    EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_CHANNEL));
    EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_GPS));
    const auto settled = menus();
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_CHANNEL));
        EXPECT_EQ(MenuTitles(), (QStringList{"&File", "&View", "&Control", "&Options", "&Window", "&Help"}));
        EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_GPS));
        EXPECT_EQ(MenuTitles(), (QStringList{"&File", "&View", "&Control", "Co&nfigure", "&Window", "&Help"}));
    }
    EXPECT_EQ(menus(), settled);
    // A reused menu still refreshes its window list and command states when it opens.
    QMenu* windowMenu = window->menuBar()->actions()[4]->menu();
    emit windowMenu->aboutToShow();
    emit windowMenu->aboutToShow();
    int listed = 0;
    for (QAction* a : windowMenu->actions())
        listed += a->isCheckable() ? 1 : 0;
    EXPECT_EQ(listed, 2);
}

TEST_F(AppWindowTest, CommandLinePortFailureIsABoxAndRefusalsAStatusNote)
{
    theProfile().WriteString("ComPorts", "COM3", "/nonexistent/pelmora-port");
    const std::string missing = profile.Dir() + "/no/such/dir/run.log";
    ASSERT_TRUE(Start({"-LI:5000", "-com:3", ("-LOG:" + missing).c_str()}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Couldn't Open COM3");
    EXPECT_EQ(boxes[0].caption, "Failure");
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    const std::string li = "Keeping log interval 1 s: -LI:5000 is no log interval (0 to 3600 seconds).";
    EXPECT_EQ(window->Status2Text(1).toStdString(), "(1 of 2) " + li);
    // The pane may cut a long note (its tip holds them all whole) rather than hold the window wide.
    EXPECT_EQ(window->findChild<QLabel*>("status2Pane1")->toolTip().toStdString(),
              li + "\nData log not started (No such file or directory): " + missing + ".");
    EXPECT_LT(window->minimumSizeHint().width(), 600);
    EXPECT_TRUE(window->windowTitle().startsWith("Pelmora(3)")) << window->windowTitle().toStdString();
    EXPECT_EQ(window->PaneText(res::ID_INDICATOR_PORT), "Not Open");
}

// With no USB receiver listed, the USB choice falls on a serial row or the playback row; neither goes
// to the USB library, and start-up says so without a box.
TEST_F(AppWindowTest, CommandLineUsbWithoutAReceiverSaysSo)
{
    theProfile().WriteString("UsbReceiver", "Ids", "ffff:fffe");
    ASSERT_TRUE(Start({"-COM:999"}));
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    EXPECT_EQ(window->Status2Text(1), "Couldn't Open USB: no USB receiver");
    EXPECT_EQ(window->PaneText(res::ID_INDICATOR_PORT), "Not Open");
    EXPECT_EQ(thePortNumber, kUsbPortNumber);
}

// What a framed label has for its text: its contents less the margins and the indent it keeps.
int TextRoom(const QLabel& pane)
{
    const QFontMetrics fm(pane.font());
    const int indent = pane.indent() >= 0 ? pane.indent() : (pane.frameWidth() > 0 ? fm.horizontalAdvance('x') / 2 : 0);
    return pane.contentsRect().width() - 2 * pane.margin() - indent;
}

// The pane shows its text up to and with `upTo` uncut.
void ExpectLeadShown(const QLabel& pane, const QString& upTo)
{
    const QString text = pane.text();
    const qsizetype at = text.indexOf(upTo);
    ASSERT_GE(at, 0) << text.toStdString();
    const QString lead = text.left(at + upTo.size());
    EXPECT_LE(QFontMetrics(pane.font()).horizontalAdvance(lead), TextRoom(pane))
        << lead.toStdString() << " in a pane of " << TextRoom(pane);
}

// In the window at its default size the note pane shows at least the start of a note, up to what
// the user must know; the end (a file name, the profile's text) may be cut, and the tip holds it all.
TEST_F(AppWindowTest, ANoteShowsWhatMattersBeforeThePaneCutsIt)
{
    theProfile().WriteString("CommSettings", "Baud", "-1");
    ASSERT_TRUE(Start());
    auto* pane = window->findChild<QLabel*>("status2Pane1");
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(SpinUntil([&] { return window->isVisible() && pane->isVisible(); }));
    ASSERT_EQ(window->size(), QSize(1024, 720)) << "the default size";
    auto expectLeadShown = [&](const QString& upTo) {
        ExpectLeadShown(*pane, upTo);
        EXPECT_EQ(pane->toolTip(), pane->text());
    };
    expectLeadShown("19200");

    // A regular file where the profile's folder should be, at a depth a real profile has.
    std::ofstream(profile.Dir() + "/file") << "x";
    const std::string unwritable = profile.Dir() + "/file/.config/pelmora/pelmora.ini";
    theProfile().SetPath(unwritable);
    EXPECT_FALSE(theProfile().WriteInt("Location", "Height", 12));
    EXPECT_TRUE(pane->text().endsWith(QString::fromStdString(unwritable + "."))) << pane->text().toStdString();
    expectLeadShown("(Not a directory)");
}

TEST_F(AppWindowTest, ConnectGoesThroughTheOpenReceiverDialogSeam)
{
    theProfile().WriteInt("OpenWindows", "AutoOpen", 1);
    theProfile().WriteString("ComPorts", "COM9", "/nonexistent/pelmora-port");
    ASSERT_TRUE(Start());
    // Without the dialog the answer is Cancel: nothing changes.
    EXPECT_TRUE(window->ExecuteCommand(res::ID_CONNECT));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(window->PaneText(res::ID_INDICATOR_PORT), "Not Open");

    int runs = 0;
    CMainWindow::SetOpenReceiverDialog([&](QWidget*) {
        ++runs;
        thePortNumber = 9;
        return IDOK;
    });
    EXPECT_TRUE(window->ExecuteCommand(res::ID_CONNECT));
    CMainWindow::SetOpenReceiverDialog({});
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Couldn't Open COM9");
}

TEST_F(AppWindowTest, ClosingSavesOpenWindowsAndExitWritesThePort)
{
    ASSERT_TRUE(Start());
    window->ExecuteCommand(res::ID_VIEW_CHANNEL);
    Active()->close();
    ASSERT_TRUE(SpinUntil([&] { return !app->IsViewOpen(129); }));
    window->close();
    EXPECT_EQ(theProfile().GetInt("OpenWindows", "GPSVw", -1), 1);
    EXPECT_EQ(theProfile().GetInt("OpenWindows", "ChannelVw", -1), 0);
    ASSERT_NE(app->GetTraceTemplate(), nullptr);
    app->DestroyMainWindow();
    EXPECT_EQ(app->GetTraceTemplate(), nullptr);
    thePortNumber = 12;
    app->ExitInstance();
    EXPECT_EQ(theProfile().GetInt("CommSettings", "Port", -1), 12);
}

TEST_F(AppWindowTest, TraceWindowSwitchClearAndReadOnly)
{
    theProfile().WriteInt("OpenWindows", "AutoOpen", 1);
    ASSERT_TRUE(Start());
    CDocTemplate* trace = app->GetTraceTemplate();
    ASSERT_NE(trace, nullptr);
    auto* doc = dynamic_cast<CMsgTraceDoc*>(trace->OpenDocumentFile(true));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(window->MenuResourceId(), 130);
    EXPECT_EQ(MenuTitles(), (QStringList{"&File", "&View", "&Control", "&Trace Options", "&Window", "&Help"}));
    EXPECT_EQ(Active()->windowTitle(), "Trace1");

    window->UpdateCommandUI();
    EXPECT_TRUE(window->Action(res::ID_TRACE_ON)->isChecked());
    EXPECT_TRUE(window->ExecuteCommand(res::ID_TRACE_ON));
    EXPECT_FALSE(doc->IsTraceOn());
    window->UpdateCommandUI();
    EXPECT_FALSE(window->Action(res::ID_TRACE_ON)->isChecked());
    EXPECT_TRUE(window->ExecuteCommand(res::ID_TRACE_ON));
    EXPECT_TRUE(doc->IsTraceOn());

    auto* view = dynamic_cast<CMsgTraceView*>(Active()->View());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    view->setPlainText("line 1\nline 2");
    view->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(view->toPlainText(), "line 1\nline 2");

    window->ExecuteCommand(res::ID_TRACE_ON); // off: clearing still works
    EXPECT_TRUE(window->ExecuteCommand(res::ID_CLEAR_TRACE));
    EXPECT_TRUE(view->toPlainText().isEmpty());

    // The trace window is never one of the named kinds.
    EXPECT_FALSE(app->IsViewOpen(129));
    CDocTemplateRegistry registry(app->GetTemplates());
    size_t pos = registry.GetFirstTemplatePosition();
    while (pos != 0) {
        EXPECT_NE(static_cast<CDocTemplate*>(registry.GetNextTemplate(pos)), trace);
    }
}

TEST_F(AppWindowTest, AboutBoxListsTheOptions)
{
    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "About Pelmora");
    auto* edit = dialog.findChild<QPlainTextEdit*>("id1039");
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->toPlainText(), QString::fromLatin1(kCommandLineHelpText).replace("\r\n", "\n"));
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("Pelmora Version 2.46"));
    EXPECT_TRUE(labels.contains("Command Line Options"));
}

TEST_F(AppWindowTest, SignalClosesThroughTheUiThread)
{
    int closes = 0;
    {
        CSignalCloser closer([&] { ++closes; });
        ASSERT_TRUE(closer.IsInstalled());
        std::raise(SIGTERM);
        std::raise(SIGINT);
        ASSERT_TRUE(SpinUntil([&] { return closes >= 1; }));
    }
    EXPECT_GE(closes, 1);
}

// With PELMORA_SCREENSHOT naming a file, the main window with the GPS L1 channel and solution
// frames open is saved there.
TEST_F(AppWindowTest, Screenshot)
{
    ASSERT_TRUE(Start());
    window->resize(1100, 700);
    window->MdiArea()->tileSubWindows();
    window->SetPaneText(res::ID_INDICATOR_PORT, "COM50, 19200");
    window->SetStatus2Text(0, "second status bar");
    QCoreApplication::processEvents();
    const QPixmap shot = window->grab();
    EXPECT_FALSE(shot.isNull());
    if (const char* path = std::getenv("PELMORA_SCREENSHOT")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path)));
    }
}

// A frame chosen in the Window menu comes up as its toolbar button brings it: a minimised one is
// shown again and active, a maximised one stays maximised.
TEST_F(AppWindowTest, TheWindowMenuBringsAFrameUpAsTheToolbarDoes)
{
    ASSERT_TRUE(Start()); // the channel view, then the solution view
    QMdiSubWindow *channel = nullptr, *solution = nullptr;
    for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
        if (auto* child = dynamic_cast<CChildFrame*>(sub))
            (child->Template().GetResourceId() == 129 ? channel : solution) = sub;
    ASSERT_TRUE(channel && solution);
    const auto choose = [&](bool viaWindowMenu) {
        if (!viaWindowMenu) {
            window->Action(res::ID_VIEW_CHANNEL)->trigger();
            return;
        }
        QMenu* windowMenu = window->menuBar()->actions()[4]->menu();
        emit windowMenu->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* a : windowMenu->actions())
            if (a->property("windowEntry").toBool() && a->text().endsWith(" " + channel->windowTitle()))
                entry = a;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
    };
    for (bool viaWindowMenu : {true, false}) {
        SCOPED_TRACE(viaWindowMenu ? "the Window menu" : "the toolbar");
        channel->showMinimized();
        window->MdiArea()->setActiveSubWindow(solution);
        ASSERT_TRUE(channel->isMinimized());
        choose(viaWindowMenu);
        EXPECT_FALSE(channel->isMinimized());
        EXPECT_TRUE(channel->isVisible());
        EXPECT_EQ(window->MdiArea()->activeSubWindow(), channel);

        channel->showMaximized();
        window->MdiArea()->setActiveSubWindow(channel);
        choose(viaWindowMenu);
        EXPECT_TRUE(channel->isMaximized());
        EXPECT_EQ(window->MdiArea()->activeSubWindow(), channel);
        channel->showNormal();
    }
}

// Every text the second status bar's note and log panes show, at the default window size with the
// shipped font: what the user must know (the value kept, the reason) comes before the pane cuts the
// text, the tip holds the whole text (several notes, one a line, with the pane telling how many) and
// the debug output has each whole.
TEST_F(AppWindowTest, EveryPaneTextShowsWhatMattersBeforeThePaneCutsIt)
{
    // Paths of a length a user's may well have.
    const std::string deep = profile.Dir() + "/Documents/receiver logs/survey of the north field";
    const std::string noPort = "/nonexistent/pelmora-port";
    const std::string missingLog = "-LOG:" + deep + "/run.log";
    auto portThree = [&] {
        theProfile().WriteInt("CommSettings", "Port", 3);
        theProfile().WriteString("ComPorts", "COM3", noPort);
    };
    const struct {
        const char* what;
        std::function<void()> before; // on the row's own profile, before start-up
        std::vector<const char*> args;
        std::function<void()> after;
        int pane;
        const char* upTo;
        int notes; // lines in the tip
    } rows[] = {
        {"a refused log interval", {}, {"-LI:99999"}, {}, 1, "Keeping log interval 1 s", 1},
        {"a refused port", portThree, {"-COM:xyz"}, {}, 1, "Connecting to port 3", 1},
        {"a profile baud no port takes", [] { theProfile().WriteString("CommSettings", "Baud", "-1"); }, {}, {}, 1,
         "Using 19200 baud", 1},
        {"a log that does not start", portThree, {"-COM:3", missingLog.c_str()}, {}, 1, "(No such file or directory)", 1},
        {"settings that cannot be read",
         [&] {
             const std::string folder = profile.Dir() + "/home/somebody/.config/pelmora/pelmora.ini";
             std::filesystem::create_directories(folder);
             theProfile().SetPath(folder);
         },
         {}, {}, 1, "(not a regular file)", 1},
        {"no USB receiver", [] { theProfile().WriteString("UsbReceiver", "Ids", "ffff:fffe"); }, {"-COM:999"}, {}, 1,
         "no USB receiver", 1},
        {"three notes",
         [&] {
             portThree();
             theProfile().WriteString("CommSettings", "Baud", "-1");
         },
         {"-LI:99999", "-COM:xyz"}, {}, 1, "Keeping log interval 1 s", 3},
        {"a log that stopped", {}, {},
         [&] { window->Frame().ReportStoppedLog("Phase log", deep + "/phase.bin", ENOSPC); },
         CMainFrame::kLogStatusPane, "(No space left on device)", 1},
        {"a daily log that waits", {}, {},
         [&] {
             theLogAutoLog = TRUE;
             theLogInterval = 0;
             window->Frame().StartTextLog((deep + "/run.txt").c_str());
             const auto msg1 = streambuilder::CPayload(1).U16(2, 2449).F64(4, 86416.0).U8(1, 7).Frame();
             theDataObjectMgr.ProcessBytes(msg1.data(), int(msg1.size()));
         },
         CMainFrame::kLogStatusPane, "(No such file or directory)", 1},
    };
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        app.reset();
        boxes.clear();
        ResetLogSettings();
        theProfile().SetPath(profile.Dir() + "/row" + std::to_string(++row) + ".ini");
        if (r.before)
            r.before();
        std::string debug;
        auto previous = platform::SetDebugOutputSink([&debug](std::string_view text) { debug += text; });
        ASSERT_TRUE(Start(r.args));
        auto* pane = window->findChild<QLabel*>(QString("status2Pane%1").arg(r.pane));
        ASSERT_NE(pane, nullptr);
        if (r.after)
            r.after();
        const bool shown = SpinUntil([&] { return window->isVisible() && pane->isVisible() && !pane->text().isEmpty(); });
        platform::SetDebugOutputSink(std::move(previous));
        ASSERT_TRUE(shown);
        ASSERT_EQ(window->size(), QSize(1024, 720)) << "the default size";
        ExpectLeadShown(*pane, r.upTo);
        const QStringList notes = pane->toolTip().split('\n');
        EXPECT_EQ(notes.size(), r.notes) << pane->toolTip().toStdString();
        EXPECT_EQ(notes.value(0), r.notes > 1 ? pane->text().section(") ", 1) : pane->text()) << "the first whole";
        for (const QString& note : notes)
            EXPECT_NE(debug.find(note.toStdString() + "\n"), std::string::npos) << note.toStdString() << " in " << debug;
        if (r.notes > 1) {
            EXPECT_TRUE(pane->text().startsWith(QString("(1 of %1) ").arg(r.notes))) << "where no cut hides it";
        }
        // However long the text, the window can still be made narrow. A layout tells its parent's of a
        // change by a posted request: one round for each level from the pane up to the window.
        for (QWidget* w = pane; w; w = w->parentWidget())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_LT(window->minimumSizeHint().width(), 600);
    }
    theDataObjectMgr.ResetAll();
}

} // namespace
