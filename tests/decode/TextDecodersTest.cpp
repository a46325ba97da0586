/*
 * Feeds text lines through the DecodersTest fixture and checks which data objects are notified,
 * what text each keeps, and what the debug and diagnostic objects parse from their fields. SetUp
 * registers four objects, so Notified counts them from zero. Every other object is checked through
 * its stored text, history or counters. The fixture clock is advanced between feeds to probe how
 * long an acknowledgement keeps handing lines to the beacon object.
 */
#include "decode/GpsTime.h"
#include "decode/TextDecoders.h"
#include "tests/decode/DecodersFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace streambuilder;

class TextDecodersTest : public DecodersTest {
protected:
    void SetUp() override
    {
        DecodersTest::SetUp();
        // Only these four objects are listened to. Reply, RTCM and general-message objects are
        // checked through DataText or StoredCount instead.
        Listen(theDataObjectNMEA);
        Listen(theDataObjBeaconRply);
        Listen(theDataObjectDebug);
        Listen(theDataObjectDiag1);
    }
};

TEST_F(TextDecodersTest, BeaconAcknowledgementAndTheLinesAfterIt)
{
    Feed("$PCABC,ACK\r\n");
    EXPECT_EQ(Notified(theDataObjBeaconRply), 1);
    EXPECT_EQ(Notified(theDataObjectNMEA), 0);
    EXPECT_EQ(DataText(theDataObjBeaconRply), "$PCABC,ACK\r\n");
    EXPECT_EQ(DataText(theDataObjectNMEA), "");
    EXPECT_LT(theDataObjectNMEA.GetMsSinceLast(), 10u); // only time-stamped

    // Even 9999 ms after the acknowledgement, the following line is still given to the beacon
    // object as well as to NMEA.
    clock.Advance(9999);
    Feed("$PCDEF,12\r\n");
    EXPECT_EQ(Notified(theDataObjBeaconRply), 2);
    EXPECT_EQ(Notified(theDataObjectNMEA), 1);
    EXPECT_EQ(DataText(theDataObjectNMEA), "$PCDEF,12\r\n");
    EXPECT_EQ(DataText(theDataObjBeaconRply), "$PCDEF,12\r\n");

    // One more millisecond and the next line reaches NMEA only, so the beacon count stays at 2.
    clock.Advance(1);
    Feed("$PCGHI,34\r\n");
    EXPECT_EQ(Notified(theDataObjBeaconRply), 2);
    EXPECT_EQ(Notified(theDataObjectNMEA), 2);
    // Beacon lines of its own reach the beacon decoder directly.
    Feed("$CRMC,1\r\n");
    EXPECT_EQ(Notified(theDataObjBeaconRply), 3);
}

TEST_F(TextDecodersTest, ShortOrOtherNmeaLinesAreOrdinary)
{
    Feed("$PCABC,ACK\r\n");
    // None of these raises the beacon count past the acknowledgement's 1. ACK in a later field of
    // a $GP line is not an acknowledgement, and other talker prefixes are plain NMEA.
    for (const char* line : {"$PC,1\r\n", "$GPGGA,ACK,1\r\n", "$HEHDT,1\r\n"}) {
        SCOPED_TRACE(line);
        Feed(line);
        EXPECT_EQ(DataText(theDataObjectNMEA), line);
    }
    EXPECT_EQ(Notified(theDataObjectNMEA), 3);
    EXPECT_EQ(Notified(theDataObjBeaconRply), 1); // $PC,1 is too short to be handed over
}

TEST_F(TextDecodersTest, LinesKeepOrDropTheirLineEnd)
{
    // All six lines arrive in one feed, so the decoders must split the stream at each line end
    // themselves.
    Feed(Cat({Reply("JI,1"), RtcmLine("abc"), Line("fAxyz"), NmeaLine("GPGSA,1"), DiagLine({"1", "2"}),
              DebugLine(3, "x")}));
    // Reply and RTCM texts keep their CR LF, while the diagnostic and debug texts drop it.
    EXPECT_EQ(DataText(theDataObjectReply), "$>JI,1\r\n");
    EXPECT_EQ(DataText(theDataObjectRTCM), "fAxyz\r\n");
    EXPECT_EQ(DataText(theDataObjectDiag1), "$RD1,1,2");
    EXPECT_EQ(DataText(theDataObjectDebug), "$RX,3,x");
    char entry[4096];
    // The history entry keeps the CR LF that the current diagnostic text drops.
    ASSERT_TRUE(theDataObjectDiag1.GetHistoryText(0, entry, sizeof entry));
    EXPECT_STREQ(entry, "$RD1,1,2\r\n");
}

