/*
 * Drives CUsbPort from both ends: a socket pair or a scripted transport takes the device's place,
 * and CPortWindow takes the messages the port's threads post, reading the bytes back as the main
 * frame does. Incoming data goes from the transport through the port's read thread into a byte
 * queue, is announced by WM_USB_DATA, and is taken out by Read on the pumped thread. Commands go
 * the other way through a write queue that a write thread empties into the transport. Every test
 * that drops the port first clears the window's pointer, then resets the port so its threads are
 * joined, then drains the pump, so that no message is still in flight.
 */
#include "ports/UsbPort.h"

#include "platform/DebugOutput.h"
#include "platform/TestPump.h"
#include "ports/UsbByteQueue.h"
#include "ports/UsbPortTransport.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Builds a byte pattern in which every position has a known value, so loss, duplication or
// reordering shows up in a plain comparison. With i*7 alone the pattern would repeat every 256
// bytes; the (i >> 9) term moves it by one every 512 bytes. For seed 1, byte 0 is 1, byte 256 is
// also 1, and byte 512 is 2.
std::string Pattern(size_t size, unsigned seed)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 7 + (i >> 9) + seed) & 0xFF);
    return s;
}

// The window the port posts to; it takes the bytes as the main frame does, one Read per WM_USB_DATA,
// unless told to hold back.
class CPortWindow : public CMessageTarget {
public:
    CPortWindow() : hwnd(platform::RegisterWindow(this)) {}
    ~CPortWindow() override { platform::UnregisterWindow(hwnd); }

    // wParam is the number of bytes just queued and lParam is the queue's free space after them.
    // With reading switched off the window only counts, so bytes pile up in the port's queue.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USB_DATA) {
            ++dataMessages;
            posted += wParam;
            lastFree = lParam;
            if (port && reading)
                Take(static_cast<unsigned>(wParam));
        } else if (message == WM_USB_OVERFLOW) {
            ++overflows;
        } else if (message == WM_USB_DISCONNECTED) {
            ++disconnects;
        }
        return 0;
    }
    void Take(unsigned length)
    {
        // One byte more than asked is needed because Read writes a terminator right after the
        // bytes it copies; the 'x' fill makes a missing terminator fail the check below.
        std::vector<char> buffer(length + 1, 'x');
        port->Read(buffer.data(), length);
        EXPECT_EQ(buffer[static_cast<size_t>(port->LastCount())], '\0');
        received.append(buffer.data(), static_cast<size_t>(port->LastCount()));
    }

    HWND hwnd;
    CUsbPort* port = nullptr;
    bool reading = true;
    std::string received;
    size_t posted = 0;
    int dataMessages = 0, overflows = 0, disconnects = 0;
    LPARAM lastFree = -1;
};

class UsbPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // fds[0] is the port's end of the pair, used for both reading and writing; the test plays
        // the device on fds[1].
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        port = std::make_unique<CUsbPort>(window.hwnd, MakeFdTransport(fds[0], fds[0]));
        window.port = port.get();
    }
    void TearDown() override
    {
        // Resetting the port joins its threads first, so the drain that follows delivers
        // everything they ever posted and nothing can arrive after it.
        port.reset();
        pump.DrainAll();
        // Some tests close the peer themselves and set it to -1 so that it is not closed twice.
        if (fds[1] >= 0)
            close(fds[1]);
    }
    bool PumpUntil(const std::function<bool()>& done) { return testsupport::PumpUntil(pump, done); }
    // Bytes written to the port's end that nobody has read yet.
    int Unread() const
    {
        int n = -1;
        // FIONREAD on the port's end counts the bytes still in the socket, that is, bytes the read
        // thread has not pulled yet.
        return ioctl(fds[0], FIONREAD, &n) == 0 ? n : -1;
    }
    void Feed(const std::string& bytes)
    {
        // write may take only part of the buffer, so the loop goes on from the offset it reached.
        // A failed ASSERT only returns from this helper.
        for (size_t off = 0; off < bytes.size();) {
            const ssize_t n = write(fds[1], bytes.data() + off, bytes.size() - off);
            ASSERT_GT(n, 0);
            off += static_cast<size_t>(n);
        }
    }

    platform::CTestPump pump;
    CPortWindow window;
    int fds[2] = {-1, -1};
    std::unique_ptr<CUsbPort> port;
};

} // namespace

