// The main frame over a real USB port: the port's threads and messages against the frame's byte road.
#include "ports/UsbPort.h"

#include "decode/BinaryDecoders.h"
#include "decode/DecoderGlobals.h"
#include "platform/DebugOutput.h"
#include "platform/Profile.h"
#include "platform/TestPump.h"
#include "ports/PortChoice.h"
#include "ports/UsbPortTransport.h"
#include "shell/MainFrame.h"
#include "tests/shell/FakeFrameWindow.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The frame's own seam, except that a socket stands in for the device when one is given.
class CSocketUsbFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    int socket = -1;

protected:
    std::unique_ptr<IUsbPort> OpenUsbPort(HWND window) override
    {
        if (socket < 0)
            return CMainFrame::OpenUsbPort(window);
        const int fd = socket;
        socket = -1;
        return std::make_unique<CUsbPort>(window, MakeFdTransport(fd, fd));
    }
};

class UsbPortFrameTest : public testsupport::FrameTest<CSocketUsbFrame> {
protected:
    UsbPortFrameTest() : FrameTest("usbframe") {}
    void TearDown() override
    {
        if (frame)
            frame->OnDestroy();
        frame.reset();
        pump.DrainAll();
        if (peer >= 0)
            close(peer);
        FrameTest::TearDown();
    }
    void Connect(int portNumber) { ConnectTo(portNumber, theBaudRate); }

    int peer = -1;
};

} // namespace

TEST_F(UsbPortFrameTest, ReceiverStreamIsDecodedCommandsGoOutAndUnplugIsReportedOnce)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    frame->socket = fds[0];
    peer = fds[1];
    thePortList = {SSerInfo{"/dev/bus/usb/001/004", "", "USB_0", TRUE, "USB"}};
    thePortIndex = 0;
    Connect(kUsbPortNumber);
    ASSERT_TRUE(frame->IsOpen());
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "USB_0");

    // Enough frames to pass through the read queue several times over.
    constexpr int kFrames = 3000;
    streambuilder::Bytes stream;
    for (int i = 0; i < kFrames; ++i) {
        const auto frameBytes = streambuilder::CPayload(1).U16(2, WORD(1800 + i % 50)).F64(4, 345600.0 + i).Frame();
        stream.insert(stream.end(), frameBytes.begin(), frameBytes.end());
    }
    std::thread feeder([&] {
        for (size_t off = 0; off < stream.size();) {
            const ssize_t n = write(peer, stream.data() + off, stream.size() - off);
            if (n <= 0)
                return;
            off += size_t(n);
        }
    });
    const bool all = WaitFor([] { return theDataObjectBinaryMsg1.StoredCount() >= kFrames; });
    feeder.join();
    ASSERT_TRUE(all) << theDataObjectBinaryMsg1.StoredCount();
    EXPECT_EQ(theDataObjectBinaryMsg1.StoredCount(), std::uint64_t(kFrames));

    EXPECT_TRUE(frame->SendToReceiver("$JI\r", 4, TRUE));
    std::string got;
    while (got.size() < 4) {
        pollfd p{peer, POLLIN, 0};
        ASSERT_GT(poll(&p, 1, 60000), 0);
        char buffer[16];
        const ssize_t n = read(peer, buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        got.append(buffer, size_t(n));
    }
    EXPECT_EQ(got, "$JI\r");

    window.Forget();
    close(peer);
    peer = -1;
    ASSERT_TRUE(WaitFor([&] { return !window.boxes.empty(); }));
    // The box's handler closed the port and joined its threads: whatever they posted is queued now.
    pump.DrainAll();
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "USB Disconnected From PC");
    EXPECT_FALSE(frame->IsOpen());
    EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Not Open");
}

TEST_F(UsbPortFrameTest, TheFramesSeamOpensOnlyAListedUsbReceiver)
{
    struct Case {
        const char* name;
        SSerInfo row;
        const char* text;
    } cases[] = {
        {"a node that is no USB device", SSerInfo{"/dev/null", "", "USB_0", TRUE, "USB"}, "Couldn't Open USB_0"},
        {"a device that is gone", SSerInfo{"/nonexistent/bus/usb/001/002", "", "USB_0", TRUE, "USB"},
         "Couldn't Open USB_0"},
        // With no receiver listed the choice falls on another row: it is not handed to the USB library.
        {"the playback row", SSerInfo{"", "MEMORY", "MEMORY_MAPPED_FILE", FALSE, "MEMORY_MAPPED_PORT"},
         "Couldn't Open USB: no USB receiver"},
        {"a serial port on a USB adapter", SSerInfo{"/dev/null", "COM101", "COM101: adapter", TRUE, "adapter"},
         "Couldn't Open USB: no USB receiver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        thePortList = {c.row};
        thePortIndex = 0;
        window.Forget();
        Connect(kUsbPortNumber);
        EXPECT_FALSE(frame->IsOpen());
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, c.text);
        EXPECT_EQ(window.Pane(ID_INDICATOR_PORT), "Not Open");
    }

    // From the command line the same is a note for the status bar, not a box.
    thePortList = {cases[3].row};
    thePortIndex = 0;
    thePortNumber = kUsbPortNumber;
    window.Forget();
    EXPECT_EQ(frame->ConnectFromCommandLine(), "Couldn't Open USB: no USB receiver");
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(window.beeps.empty());
}
