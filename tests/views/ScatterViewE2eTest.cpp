// The scatter view in the whole application with the real charting library (or without it), against
// the simulated receiver on a pseudo-terminal; and the program itself with and without the library
// beside it. PELMORA_SCREENSHOT_DIR, when set, receives scatter.png, spectral.png and nolibrary.png.
#include "chart/ChartApi.h"
#include "platform/DebugOutput.h"
#include "resources/Resources.h"
#include "shell/DocumentsViews.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SaveDialogAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/views/AppOnSim.h"
#include "views/ChartDll.h"
#include "views/ViewScatterPlot.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

using testsupport::SpinUntil;

// Passes every call on to the binding and keeps what it saw.
class CSpyChartOps : public IScatterChartOps {
public:
    static inline int calls = 0;
    static inline std::map<int, std::vector<float>> floats;
    static inline int spectra = 0;

    explicit CSpyChartOps(QWidget* frame) : m_inner(MakeBindingChartOps(frame)) {}
    bool IsLibraryLoaded() override { return m_inner->IsLibraryLoaded(); }
    HCHART Create(int t, DWORD s, const RECT& r, int id) override { return ++calls, m_inner->Create(t, s, r, id); }
    void Destroy(HCHART c) override { ++calls, m_inner->Destroy(c); }
    void SetInt(HCHART c, int p, int v) override { ++calls, m_inner->SetInt(c, p, v); }
    int GetInt(HCHART c, int p) override { return ++calls, m_inner->GetInt(c, p); }
    void SetCellEx(HCHART c, int p, int a, int b, int v) override { ++calls, m_inner->SetCellEx(c, p, a, b, v); }
    void SetText(HCHART c, int p, const std::string& t) override { ++calls, m_inner->SetText(c, p, t); }
    void SetCell(HCHART c, int p, int cell, int v) override { ++calls, m_inner->SetCell(c, p, cell, v); }
    void SetArray(HCHART c, int p, const void* v, int n) override
    {
        ++calls;
        if (chartprop::IsFloatArray(p)) {
            floats[p].assign(static_cast<const float*>(v), static_cast<const float*>(v) + n);
            spectra += p == chartprop::kXData && n == 1024;
        }
        m_inner->SetArray(c, p, v, n);
    }
    void Reinitialize(HCHART c) override { ++calls, m_inner->Reinitialize(c); }
    void ResetImage(HCHART c, int w, int h) override { ++calls, m_inner->ResetImage(c, w, h); }
    void Invalidate(HCHART c) override { ++calls, m_inner->Invalidate(c); }

private:
    std::unique_ptr<IScatterChartOps> m_inner;
};

class ScatterAppTest : public testsupport::CAppOnSimTest {
protected:
    void SetUp() override
    {
        CSpyChartOps::calls = CSpyChartOps::spectra = 0;
        CSpyChartOps::floats.clear();
        RegisterViewFactory("ScatterVw", [](CDocument&) -> QWidget* {
            return new CViewScatterPlot([](QWidget* frame) { return std::make_unique<CSpyChartOps>(frame); });
        });
        platform::SetDebugOutputSink([this](std::string_view t) { debug += t; });
    }
    void TearDown() override
    {
        Quit();
        EXPECT_EQ(theChartDllRefCount, 0);
        theChartDllFileName = kChartLibraryName;
        platform::SetDebugOutputSink(nullptr);
    }

    bool CommandEnabled()
    {
        CCmdUI ui(res::ID_VIEW_SCATTER);
        EXPECT_TRUE(app->OnUpdateCommand(ui));
        return ui.m_enabled;
    }
    CViewScatterPlot* View() const { return Find<CViewScatterPlot>(); }
    void Shoot(const char* name)
    {
        if (const char* dir = std::getenv("PELMORA_SCREENSHOT_DIR")) {
            AwaitCalls(1);
            window->grab().save(QString::fromStdString(std::string(dir) + "/" + name));
        }
    }
    void Select(CViewScatterPlot* view, const char* channel, const char* signal, const char* dataPilot)
    {
        view->findChild<QLineEdit*>("id1079")->setText(channel);
        view->findChild<QComboBox*>("id1087")->setCurrentText(signal);
        view->findChild<QComboBox*>("id1094")->setCurrentText(dataPilot);
        view->findChild<QPushButton*>("id1089")->click();
    }
    static bool Shows(CViewScatterPlot* view, int channel, const char* signal, const char* dataPilot)
    {
        const SScatterReadouts& r = view->Logic().Readouts();
        return r.channel == channel && r.signal == signal && r.dataPilot == dataPilot &&
               view->findChild<QLineEdit*>("id1077")->text() == QString::number(channel);
    }