TEST(ByteQueueTest, PushPopAndClearKeepTheirCounts)
{
    // Capacity 10: the first Push fills 8, the second takes only the 2 that still fit, and
    // PushAll, which is all or nothing, then refuses even a single byte.
    CByteQueue q(10);
    EXPECT_EQ(q.Push("abcdefgh", 8), 8);
    EXPECT_EQ(q.Push("ijkl", 4), 2); // what fits
    EXPECT_FALSE(q.PushAll("x", 1));
    EXPECT_EQ(q.Free(), 0);
    char out[16] = {};
    EXPECT_EQ(q.Pop(out, 0), 0);
    EXPECT_EQ(q.Pop(out, 4), 4);
    EXPECT_EQ(std::string(out, 4), "abcd");
    // After popping 4 there are exactly 4 free, so "mnop" fits whole and "q" no longer does.
    EXPECT_TRUE(q.PushAll("mnop", 4));
    EXPECT_FALSE(q.PushAll("q", 1));

    // A Drop after a Clear must not eat the next command.
    std::uint64_t generation = 0;
    // Peek hands back the queue's generation with the bytes. Clear starts a new generation, so a
    // Drop carrying the old one is ignored and the "new" bytes stay queued.
    EXPECT_EQ(q.Peek(out, 3, generation), 3);
    q.Clear();
    EXPECT_TRUE(q.PushAll("new", 3));
    q.Drop(3, generation);
    EXPECT_EQ(q.Size(), 3);
    EXPECT_EQ(q.Pop(out, 16), 3);
    EXPECT_EQ(std::string(out, 3), "new");
}

TEST_F(UsbPortTest, SeveralMegabytesArriveWhole)
{
    ASSERT_TRUE(port->IsOpened());
    EXPECT_EQ(port->ReadSize(), 256);
    // 4 MiB is many times the 65536-byte read queue, so it fills and drains over and over while
    // the feeder thread keeps writing.
    const std::string data = Pattern(4 << 20, 1);
    std::thread feeder([&] { Feed(data); });
    const bool done = PumpUntil([&] { return window.received.size() >= data.size(); });
    feeder.join();
    ASSERT_TRUE(done) << window.received.size();
    EXPECT_TRUE(window.received == data);
    // The sum of the wParam values equals the data size: every byte is announced once, never
    // twice.
    EXPECT_EQ(window.posted, data.size());
    EXPECT_EQ(window.disconnects, 0);
}

TEST_F(UsbPortTest, OverflowPausesReadingUntilBytesAreTaken)
{
    // With nothing taken, 65300 bytes leave 65536 - 65300 = 236 free, less than the 256-byte read
    // size.
    window.reading = false;
    const std::string data = Pattern(65300 + 1000, 2);
    Feed(data.substr(0, 65300));
    // 236 bytes free: less than a read, so the thread says so and waits.
    ASSERT_TRUE(PumpUntil([&] { return window.posted == 65300 && window.overflows >= 1; }));
    Feed(data.substr(65300));
    // The paused thread reads nothing more, so the bytes wait in the socket.
    EXPECT_EQ(Unread(), 1000);
    pump.DrainAll();
    EXPECT_EQ(window.posted, 65300u);
    // The draining pump delivers no further data message and the overflow is said only once for
    // the pause.
    EXPECT_EQ(window.overflows, 1);

    // Taking 100 raises the free space to 336, which is enough for a read, so the thread resumes.
    // The lParam of its next message is 336 minus whatever it queued since the pause.
    window.Take(100);
    ASSERT_TRUE(PumpUntil([&] { return window.posted > 65300; }));
    EXPECT_EQ(window.lastFree, static_cast<LPARAM>(336 - (window.posted - 65300)));

    window.reading = true;
    // Takes everything that was posted but not yet taken; from here on each data message reads its
    // own bytes.
    window.Take(static_cast<unsigned>(window.posted - window.received.size()));
    ASSERT_TRUE(PumpUntil([&] { return window.received.size() == data.size(); }));
    EXPECT_TRUE(window.received == data);
    // After the 100 freed bytes are refilled, the free space drops under a read at least once more
    // before the last of the 1000 bytes gets through.
    EXPECT_GE(window.overflows, 2);
}

TEST_F(UsbPortTest, DisconnectIsPostedOnceAndQueuedBytesStayReadable)
{
    window.reading = false;
    const std::string data = Pattern(1000, 3);
    Feed(data);
    // Closing the peer gives the read thread end of file, which the port reports as a disconnect.
    close(fds[1]);
    fds[1] = -1;
    ASSERT_TRUE(PumpUntil([&] { return window.disconnects == 1; }));
    EXPECT_FALSE(port->IsOpened());
    std::vector<char> buffer(2001);
    // Asking for 2000 bytes when only 1000 are queued returns kShortTransfer, but the 1000 bytes
    // are still copied and LastCount reports them.
    EXPECT_EQ(port->Read(buffer.data(), 2000), IUsbPort::kShortTransfer);
    EXPECT_EQ(port->LastCount(), 1000);
    EXPECT_EQ(std::string(buffer.data(), 1000), data);
    // Once its threads are gone nothing more can be posted: what the window got is all there is.
    window.port = nullptr;
    port.reset();
    pump.DrainAll();
    EXPECT_EQ(window.disconnects, 1);
}

