/*
 * These tests drive the main frame through a spy subclass, a fake window, a message pump, a fake
 * clock and a pseudo-terminal. Each connection kind is exercised: serial lines, the shared-memory
 * playback block and a fake USB port. Framed binary messages go into the global decoder manager,
 * either straight through Feed or across a real port. The tests then check panes, message boxes,
 * bytes sent and decoder counts. The decoders and the port globals (thePortNumber, thePortList,
 * theMsgAgeA and the like) are shared state that tests set or reset before relying on them. A test
 * that rebuilds the frame must call OnCreate on it before use, as the fixture's own frame already
 * has.
 */
#include "shell/MainFrame.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "platform/DebugOutput.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/TestPump.h"
#include "platform/Ticks.h"
#include "platform/Timers.h"
#include "ports/PlaybackProducer.h"
#include "ports/PortChoice.h"
#include "tests/shell/FakeFrameWindow.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using streambuilder::Bytes;
using streambuilder::CPayload;

// The text the frame's box shows whenever a send is attempted with no port open and the caller
// asked for a box.
constexpr const char* kNoPortText = "Com Port or USB Port Must be Open to Send Data";

// Builds a whole message-1 frame with the week at payload offset 2, a fixed time of week at offset
// 4 and the navigation mode at offset 48. A week of 0 is what the tests below call "without a
// week".
Bytes Msg1(WORD week, WORD navMode = 4)
{
    return CPayload(1).U16(2, week).F64(4, 345600.0).U16(48, navMode).Frame();
}

// Builds a message-99 frame with the mode byte at offset 0, the week at 2 and the same time of
// week at 4. Week 0 again means "without a week", as in the connection-pane cases.
Bytes Msg99(WORD week, BYTE mode = 3)
{
    return CPayload(99).U8(0, mode).U16(2, week).F64(4, 345600.0).Frame();
}

// Hands bytes to the decoder manager synchronously, with no port involved. Decoders still post
// their update notifications, so tests drain the pump afterwards to let the frame react.
void Feed(const Bytes& bytes) { theDataObjectMgr.ProcessBytes(bytes.data(), int(bytes.size())); }

// A USB port that hands out what the test queued and keeps what was written.
class CFakeUsbPort : public IUsbPort {
public:
    // The shared counter goes up here and down in the destructor, so liveUsbPorts reads 0 exactly
    // when every port the frame created has been destroyed.
    CFakeUsbPort(BOOL opened, int& live) : m_opened(opened), m_live(live) { ++m_live; }
    ~CFakeUsbPort() override { --m_live; }

    BOOL IsOpened() const override { return m_opened; }
    // A negative status is returned unchanged and consumes nothing. Otherwise up to length queued
    // bytes are copied and a terminating zero is written at buffer[n], so the caller's buffer
    // needs length+1 bytes. It returns 0 only when the full length was available, else
    // kShortTransfer. For example, 10 queued bytes and length 256 give n=10, kShortTransfer and
    // LastCount 10.
    int Read(char* buffer, unsigned length) override
    {
        if (status < 0)
            return status;
        const size_t n = std::min<size_t>(length, queued.size());
        std::copy(queued.begin(), queued.begin() + long(n), buffer);
        buffer[n] = 0;
        queued.erase(queued.begin(), queued.begin() + long(n));
        m_last = int(n);
        return n == length ? 0 : kShortTransfer;
    }
    // Fails with the status when it is negative; otherwise the bytes are appended to written and
    // the count is kept for LastCount.
    int Write(const char* data, int length) override
    {
        if (status < 0)
            return status;
        written.insert(written.end(), data, data + length);
        m_last = length;
        return 0;
    }
    int LastCount() const override { return m_last; }

    // Bytes the next Read hands out, consumed from the front.
    Bytes queued;
    // Every byte successfully written, in order, for tests to compare against the command sent.
    std::string written;
    // Set negative to make both Read and Write fail with this value; set back to 0 to recover.
    int status = 0;

private:
    BOOL m_opened;
    int& m_live;
    int m_last = 0;
};

// The frame with its seams made visible.
class CSpyFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;

    // Marks the base frame's text-log state as pending, which makes the frame write log epochs as
    // if a text log were open.
    void SetTextLogWaiting() { m_textLogState.pending = TRUE; }

    // Number of WriteLogEpoch calls, counted instead of writing a log.
    int logEpochs = 0;
    // Number of FeedNEUSaver calls, counted instead of feeding the error store.
    int navDataFed = 0;
    BOOL usbOpens = TRUE;    // what a new USB port reports
    // Non-owning pointer to the most recently created fake port; ownership of the port itself is
    // returned to the frame.
    CFakeUsbPort* usb = nullptr;
    // Incremented and decremented by each fake port through its reference, for leak checks.
    int liveUsbPorts = 0;

protected:
    void WriteLogEpoch() override { ++logEpochs; }
    void FeedNEUSaver() override { ++navDataFed; }
    // Replaces the real USB open so the frame receives a fake port whose IsOpened reports
    // usbOpens.
    std::unique_ptr<IUsbPort> OpenUsbPort(HWND) override
    {
        auto port = std::make_unique<CFakeUsbPort>(usbOpens, liveUsbPorts);
        usb = port.get();
        return port;
    }
};