    std::string debug;
};

TEST_F(ScatterAppTest, WithTheLibraryTheCommandOpensTheViewWhichFollowsTheReceiver)
{
    ASSERT_TRUE(ServeSim());
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(IsChartDllLoaded());
    EXPECT_EQ(debug.find("Charting library"), std::string::npos) << debug;
    ASSERT_TRUE(CommandEnabled());
    EXPECT_TRUE(app->OnCommand(res::ID_VIEW_SCATTER));
    CViewScatterPlot* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Logic().Chart(), nullptr);
    EXPECT_EQ(view->Logic().Chart()->parentWidget(), view->ChartFrame());

    // Filled: the read-outs show numbers and the chart got samples.
    ASSERT_TRUE(SpinUntil([&] { return view->Logic().Readouts().iVariance != 0; })) << "no samples";
    EXPECT_TRUE(Shows(view, 3, "GPSL1CA", "DATA"));
    EXPECT_FALSE(CSpyChartOps::floats[chartprop::kXData].empty());
    Shoot("scatter.png");

    Select(view, "5", "GALILEO_E5A", "PILOT");
    EXPECT_TRUE(SpinUntil([&] { return Shows(view, 5, "GALILEO_E5A", "PILOT"); }));
    EXPECT_EQ(Count("$JPLOT,SCAT,GALILEO_E5A,5,PILOT"), 1);

    // Back to channel 3, whose tone runs at 3 cycles a block of 100 samples at 1 kHz: 30 Hz.
    Select(view, "3", "GPSL1CA", "DATA");
    ASSERT_TRUE(SpinUntil([&] { return Shows(view, 3, "GPSL1CA", "DATA"); }));
    view->findChild<QPushButton*>("id1092")->click();
    EXPECT_EQ(view->findChild<QPushButton*>("id1092")->text(), "Scatter Plot");
    ASSERT_TRUE(SpinUntil([] { return CSpyChartOps::spectra >= 1; })) << "no spectrum";
    const auto& powers = CSpyChartOps::floats[chartprop::kYData];
    const auto& freqs = CSpyChartOps::floats[chartprop::kXData];
    ASSERT_EQ(powers.size(), 1024u);
    const auto peak = std::max_element(powers.begin(), powers.end()) - powers.begin();
    EXPECT_NEAR(freqs[std::size_t(peak)], 30.0, 1000.0 / 1024 + 1e-3);
    Shoot("spectral.png");

    EXPECT_EQ(Count("$JPLOT,SCAT,GPSL1CA,3,0"), 1) << "message 10 is switched on once";
    EXPECT_EQ(Count("$JPLOT,SCAT,GPSL1CA,0"), 0);
    for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
        if (dynamic_cast<CViewScatterPlot*>(sub->widget()))
            sub->close();
    EXPECT_TRUE(SpinUntil([&] { return View() == nullptr; }, testsupport::kHungMs, testsupport::EDeferredDeletes::kRun));
    EXPECT_TRUE(SpinUntil([&] { return Count("$JPLOT,SCAT,GPSL1CA,0") == 1; })) << "the off-command on close";
    EXPECT_TRUE(boxes.empty());
}

