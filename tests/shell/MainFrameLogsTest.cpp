#include "shell/MainFrame.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/GpsTime.h"
#include "logging/LogFile.h"
#include "logging/LogSettings.h"
#include "platform/DebugOutput.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/TestPump.h"
#include "platform/Ticks.h"
#include "ports/PortChoice.h"
#include "resources/Resources.h"
#include "shell/UserLocation.h"
#include "tests/shell/FakeFrameWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <future>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using streambuilder::Bytes;
using streambuilder::CPayload;

// 13 December 2026 23:59:58 UTC: GPS week 2449, second 86416, GPS 18 s ahead.
constexpr WORD kWeek = 2449;
constexpr double kBeforeMidnight = 86416.0;

void Feed(const Bytes& bytes) { theDataObjectMgr.ProcessBytes(bytes.data(), int(bytes.size())); }

Bytes Msg1(WORD week, double seconds) { return CPayload(1).U16(2, week).F64(4, seconds).U8(1, 7).Frame(); }
// Message 99 also sets the GPS-UTC offset.
Bytes Msg99(WORD week, double seconds) { return CPayload(99).U8(1, 18).U16(2, week).F64(4, seconds).Frame(); }
Bytes Msg95(int n) { return CPayload(95).U16(0, WORD(n)).Frame(); }

using testsupport::Lines;
using testsupport::ReadFile;

class CLogFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    SLogFileState& TextState() { return m_textLogState; }
    SLogFileState& PhaseState() { return m_phaseLogState; }
    SLogFileState& BinState() { return m_binLogState; }
};

class MainFrameLogsTest : public testsupport::FrameTest<CLogFrame> {
protected:
    MainFrameLogsTest() : FrameTest("framelogs") {}
    void SetUp() override
    {
        ResetLogSettings();
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        theGpsUtcOffset = 18;
        CaptureCommands();
        CLogFile::SetBrowseDialog([this](const CLogFile::SBrowseRequest& request, std::string& path) {
            browseRequests.push_back(request);
            path = browseAnswer;
            return !browseAnswer.empty();
        });
    }
    void TearDown() override
    {
        frame.reset();
        CLogFile::SetBrowseDialog(nullptr);
        pty.Close();
        ResetLogSettings();
        FrameTest::TearDown();
    }

    // The commands the frame sends, kept instead of going to a port.
    void CaptureCommands()
    {
        theDataObjectMgr.SetSendFunction([this](const char* text, int length, BOOL) {
            sent.emplace_back(text, std::size_t(length));
            return TRUE;
        });
    }
    // One navigation epoch a second later.
    void Epoch(double seconds)
    {
        clock.Advance(1000);
        Feed(Msg1(kWeek, seconds));
        pump.DrainAll();
    }
    void ConnectTo(int port, DWORD baud)
    {
        FrameTest::ConnectTo(port, baud);
        CaptureCommands();
    }
    // Connected to the receiver's line, the decoders' reset behind; a text-log line every epoch.
    void ConnectToTheReceiverLine()
    {
        ASSERT_TRUE(pty.Open(3, true));
        ConnectTo(3, 115200);
        ASSERT_TRUE(frame->IsOpen());
        pump.DrainAll();
        theGpsUtcOffset = 18; // the decoders' reset cleared it
        theLogInterval = 0;
    }

    platform::CFakeClock clock;
    testsupport::CPseudoTerminal pty;
    std::vector<std::string> sent;
    std::vector<CLogFile::SBrowseRequest> browseRequests;
    std::string browseAnswer;
};

// ---------------------------------------------------------------------------------------------------

