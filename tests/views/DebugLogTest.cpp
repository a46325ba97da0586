// The debug view's log without Qt: its lines, the mask, the snapshot that moves only while the log is
// open, a reconnect between two looks, the open-failure box, and the refusals between it and the
// main frame's logs (a real frame with a window that keeps its boxes). A fake file dialog answers.
#include "decode/DataObjectMgr.h"
#include "logging/LogSettings.h"
#include "platform/Profile.h"
#include "tests/support/FileText.h"
#include "tests/support/FrameFixture.h"
#include "views/DebugLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::ReadFile;

class DebugLogTest : public testsupport::FrameTest<CMainFrame> {
protected:
    DebugLogTest() : FrameTest("debuglog") {}
    void SetUp() override
    {
        ResetLogSettings();
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        CLogFile::SetBrowseDialog([this](const CLogFile::SBrowseRequest& request, std::string& path) {
            requests.push_back(request);
            path = answer;
            return !answer.empty();
        });
        host.refuseTaken = [this](const CLogFile& asking, const std::string& name) {
            return frame->RefuseTakenLogFile(asking, name);
        };
        host.box = [this](const std::string& text) { boxes.push_back(text); };
        // As the view tells its frame.
        host.stopped = [this](const std::string& path, int error) { frame->ReportStoppedLog("Debug log", path, error); };
    }
    void TearDown() override
    {
        CLogFile::SetBrowseDialog(nullptr);
        ResetLogSettings();
        FrameTest::TearDown();
    }
    static void Feed(const std::string& text)
    {
        theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(text.data()), int(text.size()));
    }
    // What the view does on a debug notification.
    void Notified(CDebugLog& log)
    {
        if (log.IsOpen())
            log.LogChangedMessages(host);
    }
    void Open(CDebugLog& log, const std::string& name)
    {
        answer = name;
        log.OnLogDebug(host);
    }

    CDebugLog::SHost host;
    std::string answer;
    std::vector<CLogFile::SBrowseRequest> requests;
    std::vector<std::string> boxes;
};

TEST_F(DebugLogTest, OneLinePerChangedNumberUpTo29)
{
    Feed("$RX,0,before the view\r\n");
    CDebugLog log;
    const std::string path = dir + "/debug.log";
    Open(log, path);
    ASSERT_TRUE(log.IsOpen());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].defaultExtension, "log");

    const std::string big(1000, 'x');
    Feed("$RX,0,Tracking GPS 9\r\n$RX,29,50% done %s %n\r\n$RX,35,shown only\r\n$RX,12,a\tb\r\n$RX,13," + big +
         "\r\n");
    Notified(log);
    // Two lines of one number in one chunk: one log line with the later text, then no change.
    Feed("$RX,4,first\r\n$RX,4,second\r\n");
    Notified(log);
    Notified(log);
    log.OnLogDebug(host); // closes
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(ReadFile(path), "Msg-1\tTracking GPS 9\r\nMsg-13\ta\tb\r\nMsg-14\t" + big + "\r\nMsg-30\t50% done %s %n\r\n"
                              "Msg-5\tsecond\r\n");
}

TEST_F(DebugLogTest, MaskedLinesMoveTheSnapshotAndReopeningWritesWhatChangedMeanwhile)
{
    CDebugLog log;
    const std::string path = dir + "/masked.log";
    SaveDebugLogMask(kDebugLogMaskAll & ~(DWORD(1) << 5));
    Open(log, path);
    Feed("$RX,5,masked\r\n");
    Notified(log);
    SaveDebugLogMask(kDebugLogMaskAll);
    Feed("$RX,6,other\r\n");
    Notified(log);
    EXPECT_EQ(ReadFile(path), "Msg-7\tother\r\n") << "line 5 does not come back with the mask";

    // Closed: the snapshot stands still; reopening writes every line changed meanwhile, once.
    log.OnLogDebug(host);
    Feed("$RX,1,while closed\r\n$RX,2,while closed too\r\n");
    Notified(log);
    Open(log, path);
    Feed("$RX,3,after\r\n");
    Notified(log);
    Notified(log);
    log.Close();
    EXPECT_EQ(ReadFile(path), "Msg-2\twhile closed\r\nMsg-3\twhile closed too\r\nMsg-4\tafter\r\n")
        << "the file is replaced";
}

TEST_F(DebugLogTest, AReconnectBetweenTwoLooksLogsOnlyWhatCameAfterIt)
{
    CDebugLog log;
    const std::string path = dir + "/reconnect.log";
    Open(log, path);
    Feed("$RX,7,before\r\n$RX,8,before\r\n");
    Notified(log);
    // The decoder's reset tells nobody; line 7 then comes once more, count 1 as before.
    theDataObjectDebug.Reset();
    Feed("$RX,7,after\r\n");
    Notified(log);
    Feed("$RX,9,later\r\n");
    Notified(log);
    log.Close();
    EXPECT_EQ(ReadFile(path), "Msg-8\tbefore\r\nMsg-9\tbefore\r\nMsg-8\tafter\r\nMsg-10\tlater\r\n")
        << "line 8's kept text is not logged again";
}