// Connecting again meets a receiver that forgot its outputs (restarted): the open view asks for
// message 10 again, as when it opened, then for the selection Enter sent, and draws what comes; the
// user's selection stays in its form.
TEST_F(ScatterAppTest, AfterAReconnectTheViewSwitchesMessage10OnAgainAndDrawsAnew)
{
    const std::string on = "$JPLOT,SCAT,GPSL1CA,3,0";
    const std::string selection = "$JPLOT,SCAT,GALILEO_E5A,5,PILOT";
    ASSERT_TRUE(ServeSim());
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(app->OnCommand(res::ID_VIEW_SCATTER));
    CViewScatterPlot* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Logic().Chart(), nullptr);
    Select(view, "5", "GALILEO_E5A", "PILOT");
    ASSERT_TRUE(SpinUntil([&] { return Shows(view, 5, "GALILEO_E5A", "PILOT"); }));
    ASSERT_EQ(Count(on), 1);

    // The receiver restarts with every output off, before the program connects again.
    sim->Inject("$JOFF\r");
    ASSERT_TRUE(sim->Sync());
    EXPECT_EQ(window->Frame().ConnectFromCommandLine(), "");
    ASSERT_TRUE(SpinUntil([&] { return Count(on) >= 2; })) << "message 10 not asked for again: " << sim->Transcript();
    ASSERT_TRUE(SpinUntil([&] { return Count(selection) >= 2; })) << "no selection again: " << sim->Transcript();
    CSpyChartOps::floats.clear();
    EXPECT_TRUE(SpinUntil([] { return !CSpyChartOps::floats[chartprop::kXData].empty(); })) << "nothing drawn";

    EXPECT_EQ(View(), view);
    EXPECT_EQ(view->findChild<QLineEdit*>("id1079")->text(), "5");
    EXPECT_EQ(view->findChild<QComboBox*>("id1087")->currentText(), "GALILEO_E5A");
    EXPECT_EQ(view->findChild<QComboBox*>("id1094")->currentText(), "PILOT");
    EXPECT_FALSE(view->Logic().IsSpectral());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScatterAppTest, RestoredFromOpenWindowsWithAChart)
{
    Reopen({"ScatterVw"});
    ASSERT_TRUE(Launch());
    CViewScatterPlot* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->Logic().Chart(), nullptr);
    EXPECT_TRUE(CommandEnabled());
}

TEST_F(ScatterAppTest, WithoutTheLibraryTheCommandIsDisabledAndTheViewWorksWithoutAChart)
{
    theChartDllFileName = "libpelmorachart-missing.so";
    ASSERT_TRUE(ServeSim());
    Reopen({"ScatterVw"});
    ASSERT_TRUE(Launch());
    EXPECT_FALSE(IsChartDllLoaded());
    EXPECT_NE(debug.find("Charting library not loaded: libpelmorachart-missing.so"), std::string::npos) << debug;
    EXPECT_FALSE(CommandEnabled());
    CViewScatterPlot* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Logic().Chart(), nullptr);
    ASSERT_TRUE(SpinUntil([&] { return view->Logic().Readouts().iVariance != 0; })) << "no samples";
    Select(view, "5", "GALILEO_E5A", "PILOT");
    EXPECT_TRUE(SpinUntil([&] { return Shows(view, 5, "GALILEO_E5A", "PILOT"); }));
    EXPECT_EQ(Count("$JPLOT,SCAT,GPSL1CA,3,0"), 1);
    Shoot("nolibrary.png");
    EXPECT_EQ(CSpyChartOps::calls, 0);
    EXPECT_TRUE(boxes.empty());
}

// Whether the program has tried the library (its first start-up step): the library is mapped into
// process `pid`, or the file of its standard error says it was not loaded.
bool TriedTheLibrary(const std::string& pid, const std::string& errors)
{
    return testsupport::ReadFile("/proc/" + pid + "/maps").find("libpelmorachart") != std::string::npos ||
           testsupport::ReadFile(errors).find("Charting library not loaded") != std::string::npos;
}

