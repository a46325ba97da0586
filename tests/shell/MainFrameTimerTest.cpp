// The main frame's one-second timer: the four-tick cycle, receiver identification and its watchdog,
// the program-side SBAS processing, and the user location's loading, driven by a fake clock with a
// USB port that records what the frame sends.
#include "shell/MainFrame.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/MsgLayouts.h"
#include "decode/MsgSlots.h"
#include "decode/TextDecoders.h"
#include "platform/DebugOutput.h"
#include "platform/Profile.h"
#include "platform/TestPump.h"
#include "platform/Ticks.h"
#include "ports/PortChoice.h"
#include "shell/AutoConfigure.h"
#include "shell/UserLocation.h"
#include "tests/shell/FakeFrameWindow.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using streambuilder::Bytes;
using streambuilder::CPayload;

constexpr const char* kQuery = "$JI\r";
constexpr const char* kMsg1On = "$JBIN,1,1\r";
constexpr const char* kMsg2On = "$JBIN,2,1\r";
constexpr const char* kReply = "JI,4711,1,7,14122026,01/01/2026,01/01/2040,5.4,2.1";

void Feed(const Bytes& bytes) { theDataObjectMgr.ProcessBytes(bytes.data(), int(bytes.size())); }

Bytes Msg1Fix(double lat, double lon, float height)
{
    return CPayload(1).U16(2, 1800).F64(4, 345600.0).F64(12, lat).F64(20, lon).F32(28, height).U16(48, 4).Frame();
}

// A USB connection that keeps what the frame wrote.
class CRecordingUsbPort : public IUsbPort {
public:
    explicit CRecordingUsbPort(std::string& written) : m_written(written) {}
    BOOL IsOpened() const override { return TRUE; }
    int Read(char* buffer, unsigned) override
    {
        buffer[0] = 0;
        m_last = 0;
        return kShortTransfer;
    }
    int Write(const char* data, int length) override
    {
        m_written.append(data, size_t(length));
        m_last = length;
        return 0;
    }
    int LastCount() const override { return m_last; }

private:
    std::string& m_written;
    int m_last = 0;
};

class CTimerFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;

    bool OpenTextLog(const std::string& path) { return m_textLog.Open(path.c_str(), FALSE) != FALSE; }
    bool OpenPhaseLog(const std::string& path) { return m_phaseLog.Open(path.c_str(), FALSE) != FALSE; }

    std::string written;

protected:
    std::unique_ptr<IUsbPort> OpenUsbPort(HWND) override { return std::make_unique<CRecordingUsbPort>(written); }
};

class MainFrameTimerTest : public testsupport::FrameTest<CTimerFrame> {
protected:
    MainFrameTimerTest() : FrameTest("timertest") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        thePortList = {SSerInfo{"/dev/bus/usb/001/004", "USB1", "Receiver USB", TRUE, ""}};
        thePortIndex = 0;
        window.onDialog = [] {
            thePortNumber = kUsbPortNumber;
            return IDOK;
        };
        frame->OnConnect();
        ASSERT_TRUE(frame->IsOpen());
    }

    // One second passes and the timer fires; returns what the frame sent on this tick.
    std::string Tick(const std::function<void()>& beforeTimer = nullptr)
    {
        clock.Advance(1000);
        if (beforeTimer)
            beforeTimer();
        frame->written.clear();
        frame->OnTimer(CMainFrame::kTimerId);
        pump.DrainAll();
        return frame->written;
    }
    // The receiver answers the identification query on the next byte road pass.
    void AnswerQuery(const std::string& sent, const std::string& reply = kReply)
    {
        if (sent.find(kQuery) != std::string::npos)
            Feed(streambuilder::Reply(reply));
    }
    // A reply to synchronise on, then the line itself, each followed by one identification turn.
    void Identify(const std::string& line)
    {
        Feed(streambuilder::Reply("JBIN,2,1,OK"));
        frame->QueryReceiverId();
        Feed(streambuilder::Text(line + "\r\n"));
        frame->QueryReceiverId();
    }

    platform::CFakeClock clock;
};

} // namespace

// ---------------------------------------------------------------------------------------------------