TEST_F(DebugLogTest, CancelFailureAndFilesOfOtherLogs)
{
    CDebugLog log;
    Open(log, "");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_TRUE(boxes.empty()) << "a cancelled dialog does nothing";

    Open(log, dir + "/no-such-folder/debug.log");
    EXPECT_FALSE(log.IsOpen());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Failed to open file.  Make sure that it is not open in another application.\n"
                        "No such file or directory")
        << "the system's reason on a second line";

    // The text log's file is refused, and left as it was.
    const std::string text = dir + "/data.log";
    ASSERT_EQ(frame->StartTextLog(text.c_str()), "");
    ASSERT_TRUE(frame->IsTextLogOpen());
    const std::string before = ReadFile(text);
    Open(log, text);
    EXPECT_FALSE(log.IsOpen());
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, text + " is already being written by another log.");
    EXPECT_EQ(window.boxes[0].type, UINT(MB_ICONHAND));
    EXPECT_EQ(ReadFile(text), before);

    // The frame's logs refuse the debug log's file while it writes it.
    const std::string debug = dir + "/debug.log";
    Open(log, debug);
    ASSERT_TRUE(log.IsOpen());
    frame->StartBinaryLog(debug.c_str());
    EXPECT_FALSE(frame->IsBinaryLogOpen());
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[1].text, debug + " is already being written by another log.");
    log.Close();
    frame->StartBinaryLog(debug.c_str());
    EXPECT_TRUE(frame->IsBinaryLogOpen()) << "a closed writer is not asked about";
}

// A write the disk refuses closes the log (the menu check goes with it) and is told once, by the
// frame's own log-failure box, not at once but after the notification that found it.
TEST_F(DebugLogTest, AFailedWriteClosesTheLogWithOneBoxFromTheFrame)
{
    CDebugLog log;
    Open(log, "/dev/full");
    ASSERT_TRUE(log.IsOpen());
    Feed("$RX,0,first\r\n$RX,1,second\r\n");
    Notified(log);
    EXPECT_FALSE(log.IsOpen());
    EXPECT_TRUE(window.boxes.empty()) << "the box waits for the notification to end";
    pump.DrainAll();
    Feed("$RX,2,third\r\n");
    Notified(log);
    pump.DrainAll();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Debug log stopped (No space left on device): /dev/full.");
    EXPECT_EQ(window.boxes[0].type, UINT(MB_ICONHAND));
    EXPECT_TRUE(boxes.empty()) << "no box of the log's own";
}

// A named pipe as the debug log: nobody reading it is refused at once with that reason (the window
// never waits for a reader), and a reader that leaves stops the log with the frame's box while the
// program goes on.
TEST_F(DebugLogTest, APipeNeverHoldsTheWindowNorEndsTheProgram)
{
    const std::string fifo = dir + "/debug.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    CDebugLog log;
    // As the view tells its frame: the stopped note is the debug log's, taken back when it restarts.
    host.stopped = [&](const std::string& path, int error) {
        frame->ReportStoppedLog("Debug log", path, error, &log.File());
    };
    host.restarted = [&](const CLogFile& file) { frame->ForgetLogNote(file); };

    auto opened = std::async(std::launch::async, [&] { Open(log, fifo); });
    if (opened.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Only a hung open comes here: a reader lets it go on, and the test fails.
        const int release = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        opened.wait();
        ::close(release);
        FAIL() << "the open waited for a reader";
    }
    EXPECT_FALSE(log.IsOpen());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Failed to open file.  Make sure that it is not open in another application.\n"
                        "No program reads the pipe");

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Open(log, fifo);
    ASSERT_TRUE(log.IsOpen());
    Feed("$RX,0,read\r\n");
    Notified(log);
    char got[64] = {};
    EXPECT_EQ(::read(reader, got, sizeof got - 1), ssize_t(std::strlen("Msg-1\tread\r\n")));
    EXPECT_STREQ(got, "Msg-1\tread\r\n");
    ::close(reader);
    Feed("$RX,1,nobody reads this\r\n");
    Notified(log);
    EXPECT_FALSE(log.IsOpen());
    pump.DrainAll();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Debug log stopped (Broken pipe): " + fifo + ".");
    EXPECT_EQ(window.status2[CMainFrame::kLogStatusPane], window.boxes[0].text);
    EXPECT_EQ(boxes.size(), 1u) << "no box of the log's own";

    // Started again on a file that takes it: the pane no longer says it stopped.
    Open(log, dir + "/again.log");
    ASSERT_TRUE(log.IsOpen());
    EXPECT_EQ(window.status2[CMainFrame::kLogStatusPane], "");
}

} // namespace