TEST_F(UsbPortTest, CommandsGoOutWholeAndInOrder)
{
    // A command that cannot fit is refused whole; one that fits an empty queue is taken.
    EXPECT_EQ(port->Write(Pattern(9000, 0).data(), 9000), IUsbPort::kShortTransfer);
    EXPECT_EQ(port->LastCount(), 0);
    // A zero-length write succeeds with nothing to send; a negative length is refused.
    EXPECT_EQ(port->Write("", 0), 0);
    EXPECT_EQ(port->Write("x", -1), IUsbPort::kShortTransfer);

    // A reader that stops now and then until the writer has met a full queue: partial writes and a
    // full queue happen however fast the machine is, and every command still arrives whole.
    std::string sent, got;
    std::mutex lock; // the reader appends while this thread waits for the count
    std::condition_variable changed;
    int fullQueues = 0;
    bool writing = true;
    std::thread reader([&] {
        char buffer[700];
        // Every 50th read the reader stops until the writer has met one more full queue, or has
        // finished. This makes sure a full queue occurs on any machine speed.
        for (int reads = 1;; ++reads) {
            const ssize_t n = read(fds[1], buffer, sizeof buffer);
            if (n <= 0)
                break;
            std::unique_lock hold(lock);
            got.append(buffer, static_cast<size_t>(n));
            if (reads % 50 == 0) {
                const int seen = fullQueues;
                changed.wait(hold, [&] { return fullQueues != seen || !writing; });
            }
        }
    });
    auto gotSize = [&] {
        std::lock_guard hold(lock);
        return got.size();
    };
    for (unsigned i = 0; sent.size() < (1u << 20); ++i) {
        // Lengths run from 1 to 900 bytes: command 0 is 1 byte and command 25 is 1 + 925 % 900 =
        // 26 bytes.
        const std::string command = Pattern(1 + (i * 37) % 900, i);
        int rc = IUsbPort::kShortTransfer;
        // Retries until the queue accepts the command. Each refusal is counted and wakes a reader
        // that is waiting for a full queue.
        ASSERT_TRUE(testsupport::WaitUntil([&] {
            rc = port->Write(command.data(), static_cast<int>(command.size()));
            if (rc == IUsbPort::kShortTransfer) {
                std::lock_guard hold(lock);
                ++fullQueues;
                changed.notify_all();
            }
            return rc != IUsbPort::kShortTransfer;
        })) << "the write queue never took command " << i;
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(port->LastCount(), static_cast<int>(command.size()));
        sent += command;
    }
    {
        std::lock_guard hold(lock);
        // Releases the reader from any wait so it can drain the rest of the data.
        writing = false;
        changed.notify_all();
    }
    EXPECT_GT(fullQueues, 0) << "the queue never filled";
    EXPECT_TRUE(testsupport::WaitUntil([&] { return gotSize() >= sent.size(); }));
    // Shutting down the read side makes the reader's blocking read return 0, which ends its loop.
    shutdown(fds[1], SHUT_RD);
    reader.join();
    EXPECT_EQ(got.size(), sent.size());
    EXPECT_TRUE(got == sent);
}

namespace {

// Answers reads with `incoming` once, then waits; every write fails with `writeError`.
class CFailingTransport : public IUsbTransport {
public:
    CFailingTransport(std::string incoming, int writeError) : m_incoming(std::move(incoming)), m_error(writeError) {}
    int PacketSize() const override { return 512; }
    // Hands out queued bytes up to length. When none are queued it waits up to 100 ms for Stop or
    // Give and returns 0, which the port reads as "nothing yet".
    int Read(BYTE* buffer, int length) override
    {
        std::unique_lock lock(m_lock);
        if (!m_incoming.empty()) {
            const int n = std::min(length, static_cast<int>(m_incoming.size()));
            std::copy_n(m_incoming.data(), n, buffer);
            m_incoming.erase(0, static_cast<size_t>(n));
            return n;
        }
        m_wake.wait_for(lock, 100ms, [this] { return m_stopped || !m_incoming.empty(); });
        return 0;
    }
    int Write(const BYTE*, int) override
    {
        ++writes;
        // The error comes back as a negative errno, and it does so on every call.
        return -m_error;
    }
    void Stop() override
    {
        std::lock_guard lock(m_lock);
        m_stopped = true;
        m_wake.notify_all();
    }
    void Give(const std::string& bytes)
    {
        std::lock_guard lock(m_lock);
        m_incoming += bytes;
        m_wake.notify_all();
    }
    std::atomic<int> writes{0};

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::string m_incoming;
    bool m_stopped = false;
    const int m_error;
};

} // namespace

