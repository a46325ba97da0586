#pragma once
// The global decoders back at their start, a hand-driven clock, a drained message pump and a
// recording send function: what every decoder test stands on.
#include "decode/DataObjectMgr.h"
#include "decode/DataObjectRoot.h"
#include "decode/DecoderGlobals.h"
#include "platform/TestPump.h"
#include "platform/Ticks.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class DecodersTest : public ::testing::Test {
protected:
    using Bytes = streambuilder::Bytes;

    void SetUp() override
    {
        ResetDecodersToStart();
        theDataObjectMgr.SetSendFunction([this](const char* text, int length, BOOL showBox) {
            sent.emplace_back(text, size_t(length));
            shownBox.push_back(showBox);
            return sendResult;
        });
    }
    void TearDown() override { ResetDecodersToStart(); }

    void Feed(const Bytes& bytes) { theDataObjectMgr.ProcessBytes(bytes.data(), int(bytes.size())); }
    void Feed(const std::string& text) { Feed(streambuilder::Text(text)); }

    // Registers the recording window with a decoder.
    void Listen(CDataObjectRoot& decoder) { decoder.AddListener(window.Handle()); }
    // Delivers what was posted and counts the notifications from `decoder` since the last call.
    int Notified(const CDataObjectRoot& decoder)
    {
        pump.DrainAll();
        int n = 0;
        for (const MSG& m : window.received)
            if (m.message == WM_DATAOBJECT_UPDATE && m.lParam == reinterpret_cast<LPARAM>(&decoder))
                ++n;
        return n;
    }
    void ForgetNotifications()
    {
        pump.DrainAll();
        window.received.clear();
    }

    // The bytes of a decoder's data buffer up to its NUL, as text.
    static std::string DataText(const CDataObjectRoot& decoder)
    {
        return std::string(reinterpret_cast<const char*>(decoder.Data()));
    }

    platform::CFakeClock clock;
    platform::CTestPump pump;
    platform::CRecordingWindow window;
    std::vector<std::string> sent;
    std::vector<BOOL> shownBox;
    BOOL sendResult = TRUE;
};