TEST_F(MainFrameTimerTest, TheCycleSendsWhatAutoConfigureAndTheReceiverCallFor)
{
    const std::string ji = kQuery;
    const std::string m2 = kMsg2On;
    const std::string m12 = std::string(kMsg1On) + kMsg2On;
    struct SCase {
        const char* name;
        BOOL autoConfigure;
        bool answers;    // the receiver answers "$JI"
        int msg1Until;   // message 1 arrives before each tick up to this one
        bool msg89;      // message 89 arrives before every tick
        int ticks;
        std::map<int, std::string> sent; // ticks not listed send nothing
    };
    // Automatic requests for one message go out at most every 5 s, so the cycle's request every
    // fourth second reaches the receiver every eighth.
    const SCase cases[] = {
        {"silent receiver", TRUE, false, 0, false, 12,
         {{1, m2}, {2, ji}, {3, ji}, {4, ji}, {6, ji}, {7, ji}, {8, ji}, {9, m2}, {10, ji}, {11, ji}, {12, ji}}},
        {"auto configure off", FALSE, false, 0, false, 12, {}},
        {"auto configure off, receiver would answer", FALSE, true, 12, true, 12, {}},
        // The first reply after connecting only synchronises; the second identifies.
        {"receiver answers", TRUE, true, 0, false, 12, {{1, m2}, {2, ji}, {3, ji}, {9, m2}}},
        {"message 89 arriving asks for message 1", TRUE, true, 0, true, 12, {{1, m12}, {2, ji}, {3, ji}, {9, m12}}},
        {"message 1 arriving asks for nothing more", TRUE, true, 12, true, 12, {{1, m2}, {2, ji}, {3, ji}, {9, m2}}},
        // Message 1 counts as arriving through tick 9; the tenth turn without it is tick 22, which
        // forgets the receiver and asks again; the identity then stays.
        {"message 1 missing for ten turns", TRUE, true, 4, false, 40,
         {{1, m2}, {2, ji}, {3, ji}, {9, m2}, {17, m2}, {22, ji}, {25, m2}, {33, m2}}},
        {"message 1 missing, receiver silent after the first answer", TRUE, false, 4, false, 24,
         {{1, m2}, {2, ji}, {3, ji}, {4, ji}, {6, ji}, {7, ji}, {8, ji}, {9, m2}, {10, ji}, {11, ji},
          {12, ji}, {14, ji}, {15, ji}, {16, ji}, {17, m2}, {18, ji}, {19, ji}, {20, ji}, {22, ji}, {23, ji}, {24, ji}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        theAutoConfigure = c.autoConfigure;
        std::map<int, std::string> sent;
        for (int tick = 1; tick <= c.ticks; ++tick) {
            const std::string out = Tick([&] {
                if (tick <= c.msg1Until)
                    Feed(Msg1Fix(0, 0, 0));
                if (c.msg89)
                    Feed(CPayload(89).Frame());
            });
            if (!out.empty())
                sent[tick] = out;
            if (c.answers)
                AnswerQuery(out);
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(frame->GetUnitText(), c.answers && c.autoConfigure ? "4711" : "");
        EXPECT_EQ(frame->GetTimerTicks(), unsigned(c.ticks));
    }
}

TEST_F(MainFrameTimerTest, TheLogsAddTheirMessagesToTheCycle)
{
    // Message 1 arrives so that no query clutters the first tick's record.
    Feed(Msg1Fix(0, 0, 0));
    struct SCase {
        const char* name;
        bool textLog, phaseLog;
        unsigned ageA, ageB;
        std::vector<std::string> sent;
    };
    const SCase cases[] = {
        {"text log", true, false, 0, 0,
         {"$JBIN,2,1", "$JBIN,99,1", "$JBIN,100,1", "$JBIN,89,1", "$JASC,D1,1"}},
        {"text log, observations stopped", true, false, 10, 0, {"$JBIN,2,1", "$JBIN,99,1", "$JASC,D1,1"}},
        {"phase log", false, true, 0, 0,
         {"$JBIN,2,1", "$JBIN,95,1", "$JBIN,76,1", "$JBIN,65,1", "$JBIN,66,1", "$JBIN,35,1", "$JBIN,36,1",
          "$JBIN,94,1", "$JBIN,34,1"}},
        {"phase log, GNSS observations stopped", false, true, 9, 10,
         {"$JBIN,2,1", "$JBIN,95,1", "$JBIN,76,1", "$JBIN,35,1", "$JBIN,36,1", "$JBIN,94,1", "$JBIN,34,1"}},
        {"phase log, observations stopped", false, true, 10, 10,
         {"$JBIN,2,1", "$JBIN,95,1", "$JBIN,96,1", "$JBIN,94,1", "$JBIN,34,1"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Feed(Msg1Fix(0, 0, 0));
        // Until the log files can be written there is nothing to run here.
        if ((c.textLog && !frame->OpenTextLog(dir + "/text.log")) ||
            (c.phaseLog && !frame->OpenPhaseLog(dir + "/phase.bin")))
            GTEST_SKIP() << "log files cannot be opened yet";
        theMsgAgeA = c.ageA;
        theMsgAgeB = c.ageB;
        const std::string out = Tick();
        std::vector<std::string> sent;
        for (size_t start = 0, end; (end = out.find('\r', start)) != std::string::npos; start = end + 1)
            sent.push_back(out.substr(start, end - start));
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(theMsgAgeTick, 1);
    }
}

TEST_F(MainFrameTimerTest, IdentityRepliesAreReadFieldByField)
{
    struct SCase {
        const char* line;
        const char* unit;
        double version;
        BOOL v3orV4;
        BOOL receiverIono;
    };
    const SCase cases[] = {
        {"$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,4.1,2.1", "4711", 4.1, TRUE, FALSE},
        {"$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,5.0,2.1", "4711", 5.0, FALSE, TRUE},
        {"$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,3.0", "4711", 3.0, TRUE, FALSE},
        {"$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,2.9", "4711", 2.9, FALSE, FALSE},
        // Empty fields are skipped.
        {"$>JI,,4711,,1,7,14122026,01/01/2026,01/01/2040,4.9", "4711", 4.9, TRUE, FALSE},
        {"$>JI,4711", "4711", 0.0, FALSE, FALSE},
        {"$>JI,4711,1,7,14122026,01/01/2026,01/01/2040", "4711", 0.0, FALSE, FALSE},
        {"$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,6.25beta", "4711", 6.25, FALSE, TRUE},
        {"$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,v5", "4711", 0.0, FALSE, FALSE},
        {"$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,nan", "4711", 0.0, FALSE, FALSE},
        {"$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,1e999", "4711", 0.0, FALSE, FALSE},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.line);
        frame->ResetReceiverInfo();
        Identify(c.line);
        EXPECT_EQ(frame->GetReplyText(), std::string(c.line) + "\r\n");
        EXPECT_EQ(frame->GetUnitText(), c.unit);
        EXPECT_DOUBLE_EQ(frame->GetArmVersion(), c.version);
        EXPECT_EQ(frame->IsFirmwareV3orV4(), c.v3orV4);
        EXPECT_EQ(frame->HasReceiverIono(), c.receiverIono);
        EXPECT_EQ(frame->OnUpdateProcessWaas().enabled, !c.v3orV4);
    }

    // Other replies identify nothing; the last identity line among new ones wins.
    frame->ResetReceiverInfo();
    Feed(streambuilder::Reply("JBIN,1,1,OK"));
    frame->QueryReceiverId();
    Feed(streambuilder::Cat({streambuilder::Reply("JI,1111"), streambuilder::Reply("JASC,D1,1,OK"),
                             streambuilder::Reply("JI,2222,1,7,x,y,z,4.5")}));
    frame->written.clear();
    frame->QueryReceiverId();
    EXPECT_EQ(frame->GetUnitText(), "2222");
    EXPECT_EQ(frame->written, "");

    // A diagnostic line with a bit-error range tells of the receiver's own ionosphere.
    frame->ResetReceiverInfo();
    EXPECT_FALSE(frame->HasReceiverIono());
    Feed(streambuilder::DiagLine({"345600", "1800", "1", "2", "1E-5-1E-4"}));
    EXPECT_TRUE(frame->HasReceiverIono());
}

TEST_F(MainFrameTimerTest, ReconnectingForgetsTheReceiverAndSkipsOldReplies)
{
    Identify("$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,4.1,2.1");
    ASSERT_EQ(frame->GetUnitText(), "4711");

    frame->OnConnect();
    ASSERT_TRUE(frame->IsOpen());
    EXPECT_EQ(frame->GetUnitText(), "");
    EXPECT_EQ(frame->GetReplyText(), "");
    EXPECT_EQ(frame->GetArmVersion(), 0.0);
    // The replies from before stay unread; the query goes out again.
    frame->written.clear();
    frame->QueryReceiverId();
    EXPECT_EQ(frame->GetUnitText(), "");
    EXPECT_EQ(frame->written, kQuery);

    // The age counters come down to at most 5 cycles.
    theMsgAgeA = 40;
    theMsgAgeB = 3;
    frame->ResetReceiverInfo();
    EXPECT_EQ(theMsgAgeA, 5u);
    EXPECT_EQ(theMsgAgeB, 3u);

    // Closed, the frame does not ask.
    window.boxAnswers = {IDYES};
    frame->OnDisconnect();
    ASSERT_FALSE(frame->IsOpen());
    frame->written.clear();
    frame->QueryReceiverId();
    EXPECT_EQ(frame->written, "");
}

TEST_F(MainFrameTimerTest, SbasProcessingFeedsOnlyNewFramesAndSwitchesMessage80)
{
    static int fed = 0;
    fed = 0;
    const auto previous = CDataObjectBinaryMsg80::GetWaasMessageHandler();
    CDataObjectBinaryMsg80::SetWaasMessageHandler([](const BYTE*) { ++fed; });
    const Bytes msg80 = CPayload(80).Frame();

    // Frames from before switching on are not fed.
    Feed(streambuilder::Cat({msg80, msg80}));
    clock.Advance(7000); // message 80 no longer counts as arriving
    frame->written.clear();
    frame->OnProcessWaas();
    EXPECT_EQ(frame->written, "$JBIN,80,1\r");
    EXPECT_TRUE(frame->IsProcessWaasOn());
    EXPECT_TRUE(frame->OnUpdateProcessWaas().checked);
    EXPECT_TRUE(window.boxes.empty());

    Feed(streambuilder::Cat({msg80, msg80, msg80}));
    Tick(); // the cycle's turn: no feeding
    EXPECT_EQ(fed, 0);
    Tick();
    EXPECT_EQ(fed, 3);
    Tick();
    EXPECT_EQ(fed, 3);

    // Asking again changes nothing; off sends the off-command that on's send calls for.
    frame->written.clear();
    frame->SetProcessWaas(TRUE);
    EXPECT_EQ(frame->written, "");
    frame->SetProcessWaas(FALSE);
    EXPECT_EQ(frame->written, "$JBIN,80,0\r");
    EXPECT_FALSE(frame->OnUpdateProcessWaas().checked);
    Feed(msg80);
    Tick();
    Tick();
    EXPECT_EQ(fed, 3);

    // While message 80 arrives, switching on or off sends nothing.
    frame->written.clear();
    frame->OnProcessWaas();
    frame->OnProcessWaas();
    EXPECT_EQ(frame->written, "");

    CDataObjectBinaryMsg80::SetWaasMessageHandler(previous);
}

TEST_F(MainFrameTimerTest, TheCycleKeepsMessage80OnUnlessTheFirmwareIsV3OrV4)
{
    for (const char* version : {"5.4", "4.1"}) {
        SCOPED_TRACE(version);
        TearDown();
        SetUp();
        Feed(Msg1Fix(0, 0, 0));
        Identify(std::string("$>JI,4711,1,7,14122026,01/01/2026,01/01/2040,") + version);
        frame->OnProcessWaas();
        // The first cycle 5 s after the on-command.
        clock.Advance(5000);
        const std::string out = Tick();
        EXPECT_EQ(out.find("$JBIN,80,1\r") != std::string::npos, std::string(version) == "5.4") << out;
    }
}

TEST_F(MainFrameTimerTest, EachTimerCallRefreshesTheViewsWithTheTickCountFirst)
{
    std::vector<unsigned> refreshed;
    frame->SetViewRefresh([&](unsigned tick) {
        refreshed.push_back(tick);
        EXPECT_EQ(frame->GetTimerTicks(), tick);
    });
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(refreshed, (std::vector<unsigned>{0, 1, 2}));
}

TEST_F(MainFrameTimerTest, TheCycleLoadsTheUserLocationOnceTheReceiverHasAFix)
{
    theAutoConfigure = FALSE;
    Feed(Msg1Fix(0, 0, 0));
    Tick();
    EXPECT_FALSE(theUserLocation.loaded);
    // Only the cycle's turn loads.
    Feed(Msg1Fix(51.5, -0.25, 45.5f));
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_FALSE(theUserLocation.loaded);
    Tick();
    EXPECT_TRUE(theUserLocation.loaded);
    EXPECT_EQ(theProfile().GetString("Location", "Longitude", ""), "-0.25000000");

    // Once loaded, it is not read again.
    ASSERT_TRUE(theProfile().WriteString("Location", "Latitude", "10"));
    for (int i = 0; i < 4; ++i)
        Tick();
    EXPECT_EQ(theUserLocation.latitude, 51.5);
}

TEST_F(MainFrameTimerTest, ConfigureLocationRunsTheDialogTheWindowGave)
{
    frame->OnConfigureLocation(); // nothing to run: nothing happens
    int runs = 0;
    frame->SetLocationDialogRunner([&] {
        ++runs;
        return IDOK;
    });
    frame->OnConfigureLocation();
    EXPECT_EQ(runs, 1);
}

#ifdef PELMORA_RECEIVER_SIM
#include "tests/support/ReceiverSimProcess.h"

namespace {

// The simulated receiver on its own pseudo-terminal, entered in the profile as COM `com`.
class CSimulatedReceiver : public CReceiverSimProcess {
public:
    CSimulatedReceiver(const std::string& profile, int com) : CReceiverSimProcess(PELMORA_RECEIVER_SIM, profile, com) {}
};

// On the real clock, with the timer fired once a second as the window's timer would.
class MainFrameSimTest : public testsupport::FrameTest<CTimerFrame> {
protected:
    MainFrameSimTest() : FrameTest("timersim", false) {}
};

} // namespace

TEST_F(MainFrameSimTest, TheSimulatedReceiverIsIdentifiedAndItsFixBecomesTheLocation)
{
    CSimulatedReceiver sim(theProfile().Path(), 11);
    ASSERT_TRUE(sim.Started());
    frame = std::make_unique<CTimerFrame>(window, blockName);
    ASSERT_EQ(frame->OnCreate(), 0);
    // An open view asks for its message on its first refresh, as the GPS solution view does.
    frame->SetViewRefresh([](unsigned tick) {
        if (tick == 0)
            theDataObjectMgr.EnsureMessage(3, TRUE, FALSE);
    });
    window.onDialog = [] {
        thePortNumber = 11;
        theBaudRate = 115200;
        return IDOK;
    };
    frame->OnConnect();
    ASSERT_TRUE(frame->IsOpen()) << (window.boxes.empty() ? "" : window.boxes[0].text);

    // The timer is fired once a second of the real clock, as the window's would be; how many calls
    // it takes depends on the machine, so only a hung test ends at the limit of calls.
    using Clock = std::chrono::steady_clock;
    const auto connected = Clock::now();
    int ticks = 0, identifiedAt = -1;
    bool done = false;
    while (!done && ticks < 120) {
        testsupport::PumpUntil(pump, [&] { return Clock::now() - connected >= std::chrono::seconds(ticks + 1); });
        frame->OnTimer(CMainFrame::kTimerId);
        ++ticks;
        pump.DrainAll();
        if (identifiedAt < 0 && !frame->GetUnitText().empty())
            identifiedAt = ticks;
        done = identifiedAt >= 0 && theUserLocation.loaded && theDataObjectBinaryMsg2.StoredCount() > 0;
    }
    ASSERT_GE(identifiedAt, 0) << "not identified after " << ticks << " timer calls";
    ASSERT_TRUE(done) << "identified, but no fix or no message 2 after " << ticks << " timer calls";
    std::printf("identified after %d timer calls\n", identifiedAt);
    EXPECT_EQ(frame->GetReplyText().rfind("$>JI,", 0), 0u);
    EXPECT_EQ(frame->GetUnitText().size(), 6u);
    EXPECT_DOUBLE_EQ(frame->GetArmVersion(), 5.4);
    EXPECT_FALSE(frame->IsFirmwareV3orV4());
    EXPECT_TRUE(frame->HasReceiverIono());
    // The frame's own message and the view's arrive; the fix became the user location.
    EXPECT_GT(theDataObjectBinaryMsg2.StoredCount(), 0u);
    EXPECT_GT(theDataObjectBinaryMsg1.StoredCount(), 0u);
    EXPECT_TRUE(theUserLocation.loaded);
    EXPECT_NE(theProfile().GetString("Location", "Latitude", ""), "");
    EXPECT_TRUE(window.boxes.empty());
}
#endif

// A view restored at start-up switches SBAS processing on before any port is open: no box, no
// command; the user's own toggles still tell him, and are counted for the view.
TEST_F(MainFrameTimerTest, AViewSwitchesSbasProcessingOnQuietlyWithNoPortOpen)
{
    window.boxAnswers.push_back(IDYES);
    frame->OnDisconnect();
    ASSERT_FALSE(frame->IsOpen());
    window.boxes.clear();
    frame->SetProcessWaas(TRUE);
    EXPECT_TRUE(frame->IsProcessWaasOn());
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_FALSE(theDataObjectMgr.IsMessageActive(kSlotMsg80, FALSE));
    EXPECT_EQ(frame->GetWaasUserToggles(), 0);

    frame->OnProcessWaas();
    frame->OnProcessWaas();
    EXPECT_TRUE(frame->IsProcessWaasOn());
    EXPECT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(frame->GetWaasUserToggles(), 2);
}