// The base fixture, given the name "frametest", supplies the frame, window, pump, blockName, dir
// and helpers such as ConnectTo, WaitFor and ResetDecodersToStart used below.
class MainFrameTest : public testsupport::FrameTest<CSpyFrame> {
protected:
    MainFrameTest() : FrameTest("frametest") {}
    // Destroys the frame, and with it any port it holds, before the pseudo-terminal closes and
    // before the base fixture tears down.
    void TearDown() override
    {
        frame.reset();
        pty.Close();
        FrameTest::TearDown();
    }

    // ASSERT_TRUE inside a helper returns only from the helper, so a failed open still lets the
    // calling test run on.
    void OpenPty(int com) { ASSERT_TRUE(pty.Open(com)); }

    // Opens a pseudo-terminal as COM com, then connects the frame to it at the given baud rate.
    void ConnectSerial(int com = 2, DWORD baud = 19200)
    {
        OpenPty(com);
        ConnectTo(com, baud);
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> out;
        for (const auto& b : window.boxes)
            out.push_back(b.text);
        return out;
    }

    // Fake time source; tests advance it by 6001 ms to make the last message 1 just over six
    // seconds old.
    platform::CFakeClock clock;
    // The far end of the serial line: tests write receiver bytes into it and read the frame's
    // commands from it.
    testsupport::CPseudoTerminal pty;
};

} // namespace

// ---------------------------------------------------------------------------------------------------

TEST_F(MainFrameTest, CreationShowsNotOpenAndSubscribesToTheFramesDecoders)
{
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Not Open");
    // Each of the 13 decoders tells the frame; others do not.
    for (CDataObjectRoot* d : std::initializer_list<CDataObjectRoot*>{
             &theDataObjectBinaryMsg1, &theDataObjectBinaryMsg99, &theDataObjectBinaryMsg89,
             &theDataObjectBinaryMsg96, &theDataObjectBinaryMsg95, &theDataObjectBinaryMsg94,
             &theDataObjectBinaryMsg93, &theDataObjectBinaryMsg76, &theDataObjectBinaryMsg65,
             &theDataObjectBinaryMsg66, &theDataObjectBinaryMsg35, &theDataObjectBinaryMsg36,
             &theDataObjectBinaryMsg34}) {
        d->Reset();
        // Take collects what has been posted since the previous take, so each Reset is checked on
        // its own single notification.
        const std::vector<MSG> posted = pump.Take();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].hwnd, frame->GetSafeHwnd());
        EXPECT_EQ(posted[0].message, WM_DATAOBJECT_UPDATE);
        EXPECT_EQ(posted[0].lParam, reinterpret_cast<LPARAM>(d));
    }
    // Message 2 is not one of the frame's subscriptions, so its reset must post nothing.
    theDataObjectBinaryMsg2.Reset();
    EXPECT_TRUE(pump.Take().empty());
}

TEST_F(MainFrameTest, SerialConnectCarriesBytesBothWaysAndDisconnectForgetsTheReceiver)
{
    ConnectSerial(2, 19200);
    EXPECT_TRUE(window.boxes.empty()) << (window.boxes.empty() ? "" : window.boxes[0].text);
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "COM2, 19200");
    EXPECT_TRUE(frame->IsOpen());
    EXPECT_TRUE(frame->OnUpdateDisconnect());
    EXPECT_EQ(frame->OnUpdateConnectionPane(), "No Communication");

    // Received bytes reach the decoders through the port's notification and the pump.
    pty.Write(streambuilder::Cat({Msg99(0), Msg1(1800, 4)}));
    // Bytes travel through the real pseudo-terminal and the port's notification, so the test waits
    // rather than checking at once.
    ASSERT_TRUE(WaitFor([] { return theDataObjectBinaryMsg1.StoredCount() >= 1; }));
    EXPECT_EQ(theDataObjectBinaryMsg99.StoredCount(), 1u);
    // Message 1 carries week 1800 and navigation mode 4, and the pane now shows the name for that
    // mode.
    EXPECT_EQ(frame->OnUpdateConnectionPane(), "3-D DIFF");
    EXPECT_EQ(frame->OnUpdateDatePane(), theDataObjectBinaryMsg1.GetDateTimeText());

    // Commands leave through the frame, directly and from the decoder manager.
    EXPECT_TRUE(frame->SendToReceiver("$JI\r", 4, TRUE));
    EXPECT_EQ(pty.Read(4), "$JI\r");
    // The manager's request goes out through the frame's port; the expected text is the command
    // for message 99 at this argument.
    theDataObjectMgr.SendOff(5, TRUE);
    EXPECT_EQ(pty.Read(11), "$JBIN,99,0\r");
    EXPECT_TRUE(window.boxes.empty());

    // Only "Yes" disconnects.
    for (int answer : {IDNO, IDCANCEL}) {
        window.boxAnswers = {answer};
        frame->OnDisconnect();
        EXPECT_TRUE(frame->IsOpen());
    }
    // Both message ages are raised so the reset back to 5 on a serial disconnect can be seen.
    theMsgAgeA = 100;
    theMsgAgeB = 100;
    window.Forget();
    window.boxAnswers = {IDYES};
    frame->OnDisconnect();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Disconnect Now?");
    EXPECT_EQ(window.boxes[0].type, MB_YESNOCANCEL);
    EXPECT_FALSE(frame->IsOpen());
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Not Open");
    EXPECT_EQ(theMsgAgeA, 5u) << "the receiver identity is reset";
    EXPECT_EQ(theMsgAgeB, 5u);
    EXPECT_FALSE(frame->SendToReceiver("$JI\r", 4, FALSE));

    // A second disconnect finds nothing open and changes nothing.
    window.Forget();
    window.boxAnswers = {IDYES};
    frame->OnDisconnect();
    EXPECT_TRUE(window.paneWrites.empty());
}

