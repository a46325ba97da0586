/*
 * Tests the serial port CCommDev2 against a pseudo-terminal whose slave stands as COM7, with a
 * temporary profile, a test message pump and the debug output caught under a lock. CFrame plays
 * the main frame: on each WM_COMMNOTIFY it reads the port dry in 1024-byte chunks and it counts
 * WM_COMM_DEVICE_LOST. Tests cover a long stream arriving whole, bytes passed through unchanged
 * both ways, writes reaching the line before a close, write time-outs, hang-up reports, baud
 * rates, polled mode, the rules for opening and closing, and the error texts. TearDown shuts the
 * port before closing the terminal.
 */
#include "ports/CommDev2.h"

#include "platform/DebugOutput.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/TestPump.h"
#include "ports/SerialSpeed.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCom = 7;

// A fixed shift-xor sequence gives the same bytes on each run without the short cycle of a
// counter, so a lost or repeated block shows up as a mismatch.
std::vector<BYTE> Pattern(size_t n)
{
    std::vector<BYTE> v(n);
    std::uint32_t x = 2463534242u;
    for (BYTE& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<BYTE>(x);
    }
    return v;
}

// Does what the main frame does with the port's messages.
class CFrame : public CMessageTarget {
public:
    // Registering gives the frame the handle the port posts to; the destructor unregisters it so
    // nothing is delivered to a frame that is gone.
    explicit CFrame(CCommDev2& port, bool reads = true) : m_port(port), m_reads(reads)
    {
        m_hwnd = platform::RegisterWindow(this);
    }
    ~CFrame() override { platform::UnregisterWindow(m_hwnd); }
    HWND Handle() const { return m_hwnd; }

    LRESULT OnWindowMessage(UINT message, WPARAM, LPARAM) override
    {
        // Losses are counted before the filter below, which lets only WM_COMMNOTIFY through to the
        // reading.
        if (message == WM_COMM_DEVICE_LOST)
            ++lost;
        if (message != WM_COMMNOTIFY)
            return 0;
        ++notifications;
        if (!m_reads)
            return 0;
        char chunk[1024];
        int n;
        // A full chunk may mean more is waiting, so reading goes on until a read comes back short.
        do {
            n = m_port.Read(chunk, sizeof chunk);
            bytes.insert(bytes.end(), chunk, chunk + n);
        } while (n == static_cast<int>(sizeof chunk));
        // The writer thread paces itself on this atomic count, since it may not touch the vector
        // from its own thread.
        received.store(bytes.size());
        return 0;
    }

    std::vector<BYTE> bytes;
    std::atomic<size_t> received{0};
    int notifications = 0;
    int lost = 0;

private:
    CCommDev2& m_port;
    // When false, notifications are counted but nothing is read.
    bool m_reads;
    HWND m_hwnd = 0;
};

class CommDev2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(profile.Make("pelmora-serial"));
        // The lock, which Debug also takes, keeps text added from another thread from racing with
        // a read of it.
        platform::SetDebugOutputSink([this](std::string_view text) {
            std::lock_guard guard(debugLock);
            debug += text;
        });
        OpenPair();
    }
    void TearDown() override
    {
        // The port is shut before the terminal closes, and the sink that captures this fixture is
        // cleared before the fixture goes.
        port.Shutdown();
        pty.Close();
        platform::SetDebugOutputSink(nullptr);
        profile.Restore();
    }

    // A fresh pseudo-terminal whose slave is COM7.
    void OpenPair() { ASSERT_TRUE(pty.Open(kCom)); }

    // PumpUntil runs the test pump while it waits, so the frame's messages are handled on this
    // thread.
    bool WaitFor(const std::function<bool()>& done, int seconds = 60)
    {
        return testsupport::PumpUntil(pump, done, std::chrono::seconds(seconds));
    }

    // What the port wrote, as the master sees it.
    std::vector<BYTE> ReadMaster(size_t n)
    {
        const std::string got = pty.Read(n);
        return {got.begin(), got.end()};
    }
    void WriteMaster(const std::vector<BYTE>& data) { pty.Write(data); }

    std::string Debug()
    {
        std::lock_guard guard(debugLock);
        return debug;
    }

    // The rate is set in m_dcb after Open and comes into force only with ApplyDCB, which also
    // applies the handshake setting.
    BOOL OpenAt(CFrame& frame, DWORD baud)
    {
        if (!port.Open(kCom, frame.Handle(), 128, WM_COMMNOTIFY))
            return FALSE;
        port.m_dcb.BaudRate = baud;
        port.SetHandshake(FALSE);
        return port.ApplyDCB();
    }

    testsupport::CTempProfile profile;
    platform::CTestPump pump;
    testsupport::CPseudoTerminal pty;
    CCommDev2 port;
    std::mutex debugLock;
    std::string debug;
};

} // namespace