TEST_F(TextDecodersTest, GeneralMessagesReachNoDecoder)
{
    Feed("$RMSG,hello\r\n");
    Feed(Bytes(8, 0));
    EXPECT_EQ(theDataObjectGenMsg.StoredCount(), 0u);
    // At least 13 of the 21 fed bytes (a 13-byte line plus 8 zeros) are counted as skipped rather
    // than decoded.
    EXPECT_GT(theDataObjectMgr.GetSkippedBytes(), 12u);
}

TEST_F(TextDecodersTest, DebugLinesFillTheNumberedTable)
{
    // $RX,n,text stores the text under index n and raises that index's change count.
    Feed("$RX,5,AGC low\r\n");
    EXPECT_EQ(theDataObjectDebug.GetLineText(5), "AGC low");
    EXPECT_EQ(theDataObjectDebug.GetChangeCount(5), 1);
    EXPECT_EQ(Notified(theDataObjectDebug), 1);
    // Everything after the index, commas included, is the line's text.
    Feed("$RX,39,a,b,c\r\n");
    EXPECT_EQ(theDataObjectDebug.GetLineText(39), "a,b,c");
    ForgetNotifications();

    // These six inputs are rejected for the table: an index of 40 or -1, no number, no text field,
    // a number too big to read, and an empty index. None of them notifies.
    for (const char* line : {"$RX,40,x\r\n", "$RX,-1,x\r\n", "$RX,abc,x\r\n", "$RX,7\r\n",
                             "$RX,99999999999999999999,x\r\n", "$RX,,x\r\n"}) {
        SCOPED_TRACE(line);
        Feed(line);
        EXPECT_EQ(Notified(theDataObjectDebug), 0);
        // Still stored, without its CR LF.
        EXPECT_EQ(DataText(theDataObjectDebug) + "\r\n", line);
    }
    // Only indexes 5 and 39 were counted, so no rejected line touched the table.
    for (int n = 0; n < CDataObjectDebug::kLines; ++n)
        EXPECT_EQ(theDataObjectDebug.GetChangeCount(n), n == 5 || n == 39 ? 1 : 0) << n;
    // Reads outside the table give empty text and a zero count rather than failing.
    EXPECT_EQ(theDataObjectDebug.GetLineText(-1), "");
    EXPECT_EQ(theDataObjectDebug.GetChangeCount(41), 0);
}

TEST_F(TextDecodersTest, DebugResetZeroesCountersKeepsTextsTellsNobody)
{
    Feed("$RX,5,AGC low\r\n");
    ForgetNotifications();
    // Reset zeroes every change count but keeps the stored texts. It notifies nobody and empties
    // the current text.
    theDataObjectDebug.Reset();
    EXPECT_EQ(theDataObjectDebug.GetChangeCount(5), 0);
    EXPECT_EQ(theDataObjectDebug.GetLineText(5), "AGC low");
    EXPECT_EQ(Notified(theDataObjectDebug), 0);
    EXPECT_EQ(DataText(theDataObjectDebug), "");
}

TEST_F(TextDecodersTest, AReaderSeesTheFirstLineAfterAResetEvenWithTheSameCount)
{
    Feed("$RX,5,AGC low\r\n");
    const CDataObjectDebug::SLineStamp seen5 = theDataObjectDebug.GetLineStamp(5);
    const CDataObjectDebug::SLineStamp seen6 = theDataObjectDebug.GetLineStamp(6);
    EXPECT_FALSE(theDataObjectDebug.IsLineNewSince(5, seen5));
    theDataObjectDebug.Reset();
    // A reset changes the stamp even though the text stays.
    EXPECT_NE(theDataObjectDebug.GetLineStamp(5), seen5);
    EXPECT_FALSE(theDataObjectDebug.IsLineNewSince(5, seen5)) << "a kept text is not new";
    EXPECT_FALSE(theDataObjectDebug.IsLineNewSince(6, seen6));
    Feed("$RX,5,AGC high\r\n");
    EXPECT_EQ(theDataObjectDebug.GetChangeCount(5), 1) << "counts start from zero again";
    // Comparing counts alone would call this old, since the count is 1 both times. The stamp,
    // which the reset changed, tells the two apart.
    EXPECT_TRUE(theDataObjectDebug.IsLineNewSince(5, seen5)) << "count 1 again, but after a reset";
    EXPECT_FALSE(theDataObjectDebug.IsLineNewSince(5, theDataObjectDebug.GetLineStamp(5)));
}

