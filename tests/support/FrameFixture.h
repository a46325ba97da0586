#pragma once
// What a main-frame test starts from and puts back: decoders, the user location and automatic
// configuration as at start-up, a profile in a folder of the test's own, the port choice as it was,
// and the frame's debug output kept in `debug`. A TearDown of the test's own lets the frame go
// before what the frame uses, then calls this one.
#include "decode/DecoderGlobals.h"
#include "platform/DebugOutput.h"
#include "platform/TestPump.h"
#include "shell/AutoConfigure.h"
#include "shell/MainFrame.h"
#include "shell/UserLocation.h"
#include "tests/shell/FakeFrameWindow.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SavedPortChoice.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace testsupport {

template <class TFrame>
class FrameTest : public ::testing::Test {
protected:
    // `name` tells this test's folder and the frame's shared block from other tests'; without
    // `createFrame` the test makes its frame itself.
    explicit FrameTest(std::string name, bool createFrame = true)
        : m_name(std::move(name)), m_createFrame(createFrame)
    {
    }

    void SetUp() override
    {
        ResetDecodersToStart();
        theUserLocation = SUserLocation{};
        theAutoConfigure = TRUE;
        ASSERT_TRUE(profile.Make("pelmora-" + m_name));
        dir = profile.Dir();
        platform::SetDebugOutputSink([this](std::string_view text) {
            std::lock_guard guard(m_debugLock); // the port's threads write too
            debug += text;
        });
        static int counter = 0;
        blockName = "/pelmora-" + m_name + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        if (m_createFrame) {
            frame = std::make_unique<TFrame>(window, blockName);
            ASSERT_EQ(frame->OnCreate(), 0);
        }
    }
    void TearDown() override
    {
        frame.reset();
        shm_unlink(blockName.c_str());
        platform::SetDebugOutputSink(nullptr);
        profile.Restore();
        theAutoConfigure = TRUE;
        theUserLocation = SUserLocation{};
        ResetDecodersToStart();
    }

    // Chooses a port the way the Open Receiver dialog's OK does, and connects through the command.
    void ConnectTo(int port, DWORD baud)
    {
        window.onDialog = [port, baud] {
            thePortNumber = port;
            theBaudRate = baud;
            return IDOK;
        };
        frame->OnConnect();
        window.onDialog = nullptr;
    }
    bool WaitFor(const std::function<bool()>& done, int seconds = 60)
    {
        return PumpUntil(pump, done, std::chrono::seconds(seconds));
    }

    SSavedPortChoice savedPorts;
    CTempProfile profile;
    platform::CTestPump pump;
    CFakeFrameWindow window;
    std::string dir, blockName, debug;
    std::unique_ptr<TFrame> frame;

private:
    std::string m_name;
    bool m_createFrame;
    std::mutex m_debugLock;
};

} // namespace testsupport