TEST_F(CommDev2Test, StreamArrivesWholeAndInOrder)
{
    CFrame frame(port);
    ASSERT_TRUE(OpenAt(frame, 115200));

    // Four MiB of pattern, far more than one ring holds, so the ring must be emptied many times
    // over.
    const std::vector<BYTE> data = Pattern(4 << 20);
    // The master writes as fast as the line takes it, but never runs more than half a ring ahead of
    // the frame: a pseudo-terminal has no line speed, and a full ring drops by design.
    constexpr size_t kWindow = CCommDev2::kRingSize / 2;
    // Lets the writer end if the wait gives up before all the data is through.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < data.size() && !stop.load()) {
            // ahead is what was sent but not yet read by the frame; once it reaches half a ring
            // the writer waits for the frame to catch up.
            const size_t ahead = sent - frame.received.load();
            if (ahead >= kWindow) {
                testsupport::WaitUntil([&] { return sent - frame.received.load() < kWindow || stop.load(); });
                continue;
            }
            pollfd p{pty.master, POLLOUT, 0};
            // A 100 ms poll keeps the loop coming back to check stop while the master cannot take
            // more.
            if (poll(&p, 1, 100) <= 0)
                continue;
            // A write takes no more than 4096 bytes, what is left of the data and the room left in
            // the window; with ahead at kWindow - 100 it sends at most 100 bytes.
            const size_t n = std::min({size_t(4096), data.size() - sent, kWindow - ahead});
            const ssize_t w = write(pty.master, data.data() + sent, n);
            if (w > 0)
                sent += static_cast<size_t>(w);
        }
    });
    const bool whole = WaitFor([&] { return frame.bytes.size() >= data.size(); }, 300);
    stop.store(true);
    writer.join();

    ASSERT_TRUE(whole) << frame.bytes.size() << " of " << data.size() << " bytes arrived";
    // The size check comes first, as mismatch reads as far into frame.bytes as data goes.
    ASSERT_EQ(frame.bytes.size(), data.size());
    const auto mismatch = std::mismatch(data.begin(), data.end(), frame.bytes.begin());
    EXPECT_TRUE(mismatch.first == data.end())
        << "first difference at byte " << (mismatch.first - data.begin());
    EXPECT_GT(frame.notifications, 0);
    EXPECT_EQ(frame.lost, 0);
    EXPECT_EQ(Debug(), "");
}

TEST_F(CommDev2Test, WritesComeOutOnTheMaster)
{
    CFrame frame(port);
    ASSERT_TRUE(OpenAt(frame, 19200));

    // A short command goes out as four bytes.
    EXPECT_TRUE(port.Write("$JI\r", 4));
    const std::vector<BYTE> command = ReadMaster(4);
    EXPECT_EQ(std::string(command.begin(), command.end()), "$JI\r");

    // Bytes a terminal would translate (CR, LF, XON/XOFF, DEL) pass through untouched.
    std::vector<BYTE> all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<size_t>(i)] = static_cast<BYTE>(i);
    EXPECT_TRUE(port.Write(all.data(), 256));
    EXPECT_EQ(ReadMaster(256), all);

    // A zero-length write succeeds even with no buffer, while a negative length, or a null buffer
    // with a length, is refused.
    EXPECT_TRUE(port.Write(nullptr, 0));
    EXPECT_FALSE(port.Write("x", -1));
    EXPECT_FALSE(port.Write(nullptr, 1));

    // And the same bytes come in untouched.
    WriteMaster(all);
    ASSERT_TRUE(WaitFor([&] { return frame.bytes.size() >= 256; }));
    EXPECT_EQ(frame.bytes, all);
    EXPECT_EQ(Debug(), "");
}

// A command written just before the port closes (a view's off-command on quit) still reaches the
// receiver: closing must not throw away what the line has not delivered.
TEST_F(CommDev2Test, WhatWasWrittenBeforeClosingStillArrives)
{
    CFrame frame(port);
    // The loss depends on when the terminal layer hands the bytes on, so try it many times.
    for (int i = 0; i < 200; ++i) {
        // Each round reopens the port on the same terminal and writes right before the close.
        ASSERT_TRUE(OpenAt(frame, 19200));
        EXPECT_TRUE(port.Write("$JBIN,98,0\r", 11));
        EXPECT_TRUE(port.ClosePort());
        // The bytes are read from the master only after the close, so they must have been handed
        // to the line before the port let go.
        const std::vector<BYTE> got = ReadMaster(11);
        ASSERT_EQ(std::string(got.begin(), got.end()), "$JBIN,98,0\r") << "try " << i;
    }
}