TEST(UsbPortStatusTest, WriteFailureSetsTheStatusButReceptionGoesOn)
{
    platform::CTestPump pump;
    CPortWindow window;
    std::vector<std::string> debug;
    std::mutex debugLock;
    auto previous = platform::SetDebugOutputSink([&](std::string_view text) {
        std::lock_guard lock(debugLock);
        debug.emplace_back(text);
    });
    struct Case {
        int err;
        int status;
    } cases[] = {{ENOENT, -199}, {ENODEV, -199}, {EACCES, -198}, {EBADF, 6}, {EIO, -197}, {EPIPE, -197}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        debug.clear();
        auto transport = std::make_unique<CFailingTransport>(Pattern(700, 4), c.err);
        CFailingTransport* fake = transport.get();
        auto port = std::make_unique<CUsbPort>(window.hwnd, std::move(transport));
        window.port = port.get();
        window.received.clear();
        // The transport's packet is 512 bytes, so the 256-byte read size is rounded up to a single
        // whole packet.
        EXPECT_EQ(port->ReadSize(), 512); // 256 rounded up to whole packets

        ASSERT_EQ(port->Write("$JI\r", 4), 0);
        // The write fails on the write thread, so the status changes some time after Write has
        // already returned 0.
        EXPECT_TRUE(testsupport::WaitUntil([&] { return port->Status() != 0; }));
        EXPECT_EQ(port->Status(), c.status);
        EXPECT_EQ(port->LastError(), static_cast<DWORD>(c.err));
        const int expectWrite = c.status < 0 ? c.status : 0;
        EXPECT_EQ(port->Write("$JI\r", 4), expectWrite);
        if (c.status > 0) {
            // It fails again, but says so only once.
            EXPECT_TRUE(testsupport::WaitUntil([&] { return fake->writes >= 2; }));
            EXPECT_GE(fake->writes.load(), 2);
        }
        EXPECT_EQ(port->PurgeTx(), expectWrite);

        fake->Give("tail");
        // Reception is unaffected by the failed writes: the 700 scripted bytes plus "tail" give
        // 704 bytes.
        EXPECT_TRUE(testsupport::PumpUntil(pump, [&] { return window.received.size() >= 704; }));
        EXPECT_EQ(window.received, Pattern(700, 4) + "tail");
        EXPECT_EQ(port->PurgeRx(), 0);
        EXPECT_TRUE(port->IsOpened());
        // Its threads gone, everything it had to say has been said.
        window.port = nullptr;
        port.reset();
        std::lock_guard lock(debugLock);
        ASSERT_EQ(debug.size(), 1u);
        // Exactly one debug line per port, however many writes failed; the errno is printed in
        // hex, so EACCES (13) shows as "d".
        EXPECT_EQ(debug[0], "USB write failed. (err=" + (std::stringstream() << std::hex << c.err).str() + ")\n");
    }
    platform::SetDebugOutputSink(previous);
}

TEST(UsbPortOpenTest, APortThatDidNotOpenHasNoThreads)
{
    platform::CTestPump pump;
    std::vector<std::string> debug;
    auto previous = platform::SetDebugOutputSink([&](std::string_view text) { debug.emplace_back(text); });
    {
        // No transport at all: the port is closed, refuses reads and writes, and keeps status 0.
        CUsbPort none(1, std::unique_ptr<IUsbTransport>());
        EXPECT_FALSE(none.IsOpened());
        char buffer[8];
        EXPECT_EQ(none.Read(buffer, 7), IUsbPort::kShortTransfer);
        // A command given to it goes nowhere and is not reported as sent.
        EXPECT_EQ(none.Write("$JI\r", 4), IUsbPort::kShortTransfer);
        EXPECT_EQ(none.LastCount(), 0);
        EXPECT_EQ(none.Status(), 0);
        EXPECT_EQ(none.Write("$JI\r", 4), IUsbPort::kShortTransfer) << "no status refuses it either way";
        CUsbPort missing(1, std::string("/nonexistent/bus/usb/001/002"));
        EXPECT_FALSE(missing.IsOpened());
        CUsbPort empty(1, std::string());
        EXPECT_FALSE(empty.IsOpened());
        // A node that is not a usbfs device.
        CUsbPort notUsb(1, std::string("/dev/null"));
        EXPECT_FALSE(notUsb.IsOpened());
    }
    platform::SetDebugOutputSink(previous);
    // The four constructions produce three debug lines in all, and the first is the open failure
    // for the missing path with errno 2. No message is pending, because no port started any
    // threads.
    ASSERT_EQ(debug.size(), 3u);
    EXPECT_EQ(debug[0], "open /nonexistent/bus/usb/001/002 failed. (err=2)\n");
    EXPECT_EQ(pump.Pending(), 0u);
}