TEST_F(MainFrameTest, CancellingTheDialogLeavesConnectionAndDecodersAlone)
{
    ConnectSerial(2, 19200);
    pty.Write(Msg1(1800));
    ASSERT_TRUE(WaitFor([] { return theDataObjectBinaryMsg1.StoredCount() >= 1; }));
    window.Forget();

    // The fake dialog returns cancel, so the connection, panes and decoder contents must stay as
    // they were.
    frame->OnConnect(); // the fake dialog cancels
    EXPECT_EQ(window.dialogRuns, 1);
    EXPECT_TRUE(frame->IsOpen());
    EXPECT_TRUE(window.paneWrites.empty());
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(layout::msg1::Week(theDataObjectBinaryMsg1.Data()), 1800) << "no decoder reset";
    EXPECT_TRUE(frame->SendToReceiver("x", 1, FALSE));

    // An accepted dialog does reset the decoders and reopens.
    ConnectTo(2, 19200);
    EXPECT_EQ(layout::msg1::Week(theDataObjectBinaryMsg1.Data()), 0);
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "COM2, 19200");
    EXPECT_TRUE(frame->IsOpen());
}

TEST_F(MainFrameTest, ConnectingFromTheCommandLineSkipsTheDialogOnce)
{
    OpenPty(3);
    // Port and baud come from the globals the command line sets, and no dialog runs for this first
    // connect.
    thePortNumber = 3;
    theBaudRate = 57600;
    frame->ConnectFromCommandLine();
    EXPECT_EQ(window.dialogRuns, 0);
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "COM3, 57600");
    // A later connect goes through the dialog again; the fake cancels, so the command-line
    // connection survives.
    frame->OnConnect();
    EXPECT_EQ(window.dialogRuns, 1);
    EXPECT_TRUE(frame->IsOpen()) << "the cancelled dialog kept the connection";
}