// The program with the library beside it, and a lone copy of it elsewhere.
TEST(ScatterProcessTest, LoadFailureLineOnlyWithoutTheLibrary)
{
    struct Case {
        bool lone;
        bool expectLine;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lone ? "lone copy" : "build folder");
        testsupport::CTempDir dir;
        ASSERT_TRUE(dir.Make("pelmora-chart"));
        std::filesystem::create_directories(dir.Path() + "/config/pelmora");
        std::string program = PELMORA_PATH;
        if (c.lone) {
            program = dir.Path() + "/empty/pelmora";
            std::filesystem::create_directories(dir.Path() + "/empty");
            std::filesystem::copy_file(PELMORA_PATH, program);
        }
        const std::string errors = dir.Path() + "/stderr.txt";
        CChildProcess child;
        // The shell tells its process id (the program's: it execs), only redirects standard error,
        // then becomes the program.
        std::string pid;
        ASSERT_TRUE(child.Start("/bin/sh", {"-c", "echo $$; exec \"$0\" 2>\"$1\"", program, errors},
                                {"XDG_CONFIG_HOME=" + dir.Path() + "/config", "QT_QPA_PLATFORM=offscreen"}, &pid));
        // Signalled only once it has tried the library (its signal handling is in place by then).
        testsupport::WaitUntil([&] { return TriedTheLibrary(pid, errors) || !child.Running(); });
        ASSERT_TRUE(child.Running()) << "pelmora ended by itself: " << testsupport::ReadFile(errors);
        ASSERT_TRUE(TriedTheLibrary(pid, errors)) << "pelmora never tried the library";
        const int status = child.Signal(SIGTERM);
        ASSERT_NE(status, -1);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string text = testsupport::ReadFile(errors);
        EXPECT_EQ(text.find("Charting library not loaded: libpelmorachart.so") != std::string::npos, c.expectLine)
            << text;
    }
}

