// The Data Flow dialog's logic: what it shows, when it stops refreshing, and what OK orders.
#include "shell/DataFlow.h"

#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "platform/Ticks.h"
#include "shell/AutoConfigure.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using streambuilder::CPayload;

void Feed(const streambuilder::Bytes& b) { theDataObjectMgr.ProcessBytes(b.data(), int(b.size())); }

class DataFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDecodersToStart();
        theAutoConfigure = TRUE;
        theDataObjectMgr.SetSendFunction([this](const char* text, int length, BOOL showBox) {
            sent.emplace_back(text, size_t(length));
            boxes += showBox ? 1 : 0;
            return TRUE;
        });
    }
    void TearDown() override
    {
        theAutoConfigure = TRUE;
        ResetDecodersToStart();
    }
    // Messages 1 and 99 arrive.
    void FeedMsg1And99() { Feed(streambuilder::Cat({CPayload(1).Frame(), CPayload(99).Frame()})); }

    platform::CFakeClock clock;
    std::vector<std::string> sent;
    int boxes = 0;
};

} // namespace

TEST_F(DataFlowTest, ShowsWhatArrivesUntilTheUserClicks)
{
    FeedMsg1And99();
    CDiagDataFlow dlg;
    for (int entry : CDiagDataFlow::kEntries)
        EXPECT_EQ(dlg.GetState(entry), entry == 3 || entry == 5 ? 1 : 0) << entry;
    EXPECT_EQ(dlg.GetState(2), -1);

    // Stopped messages show Off once 6 s passed since the last one.
    clock.Advance(5999);
    EXPECT_TRUE(dlg.OnTimer());
    EXPECT_EQ(dlg.GetState(3), 1);
    clock.Advance(1);
    EXPECT_TRUE(dlg.OnTimer());
    EXPECT_EQ(dlg.GetState(3), 0);
    EXPECT_EQ(dlg.GetState(5), 0);

    // After a click the display is frozen.
    FeedMsg1And99();
    dlg.OnRadioClicked();
    EXPECT_FALSE(dlg.OnTimer());
    EXPECT_EQ(dlg.GetState(3), 0);
    EXPECT_TRUE(sent.empty());
}

TEST_F(DataFlowTest, OkOrdersEveryStateItShowsInItsOrder)
{
    FeedMsg1And99();
    {
        // Untouched: every state equals the current one, nothing is sent.
        CDiagDataFlow dlg;
        dlg.OnOK();
        EXPECT_TRUE(sent.empty());
    }

    CDiagDataFlow dlg;
    dlg.SetState(3, 0);  // message 1 off
    dlg.SetState(12, 1); // message 80 on
    dlg.SetState(6, 1);  // message 98 on
    dlg.SetState(7, 1);  // message 97 on
    dlg.SetState(34, 1); // Diag1 on
    dlg.OnOK();
    EXPECT_EQ(sent, (std::vector<std::string>{"$JASC,D1,1\r", "$JBIN,1,0\r", "$JBIN,98,1\r", "$JBIN,97,1\r",
                                              "$JBIN,80,1\r"}));
    EXPECT_EQ(boxes, 5); // the user's orders
    EXPECT_TRUE(dlg.m_userClicked);

    // For the next 6000 ms message 1 counts as off though its frames still arrive.
    clock.Advance(1000);
    Feed(CPayload(1).Frame());
    EXPECT_FALSE(theDataObjectMgr.IsMessageActive(3, FALSE));
    EXPECT_TRUE(theDataObjectMgr.IsMessageActive(3, TRUE));
    CDiagDataFlow again;
    EXPECT_EQ(again.GetState(3), 0);
    EXPECT_EQ(again.GetState(12), 1);
    clock.Advance(5000);
    EXPECT_TRUE(theDataObjectMgr.IsMessageActive(3, FALSE));

    // Forced: OK again at once sends again where the state differs, with no 5 s limit.
    sent.clear();
    CDiagDataFlow third;
    third.SetState(3, 0);
    third.OnOK();
    EXPECT_EQ(sent, (std::vector<std::string>{"$JBIN,1,0\r"}));
}

TEST_F(DataFlowTest, OkSetsAutoConfigureFromTheCheckBox)
{
    CDiagDataFlow dlg;
    EXPECT_TRUE(dlg.m_autoConfigure);
    dlg.m_autoConfigure = FALSE;
    dlg.OnTimer(); // the check box is never refreshed
    EXPECT_FALSE(dlg.m_autoConfigure);
    EXPECT_TRUE(theAutoConfigure); // not before OK
    dlg.OnOK();
    EXPECT_FALSE(theAutoConfigure);
    CDiagDataFlow next;
    EXPECT_FALSE(next.m_autoConfigure);
}