TEST_F(MainFrameLogsTest, TheTextLogWritesAHeaderThenALinePerIntervalFromTheMenu)
{
    browseAnswer = dir + "/data.log";
    frame->OnLogData();
    ASSERT_EQ(browseRequests.size(), 1u);
    EXPECT_EQ(browseRequests[0].initialName, "*.log");
    ASSERT_TRUE(frame->IsTextLogOpen());

    theLogInterval = 2;
    for (int i = 0; i < 6; ++i)
        Epoch(kBeforeMidnight + i);
    frame->OnLogData(); // stop
    EXPECT_FALSE(frame->IsTextLogOpen());
    EXPECT_EQ(browseRequests.size(), 1u) << "stopping asks for nothing";

    const std::vector<std::string> lines = Lines(ReadFile(dir + "/data.log"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("UTCDay\tUTCtime\t", 0), 0u);
    EXPECT_EQ(lines[1].rfind("12/13/26\t23:59:58\t", 0), 0u);
    EXPECT_EQ(lines[2].rfind("12/14/26\t00:00:00\t", 0), 0u);
    EXPECT_EQ(lines[3].rfind("12/14/26\t00:00:02\t", 0), 0u);
    EXPECT_TRUE(window.boxes.empty());
}

TEST_F(MainFrameLogsTest, LinesOfMessage99CarryItsOwnTime)
{
    frame->StartTextLog((dir + "/t.log").c_str());
    ASSERT_TRUE(frame->IsTextLogOpen());
    Epoch(kBeforeMidnight);
    clock.Advance(CDataObjectMgr::kActiveMs + 1000); // message 1 stops
    Feed(Msg99(kWeek, kBeforeMidnight + 60));
    pump.DrainAll();
    frame->StartTextLog(nullptr); // a toggle: stops
    const std::vector<std::string> lines = Lines(ReadFile(dir + "/t.log"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].rfind("12/13/26\t23:59:58\t", 0), 0u);
    EXPECT_EQ(lines[2].rfind("12/14/26\t00:00:58\t", 0), 0u) << lines[2];
}

TEST_F(MainFrameLogsTest, StartingFromTheDialogOrTheCommandLine)
{
    // Cancelled: nothing starts.
    frame->OnLogBinaryData();
    EXPECT_FALSE(frame->IsBinaryLogOpen());
    ASSERT_EQ(browseRequests.size(), 1u);
    EXPECT_EQ(browseRequests[0].filter, "bin Files (*.bin)|*.bin|All Files (*.*)|*.*||");

    // A file from the dialog that does not open is a box; one from the command line a note.
    browseAnswer = dir + "/no/such/raw.bin";
    frame->OnLogBinaryData();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text,
              "Failed to open file.  Make sure that it is not open in another application.\nNo such file or directory");
    EXPECT_EQ(window.boxes[0].type, MB_ICONHAND);
    EXPECT_EQ(frame->StartBinaryLog((dir + "/no/such/raw.bin").c_str()),
              "Binary log not started (No such file or directory): " + dir + "/no/such/raw.bin.");
    EXPECT_EQ(window.boxes.size(), 1u);
    EXPECT_FALSE(frame->IsBinaryLogOpen());

    // Restarting a manual log on the same name replaces the file.
    const std::string path = dir + "/t.log";
    EXPECT_EQ(frame->StartTextLog(path.c_str()), "");
    Epoch(kBeforeMidnight);
    frame->StartTextLog(path.c_str());
    EXPECT_FALSE(frame->IsTextLogOpen());
    EXPECT_EQ(Lines(ReadFile(path)).size(), 2u);
    frame->StartTextLog(path.c_str());
    frame->StartTextLog(path.c_str());
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(MainFrameLogsTest, ACancelledDialogLeavesAWaitingLogAsItWas)
{
    theLogAutoLog = TRUE;
    browseAnswer = dir + "/auto.txt";
    frame->OnLogData();
    EXPECT_TRUE(frame->TextState().pending);
    EXPECT_FALSE(frame->IsTextLogOpen()) << "waiting is not open";

    // Choosing the item again while it waits prompts again; cancelling keeps the wait and the name.
    browseAnswer.clear();
    frame->OnLogData();
    EXPECT_EQ(browseRequests.size(), 2u);
    EXPECT_TRUE(frame->TextState().pending);
    EXPECT_EQ(frame->TextState().baseName, dir + "/auto.txt");

    Epoch(kBeforeMidnight);
    EXPECT_TRUE(frame->IsTextLogOpen());
    EXPECT_EQ(Lines(ReadFile(dir + "/auto-12-13-26.txt")).size(), 2u);
}

TEST_F(MainFrameLogsTest, TwoLogsOnOneFileAreRefused)
{
    const std::string path = dir + "/same.bin";
    frame->StartBinaryLog(path.c_str());
    ASSERT_TRUE(frame->IsBinaryLogOpen());
    frame->StartTextLog(path.c_str());
    EXPECT_FALSE(frame->IsTextLogOpen());
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, path + " is already being written by another log.");
    browseAnswer = path;
    frame->OnLogPhaseData();
    EXPECT_FALSE(frame->IsPhaseLogOpen());
    EXPECT_EQ(window.boxes.size(), 2u);
    EXPECT_TRUE(sent.empty()) << "a refused phase log switches nothing";

    // Automatic binary and phase logs of one base name would share their daily files.
    frame->StartBinaryLog(nullptr); // stop
    theBinLogAutoLog = TRUE;
    frame->StartBinaryLog((dir + "/raw").c_str());
    frame->SetPhaseLog((dir + "/raw.BIN").c_str());
    EXPECT_FALSE(frame->PhaseState().pending);
    EXPECT_EQ(window.boxes.size(), 3u);
    frame->SetPhaseLog((dir + "/phase").c_str());
    EXPECT_TRUE(frame->PhaseState().pending);
}

TEST_F(MainFrameLogsTest, ThePhaseLogSwitchesItsMessagesAndWritesEveryFrame)
{
    auto on = [](int slot) { return theDataObjectMgr.GetOnCommand(slot); };
    auto off = [](int slot) { return theDataObjectMgr.GetOffCommand(slot); };

    // Message 95 arrives already: it is neither switched on nor off.
    Feed(Msg95(0));
    pump.DrainAll();
    frame->SetPhaseLog((dir + "/phase.bin").c_str());
    ASSERT_TRUE(frame->IsPhaseLogOpen());
    EXPECT_EQ(sent, (std::vector<std::string>{on(10), on(27), on(19), on(22), on(23), on(28), on(30)}));

    // More frames than the history holds arrive between two notifications: what it holds is
    // written, oldest first, and the rest counted.
    Bytes frames;
    for (int n = 1; n <= 70; ++n)
        streambuilder::Append(frames, Msg95(n));
    Feed(frames);
    Feed(CPayload(94).Frame());
    pump.DrainAll();

    sent.clear();
    frame->OnLogPhaseData();
    EXPECT_FALSE(frame->IsPhaseLogOpen());
    EXPECT_EQ(sent, (std::vector<std::string>{off(10), off(19), off(22), off(23), off(27), off(28), off(30)}));
    EXPECT_NE(debug.find("Phase log: 6 frames"), std::string::npos) << debug;

    Bytes expected;
    for (int n = 7; n <= 70; ++n)
        streambuilder::Append(expected, Msg95(n));
    streambuilder::Append(expected, CPayload(94).Frame());
    const std::string file = ReadFile(dir + "/phase.bin");
    EXPECT_EQ(file, std::string(expected.begin(), expected.end()));
}