TEST_F(MainFrameTest, APortThatDoesNotOpenIsReportedAndLeftClosed)
{
    // Each case prepares one way of failing, then expects the exclamation beep, one "Failure" box
    // with its text, and the frame left fully closed.
    struct SCase {
        const char* what;
        int port;
        DWORD baud;
        std::function<void()> prepare;
        std::string text;
    };
    // Descriptor of a playback block opened and locked by the test, standing for another holder;
    // it is closed after each case.
    int heldBlock = -1; // a block that someone else holds open
    const SCase cases[] = {
        {"no such serial device", 7, 19200,
         [this] {
             // Maps COM7 in the profile to a path inside the test directory that does not exist.
             ASSERT_TRUE(theProfile().WriteString("ComPorts", "COM7", dir + "/no-such-tty"));
         },
         "Couldn't Open COM7"},
        {"a line that refuses the baud rate", 2, 12345, [this] { OpenPty(2); },
         "Couldn't Open COM2"},
        {"a playback block of the wrong size", kMemoryPortNumber, 19200,
         [this, &heldBlock] {
             // A block of 100 bytes, not playback::kBlockSize, kept under a shared lock.
             heldBlock = shm_open(blockName.c_str(), O_RDWR | O_CREAT, 0600);
             ASSERT_GE(heldBlock, 0);
             ASSERT_EQ(ftruncate(heldBlock, 100), 0);
             ASSERT_EQ(flock(heldBlock, LOCK_SH), 0);
         },
         "Couldn't Open Memory"},
        {"a playback block another running program reads", kMemoryPortNumber, 19200,
         [this, &heldBlock] {
             heldBlock = shm_open(blockName.c_str(), O_RDWR | O_CREAT, 0600);
             ASSERT_GE(heldBlock, 0);
             // A correctly sized block whose consumer slot at kConsumerOffset holds the parent
             // process id, a live process other than this one. The expected box names that id.
             ASSERT_EQ(ftruncate(heldBlock, playback::kBlockSize), 0);
             ASSERT_EQ(flock(heldBlock, LOCK_SH), 0);
             const DWORD other = DWORD(getppid());
             ASSERT_EQ(pwrite(heldBlock, &other, 4, playback::kConsumerOffset), 4);
         },
         ("Couldn't Open Memory\nThe playback buffer is in use by process " + std::to_string(getppid()) + ".")},
        {"a USB device that does not open", kUsbPortNumber, 19200,
         [this] {
             // One listed USB device, with the fake port reporting that it did not open.
             thePortList = {SSerInfo{"/dev/null", "USB1", "Receiver USB", TRUE, ""}};
             thePortIndex = 0;
             frame->usbOpens = FALSE;
         },
         "Couldn't Open Receiver USB"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh, created frame, no pseudo-terminal and no leftover block, so no
        // earlier case's state leaks in.
        frame = std::make_unique<CSpyFrame>(window, blockName);
        frame->OnCreate();
        pty.Close();
        shm_unlink(blockName.c_str());
        // An ASSERT inside prepare ends only the lambda, not the loop.
        c.prepare();
        window.Forget();

        ConnectTo(c.port, c.baud);
        EXPECT_EQ(window.beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, c.text);
        EXPECT_EQ(window.boxes[0].caption, "Failure");
        EXPECT_EQ(window.boxes[0].type, MB_ICONEXCLAMATION);
        EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Not Open");
        EXPECT_FALSE(frame->IsOpen());
        EXPECT_FALSE(frame->SendToReceiver("x", 1, FALSE)) << "the half-opened port was shut";
        // The port that failed to open was also destroyed, not only closed.
        EXPECT_EQ(frame->liveUsbPorts, 0);
        EXPECT_EQ(frame->OnUpdateConnectionPane(), "Not Connected");
        // Closing the descriptor drops the shared lock before the next case.
        if (heldBlock >= 0)
            close(heldBlock);
        heldBlock = -1;
    }
}

TEST_F(MainFrameTest, SendingWithoutAPortShowsTheBoxOnlyWhenAsked)
{
    struct SCase {
        const char* what;
        std::function<void(CMainFrame&)> send;
        bool box;
    };
    // The cases show which senders ask for the box: a view passing TRUE and the manager's SendOn
    // with its last argument TRUE do; a quiet send and EnsureMessage with FALSE do not.
    const SCase cases[] = {
        {"a view asks for the box", [](CMainFrame& f) { EXPECT_FALSE(f.SendToReceiver("$JI\r", 4, TRUE)); }, true},
        {"a quiet send", [](CMainFrame& f) { EXPECT_FALSE(f.SendToReceiver("$JI\r", 4, FALSE)); }, false},
        {"the user's order to the decoder manager", [](CMainFrame&) { theDataObjectMgr.SendOn(3, TRUE, TRUE); },
         true},
        {"an automatic request", [](CMainFrame&) { theDataObjectMgr.EnsureMessage(4, TRUE, FALSE); }, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        window.Forget();
        c.send(*frame);
        if (c.box) {
            ASSERT_EQ(window.boxes.size(), 1u);
            EXPECT_EQ(window.boxes[0].text, kNoPortText);
            EXPECT_EQ(window.boxes[0].type, MB_ICONHAND);
        } else {
            EXPECT_TRUE(window.boxes.empty());
        }
    }
}

TEST_F(MainFrameTest, PlaybackTakesEveryWaitingByteInOneNotification)
{
    CPlaybackProducer producer(blockName);
    std::string error;
    ASSERT_TRUE(producer.Open(error)) << error;
    ConnectTo(kMemoryPortNumber, 19200);
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Memory, 19200");
    EXPECT_TRUE(frame->IsOpen());
    // The memory port is receive-only, so a send fails, and quietly here.
    EXPECT_FALSE(frame->SendToReceiver("x", 1, FALSE)) << "playback cannot send";

    // Noise, then whole message-99 frames that end exactly at the burst's end.
    const size_t frameSize = Msg99(0).size();
    streambuilder::CRandom rng(7);
    std::uint64_t frames = 0;
    for (size_t burst : {size_t(1024), size_t(2500), size_t(100), size_t(4096)}) {
        SCOPED_TRACE(burst);
        // As many whole frames as fit, preceded by noise filling the rest. For burst 1024 and
        // frame size f, the noise is 1024 mod f bytes and the frames end exactly at byte 1024.
        const size_t count = burst / frameSize;
        Bytes bytes = streambuilder::Noise(rng, burst - count * frameSize);
        for (size_t i = 0; i < count; ++i)
            streambuilder::Append(bytes, Msg99(WORD(i)));
        ASSERT_EQ(bytes.size(), burst);
        ASSERT_EQ(producer.Write(bytes.data(), bytes.size(), false), burst);
        // One notification must drain every waiting byte, so the stored count grows by the whole
        // burst's frames and nothing is left waiting.
        EXPECT_EQ(frame->OnPlaybackData(0, 0), 1);
        frames += count;
        EXPECT_EQ(theDataObjectBinaryMsg99.StoredCount(), frames);
        EXPECT_EQ(producer.Waiting(), 0u);
    }

    // The producer's wake-ups reach the frame through the pump as well.
    ASSERT_EQ(producer.Write(Msg99(1).data(), frameSize, false), frameSize);
    ASSERT_TRUE(WaitFor([&] { return theDataObjectBinaryMsg99.StoredCount() > frames; }));

    // Disconnecting the playback input keeps the receiver identity.
    theMsgAgeA = 100;
    window.boxAnswers = {IDYES};
    frame->OnDisconnect();
    EXPECT_FALSE(frame->IsOpen());
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Not Open");
    EXPECT_EQ(theMsgAgeA, 100u);
}

namespace {

// Runs `nested` once, the first time the UI thread posts `message`, as if a nested message loop had
// dispatched at that moment; what any other thread posts is dropped. Enqueue runs with the registry's
// lock held and may not call back, so `nested` runs on a helper thread while the posting one waits for
// it: the frame is still touched by one thread at a time, and a post that `nested` makes takes the
// lock beside the posting thread's shared hold instead of re-entering it.
class CNestedDispatchPump : public CMessagePump {
public:
    // Installs itself as the message pump and remembers the previous one; the destructor puts that
    // one back, so the hook covers exactly its scope.
    CNestedDispatchPump(UINT message, std::function<void()> nested)
        : m_message(message), m_nested(std::move(nested)), m_previous(platform::SetMessagePump(this))
    {
    }
    ~CNestedDispatchPump() override { platform::SetMessagePump(m_previous); }
    CNestedDispatchPump(const CNestedDispatchPump&) = delete;
    CNestedDispatchPump& operator=(const CNestedDispatchPump&) = delete;
    // Posts from other threads, repeat posts and other messages are all dropped. join keeps the
    // posting thread blocked until nested has finished.
    void Enqueue(const MSG& msg) override
    {
        if (std::this_thread::get_id() != m_owner || m_ran || msg.message != m_message)
            return;
        m_ran = true;
        std::thread(m_nested).join();
    }
    bool Ran() const { return m_ran; }

private:
    // Fixed at construction, so only posts made on the test's thread can trigger the nested run.
    const std::thread::id m_owner = std::this_thread::get_id();
    const UINT m_message;
    std::function<void()> m_nested;
    bool m_ran = false; // the owner's thread only
    CMessagePump* m_previous;
};

} // namespace

TEST_F(MainFrameTest, ANotificationDroppedWhileTheLoopRunsIsNotLost)
{
    CPlaybackProducer producer(blockName);
    std::string error;
    ASSERT_TRUE(producer.Open(error)) << error;
    ConnectTo(kMemoryPortNumber, 19200);
    ASSERT_TRUE(frame->IsOpen());
    // Clears the notifications posted while connecting, so the first post the hook sees comes from
    // decoding the first frame.
    pump.DrainAll();

    // While the decoders take the first frame (after the loop's last, short read), more bytes come
    // and their notification is dispatched in a nested loop.
    const Bytes second = Msg99(2);
    bool nested = false;
    {
        // Inside the outer OnPlaybackData, the hook adds the second frame and calls the handler
        // again, as a nested loop would.
        CNestedDispatchPump hook(WM_DATAOBJECT_UPDATE, [&] {
            producer.WriteSome(second.data(), second.size());
            frame->OnPlaybackData(0, 0);
        });
        const Bytes first = Msg99(1);
        ASSERT_EQ(producer.Write(first.data(), first.size(), false), first.size());
        frame->OnPlaybackData(0, 0);
        nested = hook.Ran();
    }
    ASSERT_TRUE(nested);
    // Both frames must be decoded and nothing left in the block, whichever call took the late
    // bytes.
    EXPECT_EQ(theDataObjectBinaryMsg99.StoredCount(), 2u) << "the running loop took the late bytes too";
    EXPECT_EQ(producer.Waiting(), 0u);
}

TEST_F(MainFrameTest, UsbConnectionReadsWhatThePortTookAndSends)
{
    // A single listed USB device, chosen as the current port.
    thePortList = {SSerInfo{"/dev/bus/usb/001/004", "USB1", "Receiver USB", TRUE, ""}};
    thePortIndex = 0;
    ConnectTo(kUsbPortNumber, 19200);
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Receiver USB");
    ASSERT_TRUE(frame->IsOpen());
    ASSERT_NE(frame->usb, nullptr);

    EXPECT_TRUE(frame->SendToReceiver("$JI\r", 4, TRUE));
    EXPECT_EQ(frame->usb->written, "$JI\r");
    EXPECT_TRUE(window.boxes.empty());

    // The port took fewer bytes than posted: those bytes still count.
    frame->usb->queued = Msg1(1800);
    EXPECT_EQ(frame->OnUsbData(256, 0), 1);
    EXPECT_EQ(theDataObjectBinaryMsg1.StoredCount(), 1u);
    // A failed port passes nothing on.
    frame->usb->queued = Msg1(1801);
    // A negative status means the read yields nothing: the stored count stays at 1, and sends fail
    // while it lasts.
    frame->usb->status = -5;
    frame->OnUsbData(64, 0);
    EXPECT_EQ(theDataObjectBinaryMsg1.StoredCount(), 1u);
    EXPECT_FALSE(frame->SendToReceiver("$JI\r", 4, FALSE));
    frame->usb->status = 0;
    // Hostile counts are cut to the buffer, which holds a whole 1024-byte posting.
    frame->usb->queued.assign(5000, 'A');
    frame->OnUsbData(WPARAM(1) << 20, 0);
    EXPECT_EQ(frame->usb->queued.size(), 5000u - CMainFrame::kChunkSize);

    window.Forget();
    // An overflow report shows a box but keeps the port open.
    frame->OnUsbOverflow(0, 0);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "USB Buffer Overflow");
    EXPECT_EQ(window.boxes[0].caption, "USB Overflow");
    EXPECT_EQ(window.boxes[0].type, MB_ICONHAND);
    EXPECT_TRUE(frame->IsOpen());

    // The command disconnects USB without forgetting the receiver.
    theMsgAgeA = 100;
    window.boxAnswers = {IDYES};
    frame->OnDisconnect();
    EXPECT_FALSE(frame->IsOpen());
    EXPECT_EQ(frame->liveUsbPorts, 0);
    EXPECT_EQ(theMsgAgeA, 100u);

    // The device going away.
    ConnectTo(kUsbPortNumber, 19200);
    ASSERT_TRUE(frame->IsOpen());
    window.Forget();
    // Device removal closes the port, destroys the fake and shows its own box. A later data
    // notification is still answered with 1 and does nothing.
    EXPECT_EQ(frame->OnUsbDisconnected(0, 0), 1);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "USB Disconnected From PC");
    EXPECT_EQ(window.boxes[0].caption, "USB Disconnect");
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Not Open");
    EXPECT_FALSE(frame->IsOpen());
    EXPECT_EQ(frame->liveUsbPorts, 0);
    EXPECT_EQ(frame->OnUsbData(64, 0), 1) << "a late notification finds no port";
}

