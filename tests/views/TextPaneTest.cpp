// The text panes' line model (line ends, cut lines, the trim at 20000 characters, and what the
// screen shows of it) and the statistics fields read from message 97 and the decoder manager.
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/TextDecoders.h"
#include "tests/support/StreamBuilder.h"
#include "views/Statistics.h"
#include "views/TextPane.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextPaneModel, LineEndsBecomeOneCrLfAndLongLinesAreCut)
{
    struct {
        std::string line;
        bool appended;
        std::string text;
    } const cases[] = {
        {"$GPGGA,1", true, "$GPGGA,1\r\n"},
        {"$GPGGA,1\r\n", true, "$GPGGA,1\r\n"},
        {"$GPGGA,1\r\n\r\n\n\r", true, "$GPGGA,1\r\n"},
        {"$GP\rGGA\n", true, "$GP\rGGA\r\n"},
        {"\r\n\r", true, "\r\n"},
        {"\n", true, "\r\n"},
        {"", false, ""},
        {std::string(5000, 'x'), true, std::string(4096, 'x') + "\r\n"},
        {std::string(4096, 'x') + "\r\n", true, std::string(4096, 'x') + "\r\n"},
    };
    for (const auto& c : cases) {
        CTextPaneModel pane;
        const auto step = pane.AppendLine(c.line);
        EXPECT_EQ(step.appended, c.appended) << c.line.substr(0, 20);
        EXPECT_EQ(step.trimmed, 0u);
        EXPECT_EQ(pane.Text(), c.text) << c.line.substr(0, 20);
        EXPECT_EQ(step.added, c.text);
    }
}

TEST(TextPaneModel, PastTwentyThousandTheFirstFiveThousandGoBeforeTheNextLine)
{
    // A pane filled to `held` characters with 10-character lines (the last one shorter).
    const auto filled = [](std::size_t held) {
        CTextPaneModel pane;
        while (pane.Text().size() + 20 <= held)
            pane.AppendLine("12345678");
        pane.AppendLine(std::string(held - pane.Text().size() - 2, 'y'));
        return pane;
    };
    struct {
        std::size_t held;
        std::size_t trimmed;
    } const cases[] = {{19999, 0}, {20000, 0}, {20001, 5000}, {20005, 5000}};
    for (const auto& c : cases) {
        CTextPaneModel pane = filled(c.held);
        ASSERT_EQ(pane.Text().size(), c.held);
        const std::string before = pane.Text();
        const auto step = pane.AppendLine("$GPZDA,1");
        EXPECT_EQ(step.trimmed, c.trimmed) << c.held;
        EXPECT_EQ(pane.Text(), before.substr(c.trimmed) + "$GPZDA,1\r\n") << c.held;
    }
    // The cut may fall inside a line: the pane then begins mid-sentence.
    CTextPaneModel pane = filled(20001);
    pane.AppendLine("z");
    EXPECT_EQ(pane.Text().substr(0, 10), "12345678\r\n") << "5000 is a multiple of the 10-character lines";
    CTextPaneModel odd;
    odd.AppendLine(std::string(2000, 'a'));
    odd.AppendLine(std::string(2997, 'a')); // its CR is character 5000
    while (odd.Text().size() <= 20000)
        odd.AppendLine("bcd");
    odd.AppendLine("z");
    EXPECT_EQ(odd.Text().substr(0, 5), "\nbcd\r") << "the cut fell between CR and LF";
}

TEST(TextPaneModel, TheScreenShowsEachLineEndOnce)
{
    EXPECT_EQ(PaneDisplayText("a\r\nb\rc\nd\r\n"), "a\nb\nc\nd\n");
    struct {
        const char* text;
        std::size_t count;
        std::size_t shown;
    } const cases[] = {
        {"ab\r\ncd\r\n", 4, 3}, {"ab\r\ncd\r\n", 3, 2}, // the CR LF cut in two stays with the part after
        {"ab\r\ncd\r\n", 5, 4}, {"a\rb", 2, 2},  {"a\r\n", 0, 0}, {"a\r\n", 9, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PaneDisplayLength(c.text, c.count), c.shown) << c.text << " " << c.count;
        // Dropping that much of the shown text leaves what the rest of the model shows.
        const std::string model = c.text;
        const std::size_t count = std::min(c.count, model.size());
        EXPECT_EQ(PaneDisplayText(model).substr(c.shown), PaneDisplayText(model.substr(count))) << c.text;
    }
}

// ---- statistics -----------------------------------------------------------------------------------

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDecodersToStart(); }
    void TearDown() override { ResetDecodersToStart(); }
    static void Feed(const streambuilder::Bytes& b) { theDataObjectMgr.ProcessBytes(b.data(), int(b.size())); }
    static void Feed(const std::string& s)
    {
        theDataObjectMgr.ProcessBytes(reinterpret_cast<const BYTE*>(s.data()), int(s.size()));
    }
};

TEST_F(StatisticsTest, EachFieldComesFromItsOffset)
{
    Feed(std::string(20, 'q')); // bytes no decoder claims
    Feed(std::string("$RX,0,one\r\n$RX,0,two\r\n$RX,1,other\r\n"));
    Feed(streambuilder::CPayload(97).U32(0, 222222).U16(4, 0x0405).U16(6, 0x0607).U16(8, 0x0809).U16(10, 0x0A0B).Frame());
    SStatistics s;
    s.Refresh();
    EXPECT_EQ(s.spareCpu, 222222 * 0.00045);
    EXPECT_EQ(s.missedSubframes, 0x0405);
    EXPECT_EQ(s.maxSubframePending, 0x0607);
    EXPECT_EQ(s.missedAccumulations, 0x0809);
    EXPECT_EQ(s.missedMeasurements, 0x0A0B);
    EXPECT_EQ(s.unprocessedBytes, unsigned(theDataObjectMgr.GetSkippedBytes()));
    EXPECT_GE(s.unprocessedBytes, 13u);
    EXPECT_EQ(s.debugMsg0Count, 2);

    // Unsigned fields: the top bit set is a large positive number.
    Feed(streambuilder::CPayload(97).U32(0, 0x80000000u).U16(4, 0xFFFF).Frame());
    s.Refresh();
    EXPECT_DOUBLE_EQ(s.spareCpu, 2147483648.0 * 0.00045);
    EXPECT_EQ(s.missedSubframes, 65535);

    theDataObjectMgr.ResetStream();
    s.Refresh();
    EXPECT_EQ(s.unprocessedBytes, 0u) << "a new connection counts from 0";
}

} // namespace
