// The command window's logic without its controls: the send steps (bytes, the command the decoder
// manager may adopt, the history, the status text), the reply window of six seconds, beacon lines
// passed over, cut lines, a reader that fell behind, and the command list.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/TextDecoders.h"
#include "platform/DebugOutput.h"
#include "platform/Ticks.h"
#include "tests/support/StreamBuilder.h"
#include "views/CommandWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Pushes the text through the decoder manager as raw bytes, the same path received port data
// takes; the length is narrowed to int.
void FeedText(const std::string& s)
{
    theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(s.data()), int(s.size()));
}

// Each test starts from reset decoders, an empty shared history and beacon replies shown, and the
// three sender callbacks record what the window sends, what it writes to the status bar and what
// it hands on to be adopted.
class CommandWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDecodersToStart();
        theCommandHistory.clear();
        theShowBeaconReply = TRUE;
        // The tests move time only through this fake clock, with Set and Advance, so the
        // six-second reply window can be hit to the millisecond.
        clock = std::make_unique<platform::CFakeClock>();
        // The send callback returns portOpen, so setting portOpen to FALSE makes a send fail;
        // boxes records the showBox flag of every send.
        sender.send = [this](const char* bytes, int count, BOOL showBox) {
            sent.emplace_back(bytes, std::size_t(count));
            boxes.push_back(showBox);
            return portOpen;
        };
        // Each status entry is recorded as "pane:text", for example "0:Message Sent".
        sender.status = [this](int pane, const char* text) { status.push_back(std::to_string(pane) + ":" + text); };
        sender.adopt = [this](const char* command) { adopted.emplace_back(command); };
    }
    // Restores the shared history, the beacon flag and the decoders, so later tests in the same
    // process start from what SetUp expects.
    void TearDown() override
    {
        theCommandHistory.clear();
        theShowBeaconReply = TRUE;
        ResetDecodersToStart();
    }
    // Passes the decoder's address as the LPARAM, as a notification does; the result tells whether
    // the window took the update.
    bool Update(const CDataObjectRoot& decoder) { return window.OnDataObjectUpdate(reinterpret_cast<LPARAM>(&decoder)); }

    std::unique_ptr<platform::CFakeClock> clock;
    CCommandWindow window;
    SCommandSender sender;
    BOOL portOpen = TRUE;
    std::vector<std::string> sent, status, adopted;
    std::vector<BOOL> boxes;
};

TEST_F(CommandWindowTest, SendsTheFirstLineWithItsRulesAndKeepsTheWholeText)
{
    // Only the part before the first line end goes out and is adopted, while the history keeps
    // both lines.
    const std::string twoLines = "$JASC,GPGGA,1\r\n$JI";
    // Each row gives the typed text, the exact bytes of the single send call, and the command the
    // window adopts. The second and third rows expect "$JOFF\r" ahead of their text within that
    // same send, one with leading spaces and lower case and one with a leading x. In the fourth
    // row a lone LF also ends the first line, and the bytes end in CR instead.
    struct {
        std::string typed;
        const char* bytes;
        const char* adopted;
    } const cases[] = {
        {"$JI", "$JI\r", "$JI"},
        {"  $j4string", "$JOFF\r  $j4string\r", "  $j4string"},
        {"x$J4S", "$JOFF\rx$J4S\r", "x$J4S"},
        {"$JBIN,99,5\n$JOFF", "$JBIN,99,5\r", "$JBIN,99,5"},
        {twoLines, "$JASC,GPGGA,1\r", "$JASC,GPGGA,1"},
    };
    // The recording vectors are cleared for each case but the history is not, so it grows to five;
    // no case repeats the one before it, so none is skipped.
    for (const auto& c : cases) {
        sent.clear();
        status.clear();
        adopted.clear();
        const auto r = window.Send(&c.typed, sender);
        EXPECT_EQ(r.result, CCommandWindow::ESend::Sent) << c.typed;
        EXPECT_TRUE(r.addedToHistory) << c.typed;
        // An empty replyBox means no message box for a send that went out.
        EXPECT_STREQ(r.replyBox, "") << c.typed;
        EXPECT_EQ(sent, std::vector<std::string>{c.bytes}) << c.typed;
        EXPECT_EQ(adopted, std::vector<std::string>{c.adopted}) << c.typed;
        EXPECT_EQ(status, std::vector<std::string>{"0:Message Sent"}) << c.typed;
        ASSERT_FALSE(theCommandHistory.empty());
        EXPECT_EQ(theCommandHistory.front(), c.typed) << "the history keeps the whole text";
    }
    EXPECT_EQ(theCommandHistory.size(), 5u);
    // Every one of the five sends asked for the box, so the size and the flag are both checked
    // here.
    EXPECT_EQ(boxes, std::vector<BOOL>(5, TRUE)) << "no port: the frame's box";
}

