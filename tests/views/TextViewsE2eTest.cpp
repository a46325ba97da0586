// The command window, text view and statistics view in the whole application against the simulated
// receiver on a pseudo-terminal: reopened from "OpenWindows" at start-up and from their View
// commands; a typed "$JI" reaches the receiver and its reply shows; the text panes fill only while
// their outputs are on; statistics asks for message 97 on timer calls 1, 5 and 9 (the receiver gets
// an on-command only while the message does not flow) and switches it off on closing and on
// quitting; the other two send nothing of their own. With PELMORA_SCREENSHOT_TEXTVIEWS set, the
// three views tiled are saved to that file.
#include "decode/DataObjectMgr.h"
#include "decode/MsgSlots.h"
#include "resources/Resources.h"
#include "tests/views/AppOnSim.h"
#include "views/TextViews.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace {

using testsupport::SpinUntil;

class TextViewsE2eTest : public testsupport::CAppOnSimTest {
protected:
    bool Run()
    {
        theCommandHistory.clear();
        RegisterTextViews();
        // Each timer call notes the statistics view's countdown as the previous call left it.
        onCall = [this] {
            if (auto* s = Find<CViewStatistics>())
                countdowns.push_back(s->Requests().Countdown());
        };
        // Whether message 97 flowed as each of its on-commands went.
        onSend = [this](const std::string& command) {
            if (command == "$JBIN,97,1")
                flowingAtOn.push_back(theDataObjectMgr.IsMessageActive(kSlotMsg97, FALSE) != FALSE);
        };
        return ServeSim() && Launch();
    }
    void Type(const std::string& command)
    {
        auto* view = Find<CViewRecvCmd>();
        ASSERT_NE(view, nullptr);
        view->Control<QComboBox>(CViewRecvCmd::kIdCommand)->setEditText(QString::fromLatin1(command.c_str()));
        view->Control<QPushButton>(CViewRecvCmd::kIdSend)->click();
        typed.push_back(command);
    }
    std::string Pane(int id) const
    {
        return Find<CViewText>()->Control<QPlainTextEdit>(id)->toPlainText().toStdString();
    }

    std::vector<int> countdowns;
    std::vector<bool> flowingAtOn;
    std::vector<std::string> typed;
};