TEST_F(CommDev2Test, WriteGivesUpWhenTheLineDoesNotTakeTheBytes)
{
    CFrame frame(port);
    ASSERT_TRUE(OpenAt(frame, 19200));
    // Nobody reads the master, so its queue fills and the rest waits out the time-out.
    const std::vector<BYTE> big = Pattern(1 << 20);
    // Write gives up and returns false once the line stops taking bytes, without reporting the
    // device lost.
    EXPECT_FALSE(port.Write(big.data(), static_cast<int>(big.size())));
    // Any message the failed write had posted would be delivered here and counted.
    pump.DrainAll();
    EXPECT_EQ(frame.lost, 0) << "a slow line is not a lost device";
    EXPECT_EQ(Debug(), "");
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(CommDev2Test, ClosingTheMasterReportsTheDeviceLostOncePerOpen)
{
    CFrame frame(port);
    ASSERT_TRUE(OpenAt(frame, 19200));
    pty.CloseMaster();
    // The hang-up is found by the port's reader without any write, and shows as one loss.
    ASSERT_TRUE(WaitFor([&] { return frame.lost >= 1; })) << "the reader saw the hang-up";

    // Writes now fail as the device is gone, and report it in the tagged texts, but post no more.
    EXPECT_FALSE(port.Write("$JI\r", 4));
    EXPECT_FALSE(port.Write("$JI\r", 4));
    pump.DrainAll();
    EXPECT_EQ(frame.lost, 1);
    const std::string text = Debug();
    // The write error text carries the CE_MODE flag name.
    EXPECT_NE(text.find("Other Write Error \n<F-CE- CE_MODE> (8000)\n"), std::string::npos) << text;
    EXPECT_TRUE(port.IsOpen()) << "the owner closes the port";
    char buf[16];
    // With the device gone, Read gives 0 bytes while the port still counts as open.
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);

    // The frame shuts the port, its reader with it: nothing more was posted for this open. A new
    // open reports a new loss, found this time by a write.
    port.Shutdown();
    // Shutting the port posts nothing further, so the count stays at one for that open.
    pump.DrainAll();
    EXPECT_EQ(frame.lost, 1);
    // A new terminal pair replaces the one whose master was closed.
    OpenPair();
    ASSERT_TRUE(OpenAt(frame, 19200));
    pty.CloseMaster();
    ASSERT_TRUE(WaitFor([&] { return frame.lost >= 2; }));
    EXPECT_FALSE(port.Write("x", 1));
    pump.DrainAll();
    // Losses are reported once per open, so the failed write after the second hang-up posts no
    // third.
    EXPECT_EQ(frame.lost, 2);
}

TEST_F(CommDev2Test, EveryListedRateIsSetAndOthersAreRefused)
{
    CFrame frame(port);
    ASSERT_TRUE(port.Open(kCom, frame.Handle(), 128, WM_COMMNOTIFY));
    // Open alone leaves the line at 9600.
    EXPECT_EQ(serial::GetBaudRate(pty.slave), 9600u) << "opened at the default rate";
    for (DWORD rate : serial::ListedBaudRates()) {
        SCOPED_TRACE(rate);
        port.m_dcb.BaudRate = rate;
        EXPECT_TRUE(port.ApplyDCB());
        EXPECT_EQ(serial::GetBaudRate(pty.slave), rate);
    }
    for (DWORD rate : {0u, 12345u, 115201u, 4294967295u}) {
        SCOPED_TRACE(rate);
        port.m_dcb.BaudRate = rate;
        EXPECT_FALSE(port.ApplyDCB());
        const std::string text = "Baud rate " + std::to_string(rate) + " is not supported\n";
        EXPECT_NE(Debug().find(text), std::string::npos);
        // A refused rate leaves the line at the last rate set, 230400, the one the loop over the
        // list finished on.
        EXPECT_EQ(serial::GetBaudRate(pty.slave), 230400u) << "the line keeps its rate";
    }
    EXPECT_TRUE(port.IsOpen());
}