// Plays the user in the save dialog while it lives: the dialog gets `path`, and "Replace?" a Yes.
class CSaveDialogAnswer : public QObject {
public:
    explicit CSaveDialogAnswer(QString path) : m_path(std::move(path)) { qApp->installEventFilter(this); }
    ~CSaveDialogAnswer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        // Queued: the answers must come from inside the dialogs' own loops.
        if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
            testsupport::AnswerSaveDialog(dialog, m_path);
        } else if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            QMetaObject::invokeMethod(
                box,
                [box = QPointer<QMessageBox>(box)] {
                    if (box && box->button(QMessageBox::Yes))
                        box->button(QMessageBox::Yes)->click();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_path;
};

// "Write To File" with the save dialog answered with `path` (and "Replace?" with Yes); whether the
// view then writes a file.
bool WriteSampleFileTo(CViewScatterPlot* view, const std::string& path)
{
    CSaveDialogAnswer answer(QString::fromStdString(path));
    view->findChild<QPushButton*>("id1085")->click();
    return view->Logic().IsFileOpen();
}

// The view across a reconnect with a sample file open. The simulated receiver carries the channel in
// the low five bits of every I sample, so the file tells whose samples it holds.
class ScatterReconnectTest : public ScatterAppTest {
protected:
    enum class EReconnect { kOutputsKept, kOutputsForgotten, kAfterAFailedOpen };

    // The channel of each line of the sample file; -1 for a line that is no "I Q" pair.
    static std::vector<int> Channels(const std::string& path)
    {
        std::vector<int> channels;
        std::istringstream lines(testsupport::ReadFile(path));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream pair(line);
            int i = 0, q = 0;
            channels.push_back(pair >> i >> q ? (i & 31) : -1);
        }
        return channels;
    }
    // How many lines at the end, none before `from`, are the channel's.
    static size_t EndingRun(const std::vector<int>& channels, int channel, size_t from)
    {
        size_t n = 0;
        while (channels.size() - n > from && channels[channels.size() - n - 1] == channel)
            ++n;
        return n;
    }

    void Reconnect(EReconnect how)
    {
        const std::string on = "$JPLOT,SCAT,GPSL1CA,3,0", selection = "$JPLOT,SCAT,GALILEO_E5A,5,PILOT";
        ASSERT_TRUE(ServeSim());
        ASSERT_TRUE(Launch());
        ASSERT_TRUE(app->OnCommand(res::ID_VIEW_SCATTER));
        CViewScatterPlot* view = View();
        ASSERT_NE(view, nullptr);
        Select(view, "5", "GALILEO_E5A", "PILOT");
        ASSERT_TRUE(SpinUntil([&] { return Shows(view, 5, "GALILEO_E5A", "PILOT"); }));
        // Opened once channel 5 shows: every block written before the reconnect is channel 5's.
        testsupport::CTempDir dir;
        ASSERT_TRUE(dir.Make("pelmora-scatter"));
        const std::string path = dir.Path() + "/samples.txt";
        ASSERT_TRUE(WriteSampleFileTo(view, path));
        ASSERT_TRUE(SpinUntil([&] { return Channels(path).size() >= 200; })) << "no samples in the file";

        if (how == EReconnect::kOutputsForgotten) {
            sim->Inject("$JOFF\r");
            ASSERT_TRUE(sim->Sync());
        }
        std::vector<std::string> expectedBoxes;
        if (how == EReconnect::kAfterAFailedOpen) {
            // The reset of a connect whose port does not open: the view's sends go nowhere, quietly.
            ASSERT_TRUE(theProfile().WriteString("ComPorts", "COM44", dir.Path() + "/no-port"));
            EXPECT_EQ(window->Frame().ConnectFromCommandLine(), "");
            ASSERT_TRUE(AwaitCalls(1));
            expectedBoxes = {"Couldn't Open COM44"};
            EXPECT_EQ(boxes, expectedBoxes) << "the failed open's box only";
            ASSERT_TRUE(theProfile().WriteString("ComPorts", "COM44", sim->Path()));
        }
        const size_t linesBefore = Channels(path).size();
        const size_t from = sim->Commands().size();
        EXPECT_EQ(window->Frame().ConnectFromCommandLine(), "");
        ASSERT_TRUE(SpinUntil([&] {
            const size_t at = sim->Find(on, from);
            return at != sim->npos && sim->Find(selection, at) != sim->npos;
        })) << "no selection after the on-command: " << sim->Transcript();
        // Every pair the reconnect sent has reached the receiver: from here on it samples channel 5.
        ASSERT_TRUE(AwaitCalls(1));
        const size_t linesAtSelection = Channels(path).size();
        ASSERT_TRUE(SpinUntil([&] { return EndingRun(Channels(path), 5, linesAtSelection) >= 300; }))
            << "the sample file does not go on with channel 5";

        // Every on-command the reconnect sent (the updates queued at the connect may each send one)
        // is followed by the selection.
        std::vector<std::string> scatter;
        const auto commands = sim->Commands();
        for (size_t k = from; k < commands.size(); ++k)
            if (commands[k].text.rfind("$JPLOT,SCAT,", 0) == 0)
                scatter.push_back(commands[k].text);
        ASSERT_FALSE(scatter.empty());
        ASSERT_EQ(scatter.size() % 2, 0u) << sim->Transcript();
        for (size_t k = 0; k < scatter.size(); k += 2) {
            EXPECT_EQ(scatter[k], on);
            EXPECT_EQ(scatter[k + 1], selection);
        }
        // The read-outs come from the blocks just written, and the form is as the user left it.
        EXPECT_TRUE(Shows(view, 5, "GALILEO_E5A", "PILOT"));
        EXPECT_EQ(view->findChild<QLineEdit*>("id1079")->text(), "5");
        EXPECT_EQ(view->findChild<QComboBox*>("id1087")->currentText(), "GALILEO_E5A");
        EXPECT_EQ(view->findChild<QComboBox*>("id1094")->currentText(), "PILOT");
        EXPECT_TRUE(view->Logic().IsFileOpen());
        const std::vector<int> channels = Channels(path);
        for (size_t k = 0; k < channels.size(); ++k) {
            if (k < linesBefore)
                ASSERT_EQ(channels[k], 5) << "line " << k + 1 << ", before the reconnect";
            else // the on-command's channel for a moment at most
                ASSERT_TRUE(channels[k] == 5 || channels[k] == 3) << "line " << k + 1 << ": " << channels[k];
        }
        view->findChild<QPushButton*>("id1086")->click();
        EXPECT_FALSE(view->Logic().IsFileOpen());
        EXPECT_EQ(boxes, expectedBoxes);
    }
};

TEST_F(ScatterReconnectTest, ToAReceiverThatKeptItsOutputsTheSelectionFollowsTheOnCommand)
{
    Reconnect(EReconnect::kOutputsKept);
}

TEST_F(ScatterReconnectTest, ToARestartedReceiverTheSelectionFollowsTheOnCommand)
{
    Reconnect(EReconnect::kOutputsForgotten);
}

TEST_F(ScatterReconnectTest, AfterAPortThatDidNotOpenNoBoxAndTheSelectionFollowsLater)
{
    Reconnect(EReconnect::kAfterAFailedOpen);
}