TEST_F(TextViewsE2eTest, CommandsRepliesStreamsAndStatisticsAgainstTheReceiver)
{
    ASSERT_TRUE(Reopen({"RCommand", "TextVw", "StatsVw"}));
    ASSERT_TRUE(Run());
    ASSERT_NE(Find<CViewRecvCmd>(), nullptr) << "from \"OpenWindows\"";
    ASSERT_NE(Find<CViewText>(), nullptr);
    ASSERT_NE(Find<CViewStatistics>(), nullptr);
    EXPECT_EQ(window->MdiArea()->subWindowList().size(), 3);

    // A typed "$JI" reaches the receiver, and its reply shows.
    Type("$JI");
    auto* reply = Find<CViewRecvCmd>()->Control<QPlainTextEdit>(CViewRecvCmd::kIdReply);
    const std::string identity = receiver_sim::CSimReceiver(receiver_sim::SSimConfig{}).IdentityReply();
    EXPECT_TRUE(SpinUntil([&] { return reply->toPlainText().toStdString().find(identity) != std::string::npos; }))
        << reply->toPlainText().toStdString();
    EXPECT_GE(Count("$JI"), 1);
    EXPECT_EQ(window->Status2Text(0), "Message Sent");

    // Nothing switched the NMEA and RTCM outputs on: their panes stay empty for two more timer calls
    // of the receiver's other data.
    ASSERT_TRUE(AwaitCalls(2));
    EXPECT_EQ(Pane(CViewText::kIdNmea), "");
    EXPECT_EQ(Pane(CViewText::kIdRtcm), "");
    EXPECT_NE(Pane(CViewText::kIdReplies).find(identity), std::string::npos);

    Type("$JASC,GPGGA,1");
    Type("$JASC,RTCM,1");
    EXPECT_TRUE(SpinUntil([&] { return Pane(CViewText::kIdNmea).find("$GPGGA,") != std::string::npos; }));
    EXPECT_TRUE(SpinUntil([&] { return !Pane(CViewText::kIdRtcm).empty(); }));
    EXPECT_TRUE(SpinUntil([&] { return reply->toPlainText().contains("$>JASC,RTCM,1,OK"); }))
        << reply->toPlainText().toStdString();
    Type("$JASC,GPGGA,0");
    Type("$JASC,RTCM,0");
    // The receiver's replies come after the last lines it sent; then three timer calls bring none.
    EXPECT_TRUE(SpinUntil([&] {
        return reply->toPlainText().contains("$>JASC,GPGGA,0,OK") && reply->toPlainText().contains("$>JASC,RTCM,0,OK");
    })) << reply->toPlainText().toStdString();
    ASSERT_TRUE(AwaitCalls(1));
    const std::string nmea = Pane(CViewText::kIdNmea), rtcm = Pane(CViewText::kIdRtcm);
    ASSERT_TRUE(AwaitCalls(3));
    EXPECT_EQ(Pane(CViewText::kIdNmea), nmea) << "switched off: no more lines";
    EXPECT_EQ(Pane(CViewText::kIdRtcm), rtcm);

    // Statistics: filled, and asked on calls 1, 5, 9 (the countdown after each call is 3).
    auto* stats = Find<CViewStatistics>();
    EXPECT_TRUE(SpinUntil([&] { return stats->Stats().spareCpu > 0; }));
    EXPECT_TRUE(SpinUntil([&] { return countdowns.size() >= 11; }));
    std::vector<int> asking;
    for (std::size_t call = 1; call < countdowns.size(); ++call)
        if (countdowns[call] == 3)
            asking.push_back(int(call));
    ASSERT_GE(asking.size(), 3u);
    EXPECT_EQ(std::vector<int>(asking.begin(), asking.begin() + 3), (std::vector<int>{1, 5, 9}));
    // Asked for on the first call; a busy machine may let the message lapse between requests (then
    // it is asked for again), but an on-command goes only while it does not flow.
    ASSERT_TRUE(sim->Sync());
    EXPECT_GE(Count("$JBIN,97,1"), 1);
    EXPECT_EQ(flowingAtOn, std::vector<bool>(flowingAtOn.size(), false)) << "sent while message 97 flowed";
    // The field shows the latest value once the view has taken the message the decoder holds.
    EXPECT_TRUE(SpinUntil([&] { return stats->Control<QLineEdit>(1020)->text().toDouble() == stats->Stats().spareCpu; }))
        << stats->Control<QLineEdit>(1020)->text().toStdString() << " " << stats->Stats().spareCpu;

    // The receiver forgets message 97: a later asking call switches it on again.
    const int ons = Count("$JBIN,97,1");
    sim->Inject("$JBIN,97,0\r\n");
    EXPECT_TRUE(SpinUntil([&] { return Count("$JBIN,97,1") > ons; }));

    // The command window and the text view send nothing of their own.
    for (const auto& c : sim->Commands()) {
        if (c.text.rfind("$JASC", 0) == 0 || c.text.rfind("$JOFF", 0) == 0) {
            EXPECT_NE(std::find(typed.begin(), typed.end(), c.text), typed.end()) << c.text;
        }
    }

    ShootTiled("PELMORA_SCREENSHOT_TEXTVIEWS", 1200, 900);

    // Closing the views: the statistics view switches message 97 off, the others send nothing. Each
    // opens again from its View command.
    ASSERT_TRUE(sim->Sync());
    const std::size_t before = sim->Commands().size();
    for (QMdiSubWindow* sub : window->MdiArea()->subWindowList())
        sub->close();
    EXPECT_TRUE(SpinUntil([&] { return window->MdiArea()->subWindowList().isEmpty(); }, testsupport::kHungMs,
                          testsupport::EDeferredDeletes::kRun));
    EXPECT_TRUE(SpinUntil([&] { return Count("$JBIN,97,0") == 1; }));
    ASSERT_TRUE(sim->Sync());
    const auto commands = sim->Commands();
    for (std::size_t i = before; i < commands.size(); ++i) {
        const std::string& c = commands[i].text;
        EXPECT_TRUE(c == "$JBIN,97,0" || c == "$JI" || c.rfind("$JBIN,", 0) == 0) << c;
    }
    EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_STATISTICS));
    EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_TEXT));
    EXPECT_TRUE(window->ExecuteCommand(res::ID_VIEW_COMMAND));
    ASSERT_NE(Find<CViewStatistics>(), nullptr);
    EXPECT_NE(Find<CViewText>(), nullptr);
    EXPECT_NE(Find<CViewRecvCmd>(), nullptr);

    // Quitting with it open switches it off through the port still open.
    CloseMainWindow();
    EXPECT_TRUE(SpinUntil([&] { return Count("$JBIN,97,0") == 2; })) << sim->Transcript();
    Quit();
}

} // namespace
