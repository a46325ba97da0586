// Start-up steps in order, what the command line makes of them, and the shut-down order.
#include "AppTestSupport.h"

#include "elements/DrawingElement.h"
#include "platform/DebugOutput.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using apptest::CFakeAppFrame;
using apptest::CScopedProfile;
using apptest::SFakeApp;
using Log = std::vector<std::string>;

namespace {

// `base` + "_" + month abbreviation + day + "_" + hour "-" minute + `ext`, as "run_Dec01_09-30.log".
bool IsDatedName(const std::string& s, const std::string& base, const std::string& ext)
{
    // The mask stands for the dated middle part: 'A' an upper-case letter, 'b' a lower-case
    // letter, 'd' a digit, and any other character must match itself. For base "run" and ext
    // ".log" the length must be 3 + 12 + 4 = 19.
    const std::string mid = "_Abbdd_dd-dd";
    // The length check comes first so the mask loop stays inside the string. rfind at 0 is a
    // prefix test, and compare checks the suffix.
    if (s.size() != base.size() + mid.size() + ext.size() || s.rfind(base, 0) != 0 ||
        s.compare(s.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    for (size_t i = 0; i < mid.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[base.size() + i]);
        const char m = mid[i];
        const bool ok = m == 'A'   ? std::isupper(c) != 0
                        : m == 'b' ? std::islower(c) != 0
                        : m == 'd' ? std::isdigit(c) != 0
                                   : c == static_cast<unsigned char>(m);
        if (!ok)
            return false;
    }
    return true;
}

class AppStartupTest : public ::testing::Test {
protected:
    CScopedProfile profile;
};

TEST_F(AppStartupTest, StepsRunInOrderWithoutCommandLine)
{
    size_t templatesAtInit = 0;
    SAppSeams seams;
    SFakeApp* self = nullptr;
    // self is set only after f is built, which works because the seam runs inside Start and never
    // during construction.
    seams.initDecoders = [&] {
        templatesAtInit = self->app->GetTemplates().Templates().size();
        self->log.push_back("InitDecoders");
    };
    SFakeApp f(seams);
    self = &f;
    ASSERT_TRUE(f.Start());
    // The frame loads after the decoders and before the timer starts; the default views open last.
    EXPECT_EQ(f.log, (Log{"ChartDllAddRef", "MapMode", "InitDecoders", "LoadFrame", "StartTimer 0", "Show",
                          "Open 129", "Open 137"}));
    // The trace template and the 18 named ones exist before the decoders are initialised.
    EXPECT_EQ(templatesAtInit, 19u);
    const auto& templates = f.app->GetTemplates().Templates();
    // The trace template (resource 130) comes first, followed by the 18 kinds in table order.
    EXPECT_EQ(templates[0]->GetResourceId(), 130);
    EXPECT_EQ(f.app->GetTraceTemplate(), templates[0].get());
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(templates[size_t(i) + 1]->GetResourceId(), theViewKindTable[i].id) << i;
    EXPECT_EQ(thePortNumber, 2); // the profile's default
    EXPECT_EQ(theBaudRate, 19200u);
}

struct SCommandLineCase {
    std::vector<const char*> args;
    std::vector<std::string> expected; // the frame's calls between LoadFrame and Show
    int port;
};

TEST_F(AppStartupTest, CommandLineDrivesConnectLogsAndTimer)
{
    // The colon is optional and case does not matter. A text log alone opens nothing and leaves
    // the port at 2. With -LA present, -AD leaves the name undated. The text log is always logged
    // before the binary log, whatever order they are given in.
    const SCommandLineCase cases[] = {
        {{"-com:3", "-log:x.log"}, {"Connect 3", "TextLog x.log", "StartTimer 3"}, 3},
        {{"-COM3"}, {"Connect 3", "StartTimer 3"}, 3},
        {{"-LOG:run.log"}, {"StartTimer 0"}, 2},
        {{"-LOG:run.log", "-AD", "-LA", "-COM:1"}, {"Connect 1", "TextLog run.log", "StartTimer 1"}, 1},
        {{"-LOGB:raw.bin", "-LOG:a.log", "-COM:4"}, {"Connect 4", "TextLog a.log", "BinLog raw.bin", "StartTimer 4"}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        SFakeApp f;
        ASSERT_TRUE(f.Start(c.args));
        Log expected = {"ChartDllAddRef", "MapMode", "InitDecoders", "LoadFrame"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        expected.insert(expected.end(), {"Show", "Open 129", "Open 137"});
        EXPECT_EQ(f.log, expected);
        EXPECT_EQ(thePortNumber, c.port);
        // The log settings are reset before the next case.
        ResetLogSettings();
    }
}

TEST_F(AppStartupTest, AppendDateOnlyWithoutAutomaticLogs)
{
    SFakeApp f;
    // Indices 5 and 6 follow the four fixed start-up entries and "Connect 1".
    ASSERT_TRUE(f.Start({"-LOG:run.log", "-LOGB:Raw.Bin", "-AD", "-COM:1"}));
    // The date goes before the extension, and the names keep their case.
    EXPECT_TRUE(IsDatedName(f.log[5], "TextLog run", ".log")) << f.log[5];
    EXPECT_TRUE(IsDatedName(f.log[6], "BinLog Raw", ".Bin")) << f.log[6];
}

TEST_F(AppStartupTest, PortAndBaudComeFromTheProfile)
{
    theProfile().WriteInt("CommSettings", "Port", 6);
    theProfile().WriteInt("CommSettings", "Baud", 57600);
    SFakeApp f;
    // Port and baud come from the profile because the command line names neither; -LI:9 sets only
    // the interval.
    ASSERT_TRUE(f.Start({"-LI:9"}));
    EXPECT_EQ(thePortNumber, 6);
    EXPECT_EQ(theBaudRate, 57600u);
    EXPECT_EQ(theLogInterval, 9);
}

// Start-up shows no box: refusals of the command line and what the frame reports of the connection
// and the logs go to the status bar together, one a line, and each to the debug output.
TEST_F(AppStartupTest, CommandLineNotesGoToTheStatusBarAndTheDebugOutput)
{
    theProfile().WriteInt("CommSettings", "Port", 6);
    std::string debug;
    auto previous = platform::SetDebugOutputSink([&debug](std::string_view text) { debug += text; });
    SFakeApp f({}, [](CFakeAppFrame& frame) {
        frame.connectNote = "no receiver";
        frame.textLogNote = "no text log";
        frame.binLogNote = "no binary log";
    });
    // Both arguments are out of range, so the profile's port 6 and the interval of 1 s are kept,
    // and each refusal becomes a note.
    const BOOL started = f.Start({"-LI:abc", "-COM:99999999999", "-LOG:t.log", "-LOGB:b.bin"});
    platform::SetDebugOutputSink(previous);
    ASSERT_TRUE(started);
    const std::string li = "Keeping log interval 1 s: -LI:abc is no log interval (0 to 3600 seconds).";
    const std::string com = "Connecting to port 6: -COM:99999999999 is no port number (COM 1 to 997, 998 for the "
                            "playback buffer, 999 for USB).";
    // All notes go into a single entry, one line each, placed after the timer starts and before
    // Show. Command-line refusals come before the frame's own reports.
    EXPECT_EQ(f.log, (Log{"ChartDllAddRef", "MapMode", "InitDecoders", "LoadFrame", "Connect 6", "TextLog t.log",
                          "BinLog b.bin", "StartTimer 6",
                          "Note " + li + "\n" + com + "\nno receiver\nno text log\nno binary log", "Show",
                          "Open 129", "Open 137"}));
    // The debug output gets the same lines, each one ending in a newline.
    EXPECT_EQ(debug, li + "\n" + com + "\nno receiver\nno text log\nno binary log\n");
    EXPECT_EQ(thePortNumber, 6);
    EXPECT_EQ(theLogInterval, 1);

    // Nothing to say, nothing shown.
    SFakeApp quiet;
    ASSERT_TRUE(quiet.Start({"-COM:3", "-LOG:t.log"}));
    EXPECT_EQ(std::count_if(quiet.log.begin(), quiet.log.end(), [](const std::string& e) { return e.rfind("Note", 0) == 0; }),
              0);
}

TEST_F(AppStartupTest, TheMapModeIsTextBeforeAnyViewExists)
{
    struct SRestore {
        int mode = theMapMode;
        // Puts the global map mode back when the test ends so other tests see the value they
        // expect.
        ~SRestore() { theMapMode = mode; }
    } restore;
    theMapMode = 9; // as at program start
    int modeAtFirstView = 0;
    SAppSeams seams;
    // Only this seam is the real one, so the test watches the actual switch to text mode.
    seams.setMapModeText = DefaultAppSeams().setMapModeText;
    SFakeApp f(seams, [&](CFakeAppFrame& frame) {
        // Records the mode seen at the first view's creation and ignores later views.
        frame.onCreateView = [&] {
            if (modeAtFirstView == 0)
                modeAtFirstView = theMapMode;
        };
    });
    ASSERT_TRUE(f.Start());
    EXPECT_EQ(modeAtFirstView, MM_TEXT);
    EXPECT_EQ(theMapMode, MM_TEXT);
}

TEST_F(AppStartupTest, FrameFailureEndsStartUpAndKeepsTheSavedPort)
{
    theProfile().WriteInt("CommSettings", "Port", 5);
    SFakeApp f;
    f.loadOk = false;
    EXPECT_FALSE(f.Start({"-COM:7"}));
    // A frame that fails to load is destroyed and start-up stops before connecting, showing or
    // opening views.
    EXPECT_EQ(f.log, (Log{"ChartDllAddRef", "MapMode", "InitDecoders", "LoadFrame", "frame destroyed"}));
    EXPECT_EQ(f.app->GetMainWnd(), nullptr);
    f.app->ExitInstance();
    // Exit does not save -COM:7: the profile still holds the port it had before start-up.
    EXPECT_EQ(theProfile().GetInt("CommSettings", "Port", 0), 5);
    EXPECT_EQ(f.log.back(), "ChartDllRelease");
}

TEST_F(AppStartupTest, ShutDownSavesWindowsThenDestroysFrameThenWritesPortThenReleasesChart)
{
    int portAtRelease = -1;
    SAppSeams seams;
    SFakeApp* self = nullptr;
    seams.chartDllRelease = [&] {
        // Reads the profile at release time, which shows the port was already written by then.
        portAtRelease = theProfile().GetInt("CommSettings", "Port", -1);
        self->log.push_back("ChartDllRelease");
    };
    SFakeApp f(seams);
    self = &f;
    ASSERT_TRUE(f.Start({"-COM:4"}));
    f.log.clear();

    f.app->SaveOpenWindows(); // the main frame's close
    f.app->DestroyMainWindow();
    EXPECT_EQ(f.app->GetTraceTemplate(), nullptr);
    // The USB number is changed after start-up on purpose: exit writes the current port, and the
    // profile shows 999.
    thePortNumber = kUsbPortNumber; // the USB entry was chosen meanwhile
    theBaudRate = 115200;
    EXPECT_EQ(f.app->ExitInstance(), 0);
    EXPECT_EQ(f.log, (Log{"frame destroyed", "ChartDllRelease"}));
    EXPECT_EQ(portAtRelease, 999);
    EXPECT_EQ(theProfile().GetInt("CommSettings", "Baud", 0), 115200);
    // SaveOpenWindows flagged the two views that start-up opened.
    EXPECT_EQ(theProfile().GetInt("OpenWindows", "ChannelVw", -1), 1);
    EXPECT_EQ(theProfile().GetInt("OpenWindows", "GPSVw", -1), 1);
}

TEST_F(AppStartupTest, NoAutoConfigureFromCommandLine)
{
    SFakeApp f;
    ASSERT_TRUE(f.Start({"-NA"}));
    EXPECT_FALSE(theAutoConfigure);
}

TEST_F(AppStartupTest, ExitCommandClosesTheMainWindow)
{
    SFakeApp f;
    ASSERT_TRUE(f.Start());
    CCmdUI ui(57665);
    EXPECT_TRUE(f.app->OnUpdateCommand(ui));
    EXPECT_TRUE(ui.m_enabled);
    EXPECT_TRUE(f.app->OnCommand(57665));
    EXPECT_EQ(f.log.back(), "Close");
}

TEST_F(AppStartupTest, AProfileBaudThePortCannotTakeGivesTheDefaultWithANoteForASerialPort)
{
    struct SCase {
        const char* baud;
        int profilePort;
        const char* commandLinePort;
        bool told;
    };
    // Each baud that is empty, not a number, not positive or not a listed rate is replaced by
    // 19200. A note is written only when the port in use is a serial port, whether it comes from
    // the profile or from the command line; -COM:999 overrides a serial profile port and so gives
    // no note.
    const SCase cases[] = {
        {"", 2, nullptr, true},
        {"-1", 2, "-COM:50", true},
        {"0", 2, "-COM:50", true},
        {"abc", 2, "-COM:50", true},
        {"12345", 2, "-COM:50", true},
        // Playback and USB use no baud rate.
        {"-1", kMemoryPortNumber, nullptr, false},
        {"abc", kUsbPortNumber, nullptr, false},
        {"-1", 2, "-COM:999", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string("Baud=") + c.baud + " Port=" + std::to_string(c.profilePort) + " " +
                     (c.commandLinePort ? c.commandLinePort : ""));
        theProfile().WriteString("CommSettings", "Baud", c.baud);
        theProfile().WriteInt("CommSettings", "Port", c.profilePort);
        // A value other than 19200 beforehand, so the check below proves start-up set the default.
        theBaudRate = 4800;
        std::string debug;
        auto previous = platform::SetDebugOutputSink([&debug](std::string_view text) { debug += text; });
        SFakeApp f;
        const BOOL started = c.commandLinePort ? f.Start({c.commandLinePort}) : f.Start();
        platform::SetDebugOutputSink(previous);
        ASSERT_TRUE(started);
        EXPECT_EQ(theBaudRate, 19200u);
        const std::string note =
            "Using 19200 baud: Baud=" + std::string(c.baud) + " in the profile is not a listed rate.";
        Log notes;
        std::copy_if(f.log.begin(), f.log.end(), std::back_inserter(notes),
                     [](const std::string& e) { return e.rfind("Note ", 0) == 0; });
        EXPECT_EQ(notes, c.told ? Log{"Note " + note} : Log{});
        EXPECT_EQ(debug, c.told ? note + "\n" : "");
    }
}

// A regular file where the profile's folder should be: no save succeeds, whoever runs the test.
class AppSettingsNotSavedTest : public AppStartupTest {
protected:
    void SetUp() override
    {
        // A regular file named "file" makes every path below it fail with ENOTDIR, both for
        // reading and for writing.
        std::ofstream(profile.Dir() + "/file") << "x";
        unwritable = profile.Dir() + "/file/pelmora.ini";
        theProfile().SetPath(unwritable);
    }
    std::string Told() const { return "Settings not saved (Not a directory): " + unwritable + "."; }
    // Start-up's own note: the same file could not be read either.
    std::string NotRead() const { return "Settings not read (Not a directory): " + unwritable + "; defaults used."; }
    static Log Notes(const Log& log)
    {
        Log notes;
        std::copy_if(log.begin(), log.end(), std::back_inserter(notes),
                     [](const std::string& e) { return e.rfind("Note", 0) == 0; });
        return notes;
    }
    std::string unwritable;
};

TEST_F(AppSettingsNotSavedTest, WhileRunningTheStatusBarAndTheDebugOutputTellItOnce)
{
    SFakeApp f;
    ASSERT_TRUE(f.Start());
    std::string debug;
    auto previous = platform::SetDebugOutputSink([&debug](std::string_view text) { debug += text; });
    testing::internal::CaptureStderr();
    // Two failed writes during the run still give only one note and one debug line.
    EXPECT_FALSE(theProfile().WriteInt("Location", "Height", 12));
    EXPECT_FALSE(theProfile().WriteInt("Location", "Height", 13));
    f.app->SaveOpenWindows();
    f.app->DestroyMainWindow();
    f.app->ExitInstance();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    platform::SetDebugOutputSink(previous);
    EXPECT_EQ(debug, Told() + "\n");
    EXPECT_EQ(Notes(f.log), (Log{"Note " + NotRead(), "Note " + Told()}));
    // Since the note was already given while running, exit adds nothing on standard error.
    EXPECT_EQ(stderrText, "") << "told once";
}

TEST_F(AppSettingsNotSavedTest, AtExitStandardErrorTellsIt)
{
    SFakeApp f;
    ASSERT_TRUE(f.Start());
    std::string debug;
    auto previous = platform::SetDebugOutputSink([&debug](std::string_view text) { debug += text; });
    testing::internal::CaptureStderr();
    // No write fails while running, so the first failure comes at exit, when there is no window
    // left to show a note.
    f.app->SaveOpenWindows(); // the main window's close: no note there would be seen
    f.app->DestroyMainWindow();
    f.app->ExitInstance();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    platform::SetDebugOutputSink(previous);
    EXPECT_EQ(stderrText, Told() + "\n");
    EXPECT_EQ(debug, "");
    // Only start-up's not-read note reached the status bar.
    EXPECT_EQ(Notes(f.log), Log{"Note " + NotRead()}) << "start-up's only";
}

// A profile that cannot be read is told in the status bar too, not only on the debug output (which
// nobody reads when the program starts from a menu): first, and the debug output has it once.
TEST_F(AppStartupTest, AnUnreadableProfileIsTheFirstStartupNote)
{
    // A directory in the file's place cannot be read, whoever runs the test.
    const std::string path = profile.Dir() + "/folder.ini";
    // The directory cannot be read as a file; the reason differs from the one given for the path
    // under a regular file.
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    theProfile().SetPath(path);
    std::string debug;
    auto previous = platform::SetDebugOutputSink([&debug](std::string_view text) { debug += text; });
    SFakeApp f;
    const BOOL started = f.Start({"-LI:x"});
    platform::SetDebugOutputSink(previous);
    ASSERT_TRUE(started);
    const std::string notRead = "Settings not read (not a regular file): " + path + "; defaults used.";
    const std::string li = "Keeping log interval 1 s: -LI:x is no log interval (0 to 3600 seconds).";
    Log notes;
    std::copy_if(f.log.begin(), f.log.end(), std::back_inserter(notes),
                 [](const std::string& e) { return e.rfind("Note ", 0) == 0; });
    // The unreadable profile comes first in the single note entry, before the -LI refusal.
    EXPECT_EQ(notes, Log{"Note " + notRead + "\n" + li});
    EXPECT_EQ(debug, notRead + "\n" + li + "\n");

    // Readable again (absent: a first start), nothing to tell.
    f.app.reset();
    // With the directory gone the file is just absent, which counts as a first start and gives no
    // note.
    ASSERT_EQ(::rmdir(path.c_str()), 0);
    SFakeApp quiet;
    ASSERT_TRUE(quiet.Start());
    EXPECT_EQ(std::count_if(quiet.log.begin(), quiet.log.end(), [](const std::string& e) { return e.rfind("Note", 0) == 0; }),
              0);
}

} // namespace