TEST_F(MainFrameTest, ConnectingClosesWhatWasOpen)
{
    ConnectSerial(2, 19200);
    ASSERT_TRUE(frame->IsOpen());
    CPlaybackProducer producer(blockName);
    std::string error;
    ASSERT_TRUE(producer.Open(error)) << error;
    // Connecting to playback first closes the serial port, so sends fail and the connection pane
    // no longer reports serial traffic.
    ConnectTo(kMemoryPortNumber, 115200);
    EXPECT_TRUE(frame->IsOpen());
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Memory, 115200");
    EXPECT_FALSE(frame->SendToReceiver("x", 1, FALSE)) << "the serial port is closed";
    EXPECT_EQ(frame->OnUpdateConnectionPane(), "Not Connected");
    // IsOpen looks at the connection of the currently chosen port kind, so changing thePortNumber
    // back to serial reads as closed.
    thePortNumber = 2;
    EXPECT_FALSE(frame->IsOpen()) << "the open state follows the chosen kind";
}

TEST_F(MainFrameTest, ALostSerialDeviceClosesThePort)
{
    ConnectSerial(2, 19200);
    theMsgAgeA = 100;
    // Closing the master side makes the serial device vanish; the frame notices by itself, closes,
    // and resets the receiver's message age.
    pty.CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return !frame->IsOpen(); }));
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Not Open");
    EXPECT_EQ(theMsgAgeA, 5u);
    EXPECT_EQ(frame->OnUpdateConnectionPane(), "Not Connected");
}