TEST_F(MainFrameLogsTest, AnAutomaticPhaseLogSwitchesItsMessagesWhenItsFirstFileOpens)
{
    theBinLogAutoLog = TRUE;
    frame->SetPhaseLog((dir + "/phase").c_str());
    EXPECT_TRUE(frame->PhaseState().pending);
    Feed(Msg95(1));
    pump.DrainAll();
    EXPECT_TRUE(sent.empty());
    clock.Advance(CDataObjectMgr::kActiveMs); // message 95 no longer counts as arriving
    Epoch(kBeforeMidnight);
    EXPECT_TRUE(frame->IsPhaseLogOpen());
    EXPECT_EQ(sent.size(), 8u);
    Feed(Msg95(2));
    pump.DrainAll();
    const Bytes written = Msg95(2);
    EXPECT_EQ(ReadFile(dir + "/phase-12-13-26.BIN"), std::string(written.begin(), written.end()));
}

TEST_F(MainFrameLogsTest, AnAutomaticBinaryLogCopiesBytesOnlyOnceMessage1HasAWeek)
{
    ASSERT_TRUE(pty.Open(3, true));
    ConnectTo(3, 115200);
    ASSERT_TRUE(frame->IsOpen());
    theBinLogAutoLog = TRUE;
    frame->StartBinaryLog((dir + "/raw").c_str());

    const Bytes early = streambuilder::Cat({Msg99(0, 0), Msg1(0, 100.0)});
    pty.Write(early);
    ASSERT_TRUE(WaitFor([] { return theDataObjectBinaryMsg1.StoredCount() >= 1; }));
    EXPECT_FALSE(frame->IsBinaryLogOpen());

    const Bytes first = Msg1(kWeek, kBeforeMidnight);
    pty.Write(first);
    ASSERT_TRUE(WaitFor([] { return theDataObjectBinaryMsg1.StoredCount() >= 2; }));
    // The chunk that brought the valid epoch opened the file and is its first content.
    ASSERT_TRUE(frame->IsBinaryLogOpen());
    const Bytes later = streambuilder::Cat({Msg99(kWeek, kBeforeMidnight), Msg95(3)});
    pty.Write(later);
    ASSERT_TRUE(WaitFor([] { return theDataObjectBinaryMsg95.StoredCount() >= 1; }));
    frame->OnLogBinaryData();
    const Bytes expected = streambuilder::Cat({first, later});
    EXPECT_EQ(ReadFile(dir + "/raw-12-13-26.BIN"), std::string(expected.begin(), expected.end()));
}

TEST_F(MainFrameLogsTest, ADailyFileThatCannotOpenIsReportedOnceAndRetried)
{
    theLogAutoLog = TRUE;
    const std::string folder = dir + "/later";
    frame->StartTextLog((folder + "/run.txt").c_str());
    Epoch(kBeforeMidnight);
    Epoch(kBeforeMidnight + 1);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_NE(window.boxes[0].text.find(folder + "/run-12-13-26.txt"), std::string::npos) << window.boxes[0].text;
    EXPECT_EQ(window.status2[CMainFrame::kLogStatusPane], window.boxes[0].text);
    EXPECT_TRUE(frame->TextState().pending);

    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    Epoch(kBeforeMidnight + 2);
    EXPECT_TRUE(frame->IsTextLogOpen());
    EXPECT_EQ(window.boxes.size(), 1u);
}

// The box of a log that stopped opens after the byte road is done, and while it waits for the user
// (its own event loop) the receiver's bytes are still decoded and the healthy text log written: for
// a write that fails and for an automatic daily file that does not open.
TEST_F(MainFrameLogsTest, ALogFailureBoxLetsDecodingAndTheOtherLogsGoOn)
{
    ASSERT_NO_FATAL_FAILURE(ConnectToTheReceiverLine());
    const struct {
        const char* what;
        BOOL automatic;
        std::string binaryLog;
        const char* says;
    } cases[] = {{"a write that fails", FALSE, "/dev/full", "Binary log stopped (No space left on device): /dev/full"},
                 {"a daily file that does not open", TRUE, dir + "/no/such/raw",
                  "Binary log waiting (No such file or directory): "}};
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string textLog = dir + "/t" + std::to_string(++run) + ".log";
        frame->StartTextLog(textLog.c_str());
        ASSERT_TRUE(frame->IsTextLogOpen());
        theBinLogAutoLog = c.automatic;
        frame->StartBinaryLog(c.binaryLog.c_str());
        ASSERT_TRUE(c.automatic ? frame->BinState().pending : frame->IsBinaryLogOpen());

        window.boxes.clear();
        bool wentOn = false;
        window.whileBoxOpen = [&](const CFakeFrameWindow::SBox&) {
            pty.Write(Msg1(kWeek, kBeforeMidnight + 1));
            wentOn = WaitFor([&] { return ReadFile(textLog).find("\t23:59:59\t") != std::string::npos; }, 10);
        };
        pty.Write(Msg1(kWeek, kBeforeMidnight));
        ASSERT_TRUE(WaitFor([&] { return !window.boxes.empty(); }));
        window.whileBoxOpen = nullptr;
        EXPECT_TRUE(wentOn) << "the next epoch is decoded and logged while the box is open";
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_NE(window.boxes[0].text.find(c.says), std::string::npos) << window.boxes[0].text;
        EXPECT_EQ(window.boxes[0].type, MB_ICONHAND);

        frame->StartTextLog(nullptr); // stop
        if (frame->IsBinaryLogOpen())
            frame->StartBinaryLog(nullptr);
    }
}