TEST_F(CommDev2Test, ANonStandardRateOpensAndReads)
{
    CFrame frame(port);
    // A rate of 14400 can be opened, read and written at.
    ASSERT_TRUE(OpenAt(frame, 14400));
    EXPECT_EQ(serial::GetBaudRate(pty.slave), 14400u);
    const std::vector<BYTE> data = Pattern(3000);
    WriteMaster(data);
    ASSERT_TRUE(WaitFor([&] { return frame.bytes.size() >= data.size(); }));
    EXPECT_EQ(frame.bytes, data);
    EXPECT_TRUE(port.Write("$JI\r", 4));
    EXPECT_EQ(ReadMaster(4).size(), 4u);
}

TEST_F(CommDev2Test, PolledPortPostsNothing)
{
    // A polled port has no window, so data is got only by calling Read.
    ASSERT_TRUE(port.OpenPolled(kCom, 128));
    const std::vector<BYTE> data = Pattern(300);
    WriteMaster(data);
    std::vector<BYTE> got;
    ASSERT_TRUE(WaitFor([&] {
        char chunk[64];
        int n = port.Read(chunk, sizeof chunk);
        got.insert(got.end(), chunk, chunk + n);
        return got.size() >= data.size();
    }));
    EXPECT_EQ(got, data);
    // Nothing was posted to the pump while data was read by polling.
    EXPECT_EQ(pump.Pending(), 0u);
}

TEST_F(CommDev2Test, OpenAndCloseRules)
{
    CFrame frame(port);
    char buf[16];
    // Closed: everything refuses.
    EXPECT_FALSE(port.ClosePort());
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);
    EXPECT_FALSE(port.Write("x", 1));
    EXPECT_FALSE(port.ApplyDCB());
    EXPECT_FALSE(port.ConfigurePort());
    EXPECT_FALSE(port.SetHandshake(FALSE));

    // Numbers and paths that open nothing.
    ASSERT_TRUE(theProfile().WriteString("ComPorts", "COM8", profile.Dir() + "/missing"));
    ASSERT_TRUE(theProfile().WriteString("ComPorts", "COM9", profile.File())); // not a terminal
    for (int com : {0, -3, 8, 9, 998, 999}) {
        SCOPED_TRACE(com);
        EXPECT_FALSE(port.Open(com, frame.Handle(), 128, WM_COMMNOTIFY));
        EXPECT_FALSE(port.IsOpen());
    }

    // Opening an open port closes it first; each open works on its own.
    ASSERT_TRUE(OpenAt(frame, 19200));
    // The second open closes the first and must still read and write on its own.
    ASSERT_TRUE(OpenAt(frame, 57600));
    WriteMaster({'a', 'b', 'c'});
    ASSERT_TRUE(WaitFor([&] { return frame.bytes.size() >= 3; }));
    EXPECT_EQ(std::string(frame.bytes.begin(), frame.bytes.end()), "abc");

    EXPECT_TRUE(port.ClosePort());
    // Only the first close succeeds.
    EXPECT_FALSE(port.ClosePort());
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);
    EXPECT_FALSE(port.Write("x", 1));
    pump.DrainAll();
    // An explicit close is not a lost device.
    EXPECT_EQ(frame.lost, 0);
}

// Each flag adds a space and its name in a fixed order, and the text is cut to one less than the
// maximum, as in a C buffer of that size. With 10 the 9 characters " CE_BREAK" fit and " CE_FRAME"
// is cut off, with 9 only " CE_BREA" is left, and a maximum of 1 or less gives nothing.
TEST(CommDev2, CommErrorTextsAreCutToTheirMaximum)
{
    struct Case {
        DWORD flags;
        int maximum;
        const char* text;
    } cases[] = {
        {0, 512, ""},
        {CE_MODE, 32, " CE_MODE"},
        {CE_TXFULL | CE_BREAK | CE_MODE, 512, " CE_BREAK CE_MODE CE_TXFULL"}, // fixed order
        {CE_BREAK | CE_FRAME | CE_IOE | CE_MODE | CE_OVERRUN | CE_RXOVER | CE_RXPARITY | CE_TXFULL, 32,
         " CE_BREAK CE_FRAME CE_IOE CE_MO"},
        {CE_BREAK | CE_FRAME, 10, " CE_BREAK"},
        {CE_BREAK | CE_FRAME, 9, " CE_BREA"},
        {CE_BREAK, 1, ""},
        {CE_BREAK, 0, ""},
        {CE_BREAK, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        EXPECT_EQ(CCommDev2::DescribeCommErrors(c.flags, c.maximum), c.text);
    }
}