TEST_F(MainFrameTest, ConnectionPaneFollowsWhatArrives)
{
    struct SCase {
        const char* what;
        Bytes feed;
        DWORD laterMs;
        const char* pane;
    };
    // In each case the decoders start from reset, get fed, and then the clock moves; the pane must
    // match. A week of 0 yields only "Connected", a week gives the mode name, and a message 1 over
    // six seconds old counts as gone.
    const SCase cases[] = {
        {"nothing arrives, no serial port", {}, 0, "Not Connected"},
        {"message 99 without a week", Msg99(0), 0, "Connected"},
        {"message 1 and 99 without a week", streambuilder::Cat({Msg1(0), Msg99(0)}), 0, "Connected"},
        {"message 99 with a week", Msg99(1800, 3), 0, "FIX_3D"},
        {"message 1 with a week", streambuilder::Cat({Msg99(1800, 3), Msg1(1800, 1)}), 0, "2-D no diff"},
        {"message 1 stopped six seconds ago", Msg1(1800), 6001, "Not Connected"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetDecodersToStart();
        Feed(c.feed);
        clock.Advance(c.laterMs);
        EXPECT_EQ(frame->OnUpdateConnectionPane(), c.pane);
    }
}

TEST_F(MainFrameTest, DatePaneShowsMessage1WhileItArrivesWithAWeekElseMessage99)
{
    // Message 1 without a week does not count, so the date comes from message 99.
    Feed(streambuilder::Cat({Msg99(1800), Msg1(0)}));
    EXPECT_EQ(frame->OnUpdateDatePane(), theDataObjectBinaryMsg99.GetDateTimeText());
    // A message 1 with week 1801 takes over the date pane.
    Feed(CPayload(1).U16(2, 1801).F64(4, 1000.0).Frame());
    EXPECT_EQ(frame->OnUpdateDatePane(), theDataObjectBinaryMsg1.GetDateTimeText());
    EXPECT_NE(UtcDateText(), theDataObjectBinaryMsg99.GetDateTimeText());
    // Once message 1 is over six seconds old, UtcDateText falls back to message 99's date.
    clock.Advance(6001);
    EXPECT_EQ(UtcDateText(), theDataObjectBinaryMsg99.GetDateTimeText());
}

TEST_F(MainFrameTest, TextLogLinesComeFromMessage99OnlyWhileMessage1IsSilent)
{
    // No text log: no lines.
    Feed(streambuilder::Cat({Msg99(1800), Msg1(1800)}));
    pump.DrainAll();
    EXPECT_EQ(frame->logEpochs, 0);

    ResetDecodersToStart();
    // A fresh frame, so the pending flag is set on a frame with no earlier log history.
    frame = std::make_unique<CSpyFrame>(window, blockName);
    frame->OnCreate();
    frame->SetTextLogWaiting();
    Feed(Msg99(1800));
    pump.DrainAll();
    EXPECT_EQ(frame->logEpochs, 1) << "message 1 is not arriving";
    Feed(Msg1(1800));
    pump.DrainAll();
    EXPECT_EQ(frame->logEpochs, 2);
    Feed(Msg99(1800));
    pump.DrainAll();
    // While message 1 keeps arriving, only its frames write epochs; a message 99 frame writes
    // nothing.
    EXPECT_EQ(frame->logEpochs, 2) << "message 1 arrives, so it alone writes";
    Feed(Msg1(1800));
    pump.DrainAll();
    EXPECT_EQ(frame->logEpochs, 3);
    clock.Advance(6001);
    Feed(Msg99(1800));
    pump.DrainAll();
    // With message 1 silent for over six seconds, message 99 writes again.
    EXPECT_EQ(frame->logEpochs, 4) << "message 1 stopped";
}

// Message 1 feeds the error store and, with a text log, writes an epoch; message 99 writes one while
// message 1 is silent. Each arrived frame counts once; a reset's zeroed buffer never.
TEST_F(MainFrameTest, TheErrorStoreAndTheTextLogTakeEachArrivedFrameOnceAndNoResets)
{
    frame->SetTextLogWaiting();
    Feed(Msg1(1800));
    pump.DrainAll();
    EXPECT_EQ(frame->navDataFed, 1);
    EXPECT_EQ(frame->logEpochs, 1);

    // A reset posts notifications for zeroed buffers, which must neither feed the store nor write
    // an epoch.
    theDataObjectMgr.ResetAll();
    pump.DrainAll();
    EXPECT_EQ(frame->navDataFed, 1) << "the zeroed buffer of a reset";
    EXPECT_EQ(frame->logEpochs, 1);

    // A frame, then a reset before the frame's notification is handled: both find zeros.
    Feed(Msg1(1801));
    // The frame's notification is still queued when the reset zeroes the buffer, so handling it
    // finds zeros and counts nothing.
    theDataObjectBinaryMsg1.Reset();
    pump.DrainAll();
    EXPECT_EQ(frame->navDataFed, 1);
    EXPECT_EQ(frame->logEpochs, 1);

    // A reset, then a frame before the reset's notification is handled: the frame once.
    theDataObjectBinaryMsg1.Reset();
    Feed(Msg1(1802));
    pump.DrainAll();
    EXPECT_EQ(frame->navDataFed, 2);
    EXPECT_EQ(frame->logEpochs, 2);

    Feed(streambuilder::Cat({Msg1(1803), Msg99(1803)}));
    pump.DrainAll();
    EXPECT_EQ(frame->navDataFed, 3) << "message 99 does not feed the store";
    EXPECT_EQ(frame->logEpochs, 3);

    // Message 1 silent: message 99's frames write, its reset does not.
    clock.Advance(6001);
    theDataObjectMgr.ResetAll();
    pump.DrainAll();
    EXPECT_EQ(frame->logEpochs, 3);
    Feed(Msg99(1804));
    pump.DrainAll();
    EXPECT_EQ(frame->logEpochs, 4);
    EXPECT_EQ(frame->navDataFed, 3);
}

TEST_F(MainFrameTest, TimerTitleAndShutDown)
{
    struct SCase {
        int port;
        bool service;
        const char* suffix;
        bool box;
    };
    // Port 2 and port 0 show that the title suffix names the port only when it is nonzero. The
    // third case removes the timer service, so the timer cannot be created.
    for (const SCase& c : {SCase{2, true, "(2)", false}, SCase{0, true, "", false}, SCase{5, false, "(5)", true}}) {
        SCOPED_TRACE(c.port);
        frame = std::make_unique<CSpyFrame>(window, blockName);
        frame->OnCreate();
        window.Forget();
        window.titleSuffix.clear();
        std::unique_ptr<platform::CTestTimers> timers;
        CTimerService* previous = nullptr;
        if (c.service)
            timers = std::make_unique<platform::CTestTimers>();
        else
            previous = platform::SetTimerService(nullptr);

        frame->StartTimer(c.port);
        EXPECT_EQ(window.titleSuffix, c.suffix);
        const HWND hwnd = frame->GetSafeHwnd();
        if (c.box) {
            ASSERT_EQ(window.boxes.size(), 1u);
            EXPECT_EQ(window.boxes[0].text, "Failed To Create Timer");
            EXPECT_EQ(window.boxes[0].type, MB_ICONHAND);
            EXPECT_EQ(frame->GetTimerId(), 0u);
            platform::SetTimerService(previous);
        } else {
            EXPECT_TRUE(window.boxes.empty());
            EXPECT_TRUE(timers->IsRunning(hwnd, CMainFrame::kTimerId));
            EXPECT_EQ(timers->Interval(hwnd, CMainFrame::kTimerId), 1000u);
            // Fire reports that the frame consumed the tick, and the interval is one second.
            EXPECT_TRUE(timers->Fire(hwnd, CMainFrame::kTimerId)) << "the frame takes its WM_TIMER";
        }

        // Close then destroy must stop the timer, drop the window handle and kill the window.
        frame->OnClose();
        frame->OnDestroy();
        if (timers) {
            EXPECT_FALSE(timers->IsRunning(hwnd, CMainFrame::kTimerId));
        }
        EXPECT_EQ(frame->GetSafeHwnd(), 0u);
        EXPECT_FALSE(platform::IsWindowAlive(hwnd));
        // No listeners and no sender left behind.
        window.Forget();
        // After destruction, a decoder reset posts nothing and a send that asks for a box shows
        // none, so listeners and sender were unregistered.
        theDataObjectBinaryMsg1.Reset();
        EXPECT_TRUE(pump.Take().empty());
        theDataObjectMgr.SendOn(3, TRUE, TRUE);
        EXPECT_TRUE(window.boxes.empty());
        frame.reset();
    }
}

TEST_F(MainFrameTest, DestroyingTheFrameClosesItsPort)
{
    ConnectSerial(2, 19200);
    ASSERT_TRUE(frame->IsOpen());
    // Destroying the frame must release the serial line.
    frame.reset();
    // The line is free again: a new frame opens it.
    frame = std::make_unique<CSpyFrame>(window, blockName);
    frame->OnCreate();
    ConnectTo(2, 19200);
    EXPECT_TRUE(frame->IsOpen());
    // No beep means the second frame opened the same line without failing.
    EXPECT_TRUE(window.beeps.empty());
}

TEST_F(MainFrameTest, SecondStatusBarAndIcon)
{
    frame->SetStatus2Text(0, "Message Sent");
    // Null text is stored as an empty pane, while indices 3 and -1 are ignored.
    frame->SetStatus2Text(2, nullptr);
    frame->SetStatus2Text(3, "outside");
    frame->SetStatus2Text(-1, "outside");
    EXPECT_EQ(window.status2, (std::map<int, std::string>{{0, "Message Sent"}, {2, ""}}));
    frame->SetFrameIcon(TRUE);
    frame->SetFrameIcon(FALSE);
    EXPECT_EQ(window.icons, (std::vector<BOOL>{TRUE, FALSE}));
}

#ifdef PELMORA_RECEIVER_SIM
#include "../support/ReceiverSimProcess.h"

namespace {

// The simulated receiver on its own pseudo-terminal, entered in the profile as COM `com`.
class CReceiverSim : public CReceiverSimProcess {
public:
    // Starts the simulator program given by the build macro, pointing it at the test profile and
    // the COM number it should take.
    CReceiverSim(const std::string& profile, int com) : CReceiverSimProcess(PELMORA_RECEIVER_SIM, profile, com) {}
};

} // namespace

TEST_F(MainFrameTest, TheSimulatedReceiverAnswersTheFramesCommands)
{
    CReceiverSim sim(theProfile().Path(), 9);
    ASSERT_TRUE(sim.Started());
    ConnectTo(9, 115200);
    ASSERT_TRUE(frame->IsOpen()) << (window.boxes.empty() ? "" : window.boxes[0].text);
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "COM9, 115200");

    // Switched on through the decoder manager, message 1 arrives and names the connection.
    theDataObjectMgr.SendOn(3, TRUE, TRUE);
    // Two stored frames show the stream is running, not just a single reply.
    ASSERT_TRUE(WaitFor([] { return theDataObjectBinaryMsg1.StoredCount() >= 2; }));
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(frame->OnUpdateConnectionPane(), theDataObjectBinaryMsg1.GetNavModeText());
    EXPECT_EQ(frame->OnUpdateDatePane(), theDataObjectBinaryMsg1.GetDateTimeText());
    // The date must be a real one, not the invalid-date placeholder.
    EXPECT_NE(frame->OnUpdateDatePane(), kInvalidDateText);
    EXPECT_GE(frame->navDataFed, 2);
}
#endif