// A log started right after connecting (as the command line does) hears the decoders' reset
// announcements first: they write nothing, and the first line is the first epoch's.
TEST_F(MainFrameLogsTest, ALogStartedWithTheConnectionBeginsWithTheFirstEpoch)
{
    ASSERT_TRUE(pty.Open(3, true));
    thePortNumber = 3;
    theBaudRate = 115200;
    frame->ConnectFromCommandLine();
    ASSERT_TRUE(frame->IsOpen());
    theGpsUtcOffset = 18; // the decoders' reset cleared it
    const std::string path = dir + "/cmd.log";
    frame->StartTextLog(path.c_str());
    pump.DrainAll();
    EXPECT_EQ(ReadFile(path), "") << "the port is silent";

    Epoch(kBeforeMidnight);
    const std::vector<std::string> lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("12/13/26\t23:59:58\t", 0), 0u) << lines[1];
}

// In a child process whose files may not grow past a limit: the text log stops at the limit with one
// report, and the frame goes on.
TEST_F(MainFrameLogsTest, AFullDiskStopsTheLogWithOneReport)
{
    const std::string path = dir + "/full.log";
    const int code = testsupport::RunWithFileSizeLimit(2000, [&] {
        theLogInterval = 0;
        frame->StartTextLog(path.c_str());
        if (!frame->IsTextLogOpen())
            return 10;
        for (int i = 0; i < 40; ++i)
            Epoch(kBeforeMidnight + i);
        int bits = 0;
        if (frame->IsTextLogOpen())
            bits |= 1;
        if (window.boxes.size() != 1)
            bits |= 2;
        else if (window.boxes[0].text.find("Data log stopped") == std::string::npos)
            bits |= 4;
        // Still working: bytes are decoded, commands go out.
        Feed(Msg95(1));
        pump.DrainAll();
        if (theDataObjectBinaryMsg95.StoredCount() != 1)
            bits |= 8;
        return bits;
    });
    EXPECT_EQ(code, 0);
    // The file ends on the last whole line; the one that did not fit is not there in part.
    const std::string text = ReadFile(path);
    ASSERT_GE(text.size(), 2u);
    EXPECT_LE(text.size(), 2000u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_EQ(testsupport::Split(line, '\t').size(), testsupport::Split(lines[0], '\t').size()) << line;
}

TEST_F(MainFrameLogsTest, ConfiguringTheErrorModeAsksForALocationWhenThereIsNone)
{
    int locationRuns = 0;
    frame->SetLocationDialogRunner([&] {
        ++locationRuns;
        return IDOK;
    });
    int answer = IDCANCEL;
    frame->SetLogDialogRunners(
        [&] {
            theLogErrors = TRUE; // what OK in the dialog would do
            return answer;
        },
        [] { return IDOK; });
    frame->OnConfigureLog();
    EXPECT_EQ(locationRuns, 0) << "cancelled";
    answer = IDOK;
    frame->OnConfigureLog();
    EXPECT_EQ(locationRuns, 1);
    theUserLocation.loaded = TRUE;
    frame->OnConfigureLog();
    EXPECT_EQ(locationRuns, 1);
}

#ifdef PELMORA_RECEIVER_SIM
// The simulated receiver streams everything it has; the test passes its bytes on to the frame's
// port and keeps what it passed while the binary log was open.
TEST_F(MainFrameLogsTest, TheBinaryLogIsAByteForByteCopyOfWhatTheReceiverSent)
{
    CChildProcess sim;
    std::string simPath;
    ASSERT_TRUE(sim.Start(PELMORA_RECEIVER_SIM, {"--all"}, {}, &simPath));
    ASSERT_FALSE(simPath.empty());
    const int receiver = open(simPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(receiver, 0);

    ASSERT_TRUE(pty.Open(9, true));
    ConnectTo(9, 115200);
    ASSERT_TRUE(frame->IsOpen());
    const std::string path = dir + "/sim.bin";
    frame->StartBinaryLog(path.c_str());
    ASSERT_TRUE(frame->IsBinaryLogOpen());

    std::string passed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (passed.size() < 20000 && std::chrono::steady_clock::now() < deadline) {
        pollfd r{receiver, POLLIN, 0};
        if (poll(&r, 1, 10) == 1) {
            char buf[512];
            const ssize_t n = read(receiver, buf, sizeof buf);
            if (n > 0) {
                pty.Write(buf, std::size_t(n), [this] { pump.DrainAll(); });
                passed.append(buf, std::size_t(n));
            }
        }
        pump.DrainAll();
    }
    close(receiver);
    ASSERT_GE(passed.size(), 20000u);
    struct stat st {};
    ASSERT_TRUE(WaitFor([&] { return stat(path.c_str(), &st) == 0 && std::size_t(st.st_size) >= passed.size(); }));
    frame->OnLogBinaryData();
    EXPECT_FALSE(frame->IsBinaryLogOpen());
    const std::string logged = ReadFile(path);
    EXPECT_EQ(logged.size(), passed.size());
    EXPECT_TRUE(logged == passed) << "the copy differs";
    EXPECT_GT(theDataObjectBinaryMsg1.StoredCount(), 0u) << "and the frame decoded it all the same";
}
#endif

// What the log pane (and the box after it) tells of a log that does not write begins with the log,
// what became of it and why; the path, of any length, comes last, where the pane may cut it. The
// debug output keeps each text whole.
TEST_F(MainFrameLogsTest, ALogThatDoesNotWriteTellsWhyBeforeThePath)
{
    const std::string missing = dir + "/no/such";
    const struct {
        const char* what;
        std::function<std::string()> start; // the command line's note, if any
        std::string told;
    } cases[] = {
        {"not started from the command line", [&] { return frame->StartTextLog((missing + "/run.txt").c_str()); },
         "Data log not started (No such file or directory): " + missing + "/run.txt."},
        {"a daily file that does not open",
         [&] {
             theLogAutoLog = TRUE;
             return frame->StartTextLog((missing + "/run.txt").c_str());
         },
         "Data log waiting (No such file or directory): " + missing +
             "/run-12-13-26.txt. Trying again at the next epoch."},
        {"a write that fails", [&] { return frame->StartTextLog("/dev/full"); },
         "Data log stopped (No space left on device): /dev/full."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetLogSettings();
        theLogInterval = 0;
        window.boxes.clear();
        window.status2.clear();
        std::string debug;
        auto previous = platform::SetDebugOutputSink([&debug](std::string_view text) { debug += text; });
        const std::string note = c.start();
        Epoch(kBeforeMidnight);
        platform::SetDebugOutputSink(std::move(previous));
        if (!note.empty()) {
            // Start-up tells it in its own note pane, and the log pane stays quiet.
            EXPECT_EQ(note, c.told);
            EXPECT_TRUE(window.boxes.empty());
            continue;
        }
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, c.told);
        EXPECT_EQ(window.status2[CMainFrame::kLogStatusPane], c.told);
        EXPECT_EQ(debug, c.told + "\n");
        if (frame->IsTextLogOpen())
            frame->StartTextLog(nullptr);
    }
}

// A log started from its File menu command whose file does not open shows the box with the reason:
// nobody else need have the file.
TEST_F(MainFrameLogsTest, TheDialogsOpenFailureBoxSaysWhy)
{
    std::ofstream(dir + "/plain") << "x";
    const std::string readOnly = dir + "/readonly.log";
    std::ofstream(readOnly) << "x";
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } targets[] = {
        {"a folder that does not exist", dir + "/no/such/run.log", "No such file or directory"},
        // Fails for root too.
        {"a regular file in the folder's place", dir + "/plain/run.log", "Not a directory"},
        {"a read-only file", readOnly, "Permission denied"},
    };
    const struct {
        const char* log;
        std::function<void()> command;
        std::function<BOOL()> isOpen;
    } logs[] = {
        {"text", [&] { frame->OnLogData(); }, [&] { return frame->IsTextLogOpen(); }},
        {"binary", [&] { frame->OnLogBinaryData(); }, [&] { return frame->IsBinaryLogOpen(); }},
        {"phase", [&] { frame->OnLogPhaseData(); }, [&] { return frame->IsPhaseLogOpen(); }},
    };
    for (const auto& t : targets) {
        // Root writes a read-only file all the same: that row then shows nothing.
        if (t.path == readOnly && ::access(readOnly.c_str(), W_OK) == 0)
            continue;
        for (const auto& l : logs) {
            SCOPED_TRACE(std::string(t.what) + ", " + l.log + " log");
            browseAnswer = t.path;
            window.boxes.clear();
            l.command();
            EXPECT_FALSE(l.isOpen());
            ASSERT_EQ(window.boxes.size(), 1u);
            EXPECT_EQ(window.boxes[0].text,
                      std::string("Failed to open file.  Make sure that it is not open in another application.\n") +
                          t.reason);
            EXPECT_EQ(window.boxes[0].type, MB_ICONHAND);
        }
    }
}

// The log pane's note is about one log: when the user starts that log again (a waiting log on
// another name, a stopped log anew) the note no longer holds and goes; a note another writer put
// there since stays.
TEST_F(MainFrameLogsTest, TheLogPaneDropsTheNoteOfALogTheUserStartsAgain)
{
    const std::string debugNote = "Debug log stopped (No space left on device): " + dir + "/debug.txt.";
    const struct {
        const char* what;
        BOOL automatic;
        std::string first, again; // the log's file, and the one the user picks next
        std::string note;
    } cases[] = {
        {"waiting", TRUE, dir + "/no/such/run.txt", dir + "/run.txt",
         "Data log waiting (No such file or directory): " + dir +
             "/no/such/run-12-13-26.txt. Trying again at the next epoch."},
        {"stopped", FALSE, "/dev/full", dir + "/again.log", "Data log stopped (No space left on device): /dev/full."},
    };
    for (const auto& c : cases) {
        for (const bool debugLogSpokeSince : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (debugLogSpokeSince ? ", then the debug log's note" : ""));
            ResetLogSettings();
            theLogInterval = 0;
            theLogAutoLog = c.automatic;
            frame->StartTextLog(c.first.c_str());
            Epoch(kBeforeMidnight);
            ASSERT_EQ(window.status2[CMainFrame::kLogStatusPane], c.note);
            if (debugLogSpokeSince)
                frame->ReportStoppedLog("Debug log", dir + "/debug.txt", ENOSPC);
            browseAnswer = c.again;
            frame->OnLogData();
            EXPECT_EQ(window.status2[CMainFrame::kLogStatusPane], debugLogSpokeSince ? debugNote : "");
            Epoch(kBeforeMidnight + 1);
            EXPECT_TRUE(frame->IsTextLogOpen());
            frame->StartTextLog(nullptr); // stop
            pump.DrainAll();
        }
    }
}