class ScatterFileAppTest : public ScatterAppTest {
protected:
    static bool ButtonsAre(CViewScatterPlot* view, bool writeEnabled)
    {
        return view->findChild<QPushButton*>("id1085")->isEnabled() == writeEnabled &&
               view->findChild<QPushButton*>("id1086")->isEnabled() == !writeEnabled;
    }
    // The file still begins with `before`: what its writer wrote is all there.
    static bool Keeps(const std::string& path, const std::string& before)
    {
        return testsupport::ReadFile(path).compare(0, before.size(), before) == 0;
    }
};

// The view and the binary log, both recording the receiver: each refuses the other's file under a
// second name, with the frame's box, and the running file goes on whole; the view closed with its file
// open frees the file; the program quits with a sample file open.
TEST_F(ScatterFileAppTest, TheSampleFileAndTheBinaryLogRefuseEachOthersFile)
{
    testsupport::CTempDir dir;
    ASSERT_TRUE(dir.Make("scatter-file"));
    ASSERT_TRUE(ServeSim());
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(app->OnCommand(res::ID_VIEW_SCATTER));
    CViewScatterPlot* view = View();
    ASSERT_NE(view, nullptr);
    CMainFrame& frame = window->Frame();

    const std::string raw = dir.Path() + "/raw.bin", rawSecond = dir.Path() + "/second.bin";
    ASSERT_EQ(frame.StartBinaryLog(raw.c_str()), "");
    ASSERT_TRUE(frame.IsBinaryLogOpen());
    ASSERT_TRUE(SpinUntil([&] { return testsupport::ReadFile(raw).size() > 1000; })) << "nothing recorded";
    ASSERT_EQ(::link(raw.c_str(), rawSecond.c_str()), 0);
    const std::string recorded = testsupport::ReadFile(raw);
    EXPECT_FALSE(WriteSampleFileTo(view, rawSecond));
    ASSERT_EQ(boxes, std::vector<std::string>{rawSecond + " is already being written by another log."});
    EXPECT_TRUE(ButtonsAre(view, true));
    EXPECT_TRUE(frame.IsBinaryLogOpen());
    EXPECT_TRUE(AwaitCalls(3));
    EXPECT_TRUE(Keeps(raw, recorded));
    frame.StartBinaryLog(nullptr);

    const std::string samples = dir.Path() + "/samples.txt", samplesLink = dir.Path() + "/samples.link";
    ASSERT_TRUE(WriteSampleFileTo(view, samples));
    EXPECT_TRUE(ButtonsAre(view, false));
    ASSERT_TRUE(SpinUntil([&] { return testsupport::ReadFile(samples).size() > 100; })) << "no samples written";
    ASSERT_EQ(::symlink(samples.c_str(), samplesLink.c_str()), 0);
    const std::string written = testsupport::ReadFile(samples);
    boxes.clear();
    frame.StartBinaryLog(samplesLink.c_str());
    EXPECT_FALSE(frame.IsBinaryLogOpen());
    EXPECT_EQ(boxes, std::vector<std::string>{samplesLink + " is already being written by another log."});
    EXPECT_TRUE(AwaitCalls(3));
    EXPECT_TRUE(Keeps(samples, written));
    EXPECT_TRUE(view->Logic().IsFileOpen());

    // Closed with its file open: the frame is left nothing of the view (the sanitizer build stops on
    // a pointer into it).
    QMdiSubWindow* sub = nullptr;
    ASSERT_EQ(Find<CViewScatterPlot>(&sub), view);
    sub->close();
    ASSERT_TRUE(SpinUntil([&] { return View() == nullptr; }, testsupport::kHungMs, testsupport::EDeferredDeletes::kRun));
    boxes.clear();
    frame.StartBinaryLog(samplesLink.c_str());
    EXPECT_TRUE(frame.IsBinaryLogOpen());
    EXPECT_TRUE(boxes.empty());
    frame.StartBinaryLog(nullptr);

    ASSERT_TRUE(app->OnCommand(res::ID_VIEW_SCATTER));
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(WriteSampleFileTo(View(), samples));
}

} // namespace