TEST_F(TextDecodersTest, BitErrorRateField)
{
    const struct {
        const char* field;
        int min;
        BOOL range;
    } cases[] = {
        {"12-7", 7, TRUE},  {"-3", -3, FALSE},      {"", 0, FALSE},          {"abc", 0, FALSE},
        {"5-x", 5, TRUE},   {"x-5", 0, TRUE},       {"-3-5", -3, TRUE},      {"40", 40, FALSE},
        {"3-12", 3, TRUE},  {"99999999999-1", 0, TRUE}, {"7-99999999999", 7, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The field under test is the fifth value after the $RD1 tag. In the cases, 12-7 gives 7,
        // the smaller half, while a leading minus as in -3 is a sign, not a range.
        Feed(DiagLine({"0", "0", "0", "0", c.field, "6"}));
        EXPECT_EQ(theDataObjectDiag1.GetField5Min(), c.min);
        EXPECT_EQ(theDataObjectDiag1.IsField5Range(), c.range);
    }
    // With no fifth value, the previous line's minimum and range flag do not linger.
    Feed(DiagLine({"0", "0", "0", "0"})); // no field 5
    EXPECT_EQ(theDataObjectDiag1.GetField5Min(), 0);
    EXPECT_FALSE(theDataObjectDiag1.IsField5Range());
}

TEST_F(TextDecodersTest, StatusFieldsReadAsHexadecimal)
{
    const struct {
        const char* field;
        BOOL read;
        DWORD value;
    } cases[] = {
        {"1F", TRUE, 0x1F}, {"a0", TRUE, 0xA0}, {"FFFFFFFF", TRUE, 0xFFFFFFFF},
        {"zz", FALSE, 0},   {"", FALSE, 0},     {"123456789", FALSE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Field 9 is the case's text and field 10 is "2". Eight hex digits fill a DWORD, so nine
        // are refused.
        Feed(DiagLine({"0", "0", "0", "0", "0", "0", "0", "0", c.field, "2", "3", "4"}));
        // Starting at 0, a failed read shows as 0 whether or not it wrote the value.
        DWORD value = 0;
        EXPECT_EQ(theDataObjectDiag1.ParseHexField(&CDataObjectDiag1::GetField9, value), c.read);
        EXPECT_EQ(value, c.value);
        DWORD arm = 0;
        EXPECT_TRUE(theDataObjectDiag1.ParseHexField(&CDataObjectDiag1::GetField10, arm));
        EXPECT_EQ(arm, 2u);
    }
    // Twelve values make field 12 the last. Index 13 is past the end, and index 0 is the tag
    // itself.
    EXPECT_EQ(theDataObjectDiag1.GetFieldString(12), "4"); // the last field, without CR LF
    EXPECT_EQ(theDataObjectDiag1.GetFieldString(13), "");
    EXPECT_EQ(theDataObjectDiag1.GetFieldString(0), "$RD1");
}

TEST_F(TextDecodersTest, DiagnosticDateText)
{
    // These 16 seconds are subtracted from every time that has a week.
    theGpsUtcOffset = 16;
    const struct {
        const char* seconds;
        const char* week; // null: the line ends before field 2
        const char* text;
    } cases[] = {
        {"259200", "1773", "12/31/13  23:59:44"},
        {"10", "1", "01/12/80  23:59:54"},
        {"10.75", nullptr, "01/06/80  00:00:10"}, // week 0: no time, so no correction
        {"abc", "1773", "12/28/13  23:59:44"},    // unreadable seconds read as 0
        {"1e300", "1773", "01/06/80  00:00:00"},  // beyond any sane time: no time
        {"nan", "1773", "12/28/13  23:59:44"},    // not a number: unreadable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        std::vector<std::string> fields{c.seconds};
        if (c.week)
            fields.push_back(c.week);
        Feed(DiagLine(fields));
        // Worked case: week 1773 starts 12/29/13, plus 259200 s (3 days) gives 01/01/14 00:00:00,
        // and minus 16 s gives 12/31/13 23:59:44.
        EXPECT_EQ(theDataObjectDiag1.GetDateTimeText(), c.text);
    }
}

} // namespace