// The pane keeps saying what still holds: a log whose note was replaced by another's waits on, so
// when that other one opens, the pane says again that the first waits; and a log that goes on waiting
// for a new reason tells the new reason.
TEST_F(MainFrameLogsTest, TheLogPaneSaysWhatStillHolds)
{
    theLogInterval = 0;
    const double t0 = kBeforeMidnight - 60; // every epoch on one day
    theLogAutoLog = theBinLogAutoLog = TRUE;
    const std::string textFolder = dir + "/text", phaseFolder = dir + "/phase";
    frame->StartTextLog((textFolder + "/run.txt").c_str());
    frame->SetPhaseLog((phaseFolder + "/run.bin").c_str());
    Epoch(t0);
    const std::string textWaits = "Data log waiting (No such file or directory): " + textFolder +
                                  "/run-12-13-26.txt. Trying again at the next epoch.";
    const std::string phaseWaits = "Phase log waiting (No such file or directory): " + phaseFolder +
                                   "/run-12-13-26.bin. Trying again at the next epoch.";
    ASSERT_EQ(window.status2[CMainFrame::kLogStatusPane], phaseWaits);

    ASSERT_EQ(mkdir(phaseFolder.c_str(), 0755), 0);
    Epoch(t0 + 1);
    ASSERT_TRUE(frame->IsPhaseLogOpen());
    EXPECT_EQ(window.status2[CMainFrame::kLogStatusPane], textWaits) << "the data log still waits";

    // The folder comes, but another writer holds the day's file: the same file, a new reason.
    ASSERT_EQ(mkdir(textFolder.c_str(), 0755), 0);
    CLogFile holder;
    ASSERT_TRUE(holder.Open((textFolder + "/run-12-13-26.txt").c_str(), FALSE));
    Epoch(t0 + 2);
    const std::string heldNote = "Data log waiting (Another log of this program writes it): " + textFolder +
                                 "/run-12-13-26.txt. Trying again at the next epoch.";
    EXPECT_EQ(window.status2[CMainFrame::kLogStatusPane], heldNote);
    pump.DrainAll();
    ASSERT_FALSE(window.boxes.empty());
    EXPECT_EQ(window.boxes.back().text, heldNote);

    holder.Close();
    Epoch(t0 + 3);
    EXPECT_TRUE(frame->IsTextLogOpen());
    EXPECT_EQ(window.status2[CMainFrame::kLogStatusPane], "");
}