TEST_F(CommandWindowTest, AnEmptyOrUnreadableEntryIsInvalidAndNothingGoesOut)
{
    const std::string empty;
    // The loop covers an empty string and a null pointer; both must be refused before the sender
    // is ever called.
    for (const std::string* typed : {&empty, static_cast<const std::string*>(nullptr)}) {
        status.clear();
        const auto r = window.Send(typed, sender);
        EXPECT_EQ(r.result, CCommandWindow::ESend::Invalid);
        EXPECT_STREQ(r.replyBox, "Invalid Entry");
        EXPECT_EQ(status, std::vector<std::string>{"0:Invalid Entry"});
        EXPECT_FALSE(r.addedToHistory);
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(adopted.empty());
    EXPECT_TRUE(theCommandHistory.empty());
}

TEST_F(CommandWindowTest, AFailedSendSaysMessageNotSent)
{
    // With the port callback failing, the result is NotSent and the status says so, yet the
    // command still enters the history.
    portOpen = FALSE;
    const std::string typed = "$JI";
    const auto r = window.Send(&typed, sender);
    EXPECT_EQ(r.result, CCommandWindow::ESend::NotSent);
    EXPECT_EQ(boxes, std::vector<BOOL>{TRUE});
    EXPECT_EQ(status, std::vector<std::string>{"0:Message Not Sent"});
    EXPECT_EQ(theCommandHistory, std::vector<std::string>{"$JI"}) << "tried commands are kept";
}

// An entry is skipped only when it equals the newest one, compared case-sensitively on the whole
// typed text. So "A\r\nB" followed by "A" keeps both, although both send "A".
TEST_F(CommandWindowTest, TheHistorySkipsOnlyARepeatOfTheNewest)
{
    struct {
        std::vector<std::string> typed;
        std::vector<std::string> history; // newest first
    } const cases[] = {
        {{"A", "A"}, {"A"}},
        {{"A", "B", "A"}, {"A", "B", "A"}},
        {{"A", "a"}, {"a", "A"}},
        {{"A\r\nB", "A"}, {"A", "A\r\nB"}},
    };
    for (const auto& c : cases) {
        theCommandHistory.clear();
        // The window is built after the history is cleared, so its own list starts empty for each
        // case.
        CCommandWindow fresh;
        std::vector<bool> added;
        for (const std::string& t : c.typed)
            added.push_back(fresh.Send(&t, sender).addedToHistory);
        EXPECT_EQ(theCommandHistory, c.history);
        EXPECT_EQ(fresh.List(), c.history);
        // The last send was added exactly when nothing was dropped: in the first case, two typed
        // entries leave one in the history, so the expected value is false.
        EXPECT_EQ(added.back(), c.history.size() == c.typed.size());
    }
}

// The repeat check uses the window's own list, which is copied from the shared history when the
// window is built. Later sends from other windows reach only the shared history, not an open
// window's list.
TEST_F(CommandWindowTest, EachWindowJudgesARepeatByItsOwnList)
{
    theCommandHistory = {"$JT"};
    CCommandWindow first;
    CCommandWindow second;
    EXPECT_EQ(second.List(), std::vector<std::string>{"$JT"}) << "a window opens on the history";

    const std::string a = "$JI";
    EXPECT_TRUE(first.Send(&a, sender).addedToHistory);
    // The history's newest is now the other window's send; this window's list has never had it.
    EXPECT_TRUE(second.Send(&a, sender).addedToHistory);
    EXPECT_EQ(second.List(), (std::vector<std::string>{"$JI", "$JT"}));
    // first's newest entry is its own "$JI", so this send is skipped. The shared history holds
    // "$JI" twice, once from each window's first send.
    EXPECT_FALSE(first.Send(&a, sender).addedToHistory) << "the newest of its own list";
    EXPECT_EQ(first.List(), (std::vector<std::string>{"$JI", "$JT"}));
    EXPECT_EQ(theCommandHistory, (std::vector<std::string>{"$JI", "$JI", "$JT"}));

    // What the other window sends does not reach an open window's list.
    const std::string b = "$JSHOW";
    EXPECT_TRUE(first.Send(&b, sender).addedToHistory);
    EXPECT_EQ(second.List(), (std::vector<std::string>{"$JI", "$JT"}));
    // A window built now copies the shared history as it stands, "$JSHOW" included.
    EXPECT_EQ(CCommandWindow().List(), theCommandHistory) << "a window opened now has it";
}

TEST_F(CommandWindowTest, RepliesShowForSixSecondsAfterTheLastSendAlsoAcrossTheWrap)
{
    // The second start, 0xFFFFF000, is 4096 ms before the 32-bit tick count wraps, so the 6000 ms
    // window crosses zero and the elapsed time must still come out right.
    for (DWORD start : {0xF0000000u, 0xFFFFF000u}) {
        clock->Set(start);
        window.Start();
        const std::string typed = "$JI";
        window.Send(&typed, sender);
        // At 5999 ms a reply is still taken; one more millisecond makes 6000, which is refused, so
        // the window runs from the send up to but not including 6000 ms.
        clock->Advance(5999);
        FeedText("$>JI,311,1\r\n");
        EXPECT_TRUE(Update(theDataObjectReply)) << start;
        EXPECT_EQ(window.ReplyText(), "$>JI,311,1\r\n");
        clock->Advance(1);
        FeedText("$>JT,PLM2\r\n");
        EXPECT_FALSE(Update(theDataObjectReply)) << start << ": 6000 ms after the send";
        // The refused update still adds its line to the text; only the return value says the
        // window is closed.
        EXPECT_EQ(window.ReplyText(), "$>JI,311,1\r\n$>JT,PLM2\r\n") << "still gathered";
        // A new send empties the text and opens a new window.
        window.Send(&typed, sender);
        EXPECT_EQ(window.ReplyText(), "");
        FeedText("$>JSAVE,OK\r\n");
        EXPECT_TRUE(Update(theDataObjectReply));
        EXPECT_EQ(window.ReplyText(), "$>JSAVE,OK\r\n");
    }
    // An update from a different decoder, or a zero LPARAM, is never taken, even while the reply
    // window is open.
    EXPECT_FALSE(window.OnDataObjectUpdate(reinterpret_cast<LPARAM>(&theDataObjectNMEA)));
    EXPECT_FALSE(window.OnDataObjectUpdate(0));
}

TEST_F(CommandWindowTest, BeaconLinesPassedOverNeverAppearLater)
{
    window.Start();
    // Beacon lines read while the flag is FALSE are passed over, not held back, so turning the
    // flag on later shows only beacon lines that arrive after that.
    theShowBeaconReply = FALSE;
    FeedText("$CRMSK,1\r\n");
    Update(theDataObjBeaconRply);
    EXPECT_EQ(window.ReplyText(), "");
    theShowBeaconReply = TRUE;
    FeedText("$>JI,311,1\r\n");
    Update(theDataObjectReply);
    EXPECT_EQ(window.ReplyText(), "$>JI,311,1\r\n");
    FeedText("$CRMSK,2\r\n");
    Update(theDataObjBeaconRply);
    EXPECT_EQ(window.ReplyText(), "$>JI,311,1\r\n$CRMSK,2\r\n");
}

TEST_F(CommandWindowTest, OnlyLinesAfterTheStartAreRead)
{
    // Start marks the decoder's current place, so lines decoded before it never reach the reply
    // text.
    FeedText("$>OLD\r\n");
    window.Start();
    FeedText("$>NEW\r\n");
    EXPECT_TRUE(Update(theDataObjectReply));
    EXPECT_EQ(window.ReplyText(), "$>NEW\r\n");
}

TEST_F(CommandWindowTest, ALineOf1024BytesShows1023Characters)
{
    window.Start();
    // The decoder ends a line at 1024 bytes; the rest of it is no line of any decoder.
    const std::string line = "$>" + std::string(1100, 'x') + "\r\n";
    FeedText(line);
    EXPECT_TRUE(Update(theDataObjectReply));
    EXPECT_EQ(window.ReplyText(), line.substr(0, 1023));
}

TEST_F(CommandWindowTest, AReaderThatFellBehindGetsWhatTheHistoryHoldsAndCountsTheRest)
{
    std::string debug;
    const auto old = platform::SetDebugOutputSink([&](std::string_view s) { debug += s; });
    window.Start();
    std::string all;
    for (int i = 0; i < 100; ++i)
        all += "$>L" + std::to_string(i) + "\r\n";
    FeedText(all); // 100 lines between two notifications
    EXPECT_TRUE(Update(theDataObjectReply));
    std::string expected;
    for (int i = 36; i < 100; ++i)
        expected += "$>L" + std::to_string(i) + "\r\n";
    EXPECT_EQ(window.ReplyText(), expected);
    EXPECT_EQ(debug, "<RCommand replies> 36 lines lost\n");
    // Exactly the history's depth loses nothing.
    debug.clear();
    all.clear();
    for (int i = 0; i < 64; ++i)
        all += "$>M" + std::to_string(i) + "\r\n";
    FeedText(all);
    Update(theDataObjectReply);
    EXPECT_EQ(window.ReplyText(), expected + all);
    EXPECT_EQ(debug, "");
    // Puts back the sink that was in place before the test.
    platform::SetDebugOutputSink(old);
}

// Checks that the help table has kCommandHelpRows rows in the order of the patterns. Each help
// text must end in a last line starting with "EXAMPLE:", must not end in a line break, and must
// use only CR LF pairs.
TEST(CommandHelpTable, FortyOneRowsEachEndingInAnExample)
{
    const char* const patterns[kCommandHelpRows] = {
        "$JBAUD,r[,OTHER]", "$JBIN,msg,r[,OTHER]", "$J4STRING[,r][,OTHER]", "$JASC,GPxxx,r[,OTHER]",
        "$JASC,RTCM,r[,OTHER]", "$JASC,BEAC,r[,OTHER]", "$JASC,VIRTUAL,r[,OTHER]", "$JASC,Dx,r[,OTHER]",
        "$JASC,X,r[,OTHER]", "$JAGE,age", "$JAIR,m", "$JALT,c,v[,GEOID]", "$JAPP[,app]", "$JCONN,p", "$JDCO,v",
        "$JDIFF,option", "$JFREQ,KHz,r", "$JGEO[,ALL]", "$JI", "$JK,code", "$JLBEAM", "$JLXBEAM", "$JLIMIT,v",
        "$JMASK,e", "$JOFF[,OTHER]", "$JOMS", "$JOMR", "$JPOS,Lat,Lon", "$JRESET[,ALL]", "$JSAVE",
        "$JSHOW[,subset]", "$JT", "$JWAASPRN[,sv1[,sv2]]", "$JFLASH,QUERRYCONNECT", "$JFLASH,FILE,OPEN",
        "$JFLASH,FILE,CLOSE", "$JFLASH,FREESPACE", "$JFLASH,DIR", "$JFLASH,FILE,NAME", "$JFLASH,NOTIFY,CONNECT,1",
        "$JFLASH,NOTIFY,CONNECT,0",
    };
    // The table's real size must equal the constant, so the loop bound and the patterns array
    // match it.
    ASSERT_EQ(sizeof theCommandHelpTable / sizeof theCommandHelpTable[0], std::size_t(kCommandHelpRows));
    for (int row = 0; row < kCommandHelpRows; ++row) {
        const SCommandHelp& h = theCommandHelpTable[row];
        EXPECT_STREQ(h.command, patterns[row]) << row;
        const std::string help = h.help;
        // last is the final CR LF, and the text just after it must begin with "EXAMPLE:".
        const std::size_t last = help.rfind("\r\n");
        ASSERT_NE(last, std::string::npos) << row;
        EXPECT_EQ(help.compare(last + 2, 8, "EXAMPLE:"), 0) << row << ": " << help;
        EXPECT_NE(help.substr(help.size() - 2), "\r\n") << row;
        // Line ends are CR LF, never one alone.
        for (std::size_t i = 0; i < help.size(); ++i) {
            if (help[i] == '\r') {
                EXPECT_EQ(help[i + 1], '\n') << row;
            }
            if (help[i] == '\n') {
                EXPECT_EQ(help[i - 1], '\r') << row;
            }
        }
    }
    // Row 9 is also checked word for word as a sample of the full text.
    EXPECT_STREQ(theCommandHelpTable[9].help, "Set the age at which the differential correctors will time out\r\n"
                                              "age = time-out in seconds.\r\n"
                                              "EXAMPLE:  set age to 30 seconds   $JAGE,30");
}

} // namespace