// The frame's three logs fed through the receiver's line, so that the binary log takes bytes as the
// text and phase logs take their messages; files a log cannot have, and pipes.
class MainFrameLogFilesTest : public MainFrameLogsTest {
protected:
    // 22:59:58 on 13 December 2026: a test's epochs stay within the day.
    static constexpr double kFirstSecond = kBeforeMidnight - 3600;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainFrameLogsTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ConnectToTheReceiverLine());
    }
    void TearDown() override
    {
        frame.reset(); // its logs close before the readers that may hold their pipes
        for (const int fd : readers)
            ::close(fd);
        MainFrameLogsTest::TearDown();
    }

    struct SLog {
        const char* title;
        int kind;
        // The command line's way with its note; null for the phase log, which has none.
        std::function<std::string(const std::string&)> commandLine;
        std::function<void(const std::string&)> start; // by name
        std::function<void()> fromMenu;
        std::function<void()> stop;
        std::function<BOOL()> isOpen;
        std::function<SLogFileState&()> state;
    };
    std::vector<SLog> Logs()
    {
        return {
            {"Data log", SLogFileState::kTextKind,
             [this](const std::string& p) { return frame->StartTextLog(p.c_str()); },
             [this](const std::string& p) { frame->StartTextLog(p.c_str()); }, [this] { frame->OnLogData(); },
             [this] { frame->StartTextLog(nullptr); }, [this] { return frame->IsTextLogOpen(); },
             [this]() -> SLogFileState& { return frame->TextState(); }},
            {"Binary log", SLogFileState::kBinaryKind,
             [this](const std::string& p) { return frame->StartBinaryLog(p.c_str()); },
             [this](const std::string& p) { frame->StartBinaryLog(p.c_str()); }, [this] { frame->OnLogBinaryData(); },
             [this] { frame->StartBinaryLog(nullptr); }, [this] { return frame->IsBinaryLogOpen(); },
             [this]() -> SLogFileState& { return frame->BinState(); }},
            {"Phase log", SLogFileState::kBinaryKind, nullptr,
             [this](const std::string& p) { frame->SetPhaseLog(p.c_str()); },
             [this] { frame->OnLogPhaseData(); }, [this] { frame->SetPhaseLog(nullptr); },
             [this] { return frame->IsPhaseLogOpen(); }, [this]() -> SLogFileState& { return frame->PhaseState(); }},
        };
    }

    // One epoch from the receiver with a phase frame behind it: every running log has something to
    // write. False when the frame never decoded it.
    bool Step()
    {
        clock.Advance(1000);
        const std::uint64_t seen = theDataObjectBinaryMsg95.StoredCount();
        pty.Write(streambuilder::Cat({Msg1(kWeek, m_second), Msg95(int(seen) + 1)}));
        m_second += 1;
        const bool decoded = WaitFor([&] { return theDataObjectBinaryMsg95.StoredCount() > seen; });
        pump.DrainAll();
        return decoded;
    }
    // Runs `step` on a thread of its own so that an open that waits for a reader of `fifo` cannot
    // hang the suite: past a limit only such a wait reaches, a reader lets it go and the answer is
    // false.
    bool DoesNotWaitForAReader(const std::string& fifo, const std::function<void()>& step)
    {
        std::future<void> done = std::async(std::launch::async, step);
        if (done.wait_for(std::chrono::seconds(60)) == std::future_status::ready) {
            done.get();
            return true;
        }
        readers.push_back(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        done.get();
        return false;
    }
    static std::string Waiting(const SLog& log, const char* reason, const std::string& path)
    {
        return std::string(log.title) + " waiting (" + reason + "): " + path + ". Trying again at the next epoch.";
    }
    const std::string& Pane() { return window.status2[CMainFrame::kLogStatusPane]; }

    std::vector<int> readers;

private:
    double m_second = kFirstSecond;
};

// A named pipe nobody reads: every log is refused at once and says so, the command line in its note,
// the File menu in its box; the window never waits for a reader.
TEST_F(MainFrameLogFilesTest, ALogOnAPipeNobodyReadsIsRefusedAtOnce)
{
    const std::string fifo = dir + "/nobody.pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    browseAnswer = fifo;
    for (const SLog& log : Logs()) {
        for (const bool menu : {false, true}) {
            if (!menu && !log.commandLine)
                continue;
            SCOPED_TRACE(std::string(log.title) + (menu ? " from the File menu" : " from the command line"));
            window.boxes.clear();
            sent.clear();
            std::string note;
            ASSERT_TRUE(DoesNotWaitForAReader(fifo, [&] {
                if (menu)
                    log.fromMenu();
                else
                    note = log.commandLine(fifo);
            }));
            EXPECT_FALSE(log.isOpen());
            EXPECT_FALSE(log.state().pending);
            if (menu) {
                ASSERT_EQ(window.boxes.size(), 1u);
                EXPECT_EQ(window.boxes[0].text, res::FailedOpenFileText(file_error::kNoPipeReader));
                EXPECT_NE(window.boxes[0].text.find("No program reads the pipe"), std::string::npos);
            } else {
                EXPECT_EQ(note, std::string(log.title) + " not started (No program reads the pipe): " + fifo + ".");
                EXPECT_TRUE(window.boxes.empty());
            }
            EXPECT_TRUE(sent.empty()) << "a refused phase log switches nothing";
        }
    }
}

// The program reading a log's pipe goes away: that log stops and tells why, and the program (Open
// ignores SIGPIPE for the whole process) and the other logs go on.
TEST_F(MainFrameLogFilesTest, ALogWhosePipeReaderLeavesStopsAndTheOthersGoOn)
{
    const std::vector<SLog> logs = Logs();
    for (std::size_t i = 0; i < logs.size(); ++i) {
        const SLog& log = logs[i];
        const SLog& other = logs[(i + 1) % logs.size()];
        SCOPED_TRACE(log.title);
        const std::string fifo = dir + "/read" + std::to_string(i) + ".pipe";
        const std::string otherPath = dir + "/other" + std::to_string(i) + ".bin";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        log.start(fifo);
        other.start(otherPath);
        ASSERT_TRUE(log.isOpen());
        ASSERT_TRUE(other.isOpen());
        ASSERT_TRUE(Step());
        char taken[256];
        EXPECT_GT(::read(reader, taken, sizeof taken), 0) << "the reader had the log's data";
        ::close(reader);

        window.boxes.clear();
        ASSERT_TRUE(Step());
        ASSERT_TRUE(WaitFor([&] { return !window.boxes.empty(); }));
        const std::string stopped = std::string(log.title) + " stopped (Broken pipe): " + fifo + ".";
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, stopped);
        EXPECT_EQ(Pane(), stopped);
        EXPECT_FALSE(log.isOpen());

        const std::size_t before = ReadFile(otherPath).size();
        ASSERT_TRUE(Step());
        EXPECT_TRUE(other.isOpen());
        EXPECT_GT(ReadFile(otherPath).size(), before) << "the other log goes on writing";
        other.stop();
    }
}

// An automatic log whose daily file is a pipe nobody reads waits and says why; once a program reads
// it, the next epoch opens it and the note goes.
TEST_F(MainFrameLogFilesTest, AnAutomaticLogWaitsForAReaderOfItsDailyPipe)
{
    theLogAutoLog = theBinLogAutoLog = TRUE;
    int n = 0;
    for (const SLog& log : Logs()) {
        SCOPED_TRACE(log.title);
        const std::string base = dir + "/daily" + std::to_string(++n);
        const std::string daily = SLogFileState::DailyFileName(base, "12/13/26", log.kind);
        ASSERT_EQ(::mkfifo(daily.c_str(), 0644), 0);
        window.boxes.clear();
        EXPECT_EQ(log.commandLine ? log.commandLine(base) : (log.start(base), ""), "");
        ASSERT_TRUE(log.state().pending);
        ASSERT_TRUE(DoesNotWaitForAReader(daily, [&] {
            for (int epoch = 0; epoch < 3; ++epoch)
                ASSERT_TRUE(Step());
        }));
        EXPECT_FALSE(log.isOpen());
        const std::string note = Waiting(log, "No program reads the pipe", daily);
        EXPECT_EQ(Pane(), note);
        ASSERT_EQ(window.boxes.size(), 1u) << "told once";
        EXPECT_EQ(window.boxes[0].text, note);

        const int reader = ::open(daily.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        readers.push_back(reader);
        ASSERT_TRUE(Step());
        EXPECT_TRUE(log.isOpen());
        EXPECT_EQ(Pane(), "") << "the log no longer waits";
        ASSERT_TRUE(Step()); // the phase log's first frame came with the epoch that opened it
        char taken[256];
        EXPECT_GT(::read(reader, taken, sizeof taken), 0) << "the reader has the log's data";
        EXPECT_EQ(window.boxes.size(), 1u);
        log.stop();
    }
}

// A log's daily file that another writer holds (this program's: the scatter view's sample file, the
// debug log; or another program) is not opened: the log waits and says why, the holder's file keeps
// only its own bytes; once the holder lets go the next epoch opens it and the note goes.
TEST_F(MainFrameLogFilesTest, ADailyFileAnotherWriterHoldsIsOpenedOnceItIsFree)
{
    theLogAutoLog = theBinLogAutoLog = TRUE;
    const std::string held = "the holder's bytes\r\n";
    CLogFile sampleFile; // as the scatter view's
    int lock = -1;       // another program's: a lock on an open file of its own
    const struct {
        const char* what;
        const char* reason;
        std::function<bool(const std::string&)> take;
        std::function<void()> letGo;
    } holders[] = {
        {"this program's sample file", "Another log of this program writes it",
         [&](const std::string& p) {
             return sampleFile.Open(p.c_str(), FALSE) && sampleFile.WriteString(held.c_str());
         },
         [&] { sampleFile.Close(); }},
        {"another program", "Another program writes it",
         [&](const std::string& p) {
             lock = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
             return lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 &&
                    ::write(lock, held.data(), held.size()) == ssize_t(held.size());
         },
         [&] {
             ::close(lock);
             lock = -1;
         }},
    };
    int n = 0;
    for (const auto& holder : holders) {
        for (const SLog& log : Logs()) {
            SCOPED_TRACE(std::string(log.title) + ", " + holder.what);
            const std::string base = dir + "/held" + std::to_string(++n) + ".bin";
            const std::string daily = dir + "/held" + std::to_string(n) + "-12-13-26.bin";
            ASSERT_TRUE(holder.take(daily));
            window.boxes.clear();
            log.start(base);
            ASSERT_TRUE(log.state().pending);
            EXPECT_TRUE(window.boxes.empty());
            for (int epoch = 0; epoch < 3; ++epoch)
                ASSERT_TRUE(Step());
            EXPECT_FALSE(log.isOpen());
            EXPECT_EQ(ReadFile(daily), held);
            const std::string note = Waiting(log, holder.reason, daily);
            EXPECT_EQ(Pane(), note);
            ASSERT_EQ(window.boxes.size(), 1u) << "told once";
            EXPECT_EQ(window.boxes[0].text, note);

            holder.letGo();
            ASSERT_TRUE(Step());
            EXPECT_TRUE(log.isOpen());
            EXPECT_EQ(Pane(), "") << "the log no longer waits";
            ASSERT_TRUE(Step());
            log.stop();
            const std::string written = ReadFile(daily);
            EXPECT_EQ(written.substr(0, held.size()), held);
            EXPECT_GT(written.size(), held.size()) << "the log went on where the holder stopped";
        }
    }
}

// The sample file on an automatic log's base name: the log never writes that name, so it starts
// without a box and writes its daily file; the sample file keeps its bytes.
TEST_F(MainFrameLogFilesTest, AnAutomaticLogStartsOnTheBaseNameAnotherWriterHolds)
{
    theLogAutoLog = theBinLogAutoLog = TRUE;
    const std::string base = dir + "/samples.bin";
    const std::string daily = dir + "/samples-12-13-26.bin";
    CLogFile sampleFile;
    ASSERT_TRUE(sampleFile.Open(base.c_str(), FALSE));
    ASSERT_TRUE(sampleFile.WriteString("1200 -300\r\n"));
    for (const SLog& log : Logs()) {
        SCOPED_TRACE(log.title);
        EXPECT_EQ(log.commandLine ? log.commandLine(base) : (log.start(base), ""), "");
        EXPECT_TRUE(window.boxes.empty());
        ASSERT_TRUE(log.state().pending);
        ASSERT_TRUE(Step());
        ASSERT_TRUE(Step());
        EXPECT_TRUE(log.isOpen());
        log.stop();
        EXPECT_NE(ReadFile(daily), "");
        EXPECT_EQ(ReadFile(base), "1200 -300\r\n");
        ASSERT_EQ(::unlink(daily.c_str()), 0);
    }
}

} // namespace
