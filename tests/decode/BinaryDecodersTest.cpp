/*
 * Feeds hand-built binary messages through the decoders and checks what the global decoder objects
 * then report. CPayload writes fields at payload offsets and wraps them into a frame, Feed passes
 * the frame on, and each test reads the theDataObjectBinaryMsg accessors or shared globals such as
 * theGpsUtcOffset and the two age counters. These objects and globals outlive each test, so a test
 * sets every field it later reads. Listen and Notified count the change notices a decoder sends.
 */
#include "decode/BinFrame.h"
#include "decode/BinaryDecoders.h"
#include "decode/ChanRecord.h"
#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "tests/decode/DecodersFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace streambuilder;

class BinaryDecodersTest : public DecodersTest {};

// Message 99 carries the offset as a signed byte at 1 (0xF2 is -14) and message 2 carries it as a
// word at 8. Whichever arrived last sets theGpsUtcOffset, and resetting message 2 puts it back to
// 0.
TEST_F(BinaryDecodersTest, GpsUtcOffsetFollowsTheLatestOfMessages2And99)
{
    Feed(CPayload(99).U8(1, 0xF2).Frame());
    EXPECT_EQ(theGpsUtcOffset, -14);
    Feed(CPayload(2).U16(8, 18).Frame());
    EXPECT_EQ(theGpsUtcOffset, 18);
    theDataObjectBinaryMsg2.Reset(); // files the zeroed buffer
    EXPECT_EQ(theGpsUtcOffset, 0);
}

TEST_F(BinaryDecodersTest, AgeCountersClearedByTheirKinds)
{
    // Each row gives a message id and whether it should zero counter A and counter B. Both
    // counters start at 7, so a 7 left afterwards means the message did not touch that counter.
    const struct {
        WORD id;
        bool clearsA;
        bool clearsB;
    } cases[] = {
        {100, true, false}, {71, true, false}, {76, true, false},  {101, true, false}, {102, true, false},
        {59, true, false},  {61, true, true},  {65, true, true},   {66, true, true},   {36, true, true},
        {69, true, true},   {49, true, true},  {39, true, true},   {1, false, false},  {80, false, false},
        {89, false, false}, {98, false, false}, {97, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        theMsgAgeA = 7;
        theMsgAgeB = 7;
        Feed(CPayload(c.id).Frame());
        EXPECT_EQ(theMsgAgeA, c.clearsA ? 0u : 7u);
        EXPECT_EQ(theMsgAgeB, c.clearsB ? 0u : 7u);
    }
}

// ---- Message 1 ---------------------------------------------------------------------------------------

TEST_F(BinaryDecodersTest, CourseAndSpeed)
{
    // North and east speeds at payload 32 and 36 give the course as the angle from north toward
    // east, wrapped into [0, 360), and the speed as their length. For example, 3 and 4 give 53.13
    // degrees and 5, and 0 and -1 give 270 rather than -90.
    const struct {
        float vN, vE;
        double course, speed;
    } cases[] = {
        {0, -1, 270, 1}, {1, 0, 0, 1},          {0, 1, 90, 1},         {-1, 0, 180, 1},
        {3, 4, 53.13010235, 5}, {0, 0, 0, 0},   {1e-5f, 0, 0, 1e-5},   {-1, -1e-9f, 180, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vN << "," << c.vE);
        Feed(CPayload(1).F32(32, c.vN).F32(36, c.vE).Frame());
        EXPECT_NEAR(theDataObjectBinaryMsg1.GetCourse(), c.course, 1e-6);
        EXPECT_NEAR(theDataObjectBinaryMsg1.GetSpeed(), c.speed, 1e-6);
        EXPECT_GE(theDataObjectBinaryMsg1.GetCourse(), 0.0);
        EXPECT_LT(theDataObjectBinaryMsg1.GetCourse(), 360.0);
    }
    // Numbers that are no numbers: no course, never out of range.
    Feed(CPayload(1).F32(32, std::numeric_limits<float>::quiet_NaN()).F32(36, 1).Frame());
    // A NaN north speed must not produce a NaN course; the course reads 0 instead.
    EXPECT_EQ(theDataObjectBinaryMsg1.GetCourse(), 0.0);
}

TEST_F(BinaryDecodersTest, NavigationModeTexts)
{
    const char* const texts[] = {"No Fix",   "2-D no diff", "3-D no diff", "2-D DIFF",
                                 "3-D DIFF", "RTK Search",  "3-D RTK",     "UnKnwn"};
    // The mode comes from the low bits of the word at 48, and the 0xFF upper byte changes neither
    // the mode nor the high-bit flag.
    for (WORD mode = 0; mode < 8; ++mode) {
        Feed(CPayload(1).U16(48, WORD(mode | 0xFF00)).Frame());
        EXPECT_EQ(theDataObjectBinaryMsg1.GetNavMode(), mode);
        EXPECT_STREQ(theDataObjectBinaryMsg1.GetNavModeText(), texts[mode]);
        EXPECT_EQ(theDataObjectBinaryMsg1.GetNavModeHighBit(), 0);
    }
    // 0x0084 sets bit 7, which is read as the high bit, and leaves mode 4 in the low bits.
    Feed(CPayload(1).U16(48, 0x0084).Frame());
    EXPECT_EQ(theDataObjectBinaryMsg1.GetNavModeHighBit(), 1);
    EXPECT_STREQ(theDataObjectBinaryMsg1.GetNavModeText(), "3-D DIFF");
}

// Date texts of messages 1 and 99: the GPS-UTC offset, and weeks around the rollovers.
TEST_F(BinaryDecodersTest, DateTextsOfTheNavigationMessages)
{
    // Each row gives a week, the seconds of week and a GPS-UTC offset, with the text both messages
    // should print as MM/DD/YY  HH:MM:SS. Week 1773 plus 259200 s is 01/01/14 00:00:00, and an
    // offset of 16 steps it back to 12/31/13 23:59:44. Fractions of a second are dropped, and
    // infinite, NaN or huge negative seconds give the epoch text.
    const struct {
        WORD week;
        double seconds;
        int offset;
        const char* text;
    } cases[] = {
        {0, 0, 16, "01/06/80  00:00:00"},        // week 0: no time yet, no correction
        {1773, 259200, 16, "12/31/13  23:59:44"},
        {1773, 259200, 0, "01/01/14  00:00:00"},
        {1, 10, 16, "01/12/80  23:59:54"},       // back into week 0
        {1024, 5, 13, "08/21/99  23:59:52"},     // across the first 1024-week rollover
        {2048, 3, 18, "04/06/19  23:59:45"},     // and the second
        {2047, 604799, -2, "04/07/19  00:00:01"}, // forward over a week's end
        {1773, 59.75, 0, "12/29/13  00:00:59"},
        {65535, 0, 18, kInvalidDateText},        // beyond the calendar
        {1773, std::numeric_limits<double>::infinity(), 18, "01/06/80  00:00:00"},
        {1773, std::numeric_limits<double>::quiet_NaN(), 18, "01/06/80  00:00:00"},
        {1773, -1e30, 18, "01/06/80  00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.week << " " << c.seconds << " " << c.offset);
        // Message 99 sets the offset (a signed byte) and gives the time, as message 1 does.
        Feed(CPayload(99).S8(1, std::int8_t(c.offset)).U16(2, c.week).F64(4, c.seconds).Frame());
        ASSERT_EQ(theGpsUtcOffset, c.offset);
        std::string text;
        theDataObjectBinaryMsg99.GetDateTimeText(text);
        EXPECT_EQ(text, c.text);
        // Message 1 carries no offset of its own, so its text uses the one message 99 has just
        // set.
        Feed(CPayload(1).U16(2, c.week).F64(4, c.seconds).Frame());
        EXPECT_EQ(theDataObjectBinaryMsg1.GetDateTimeText(), c.text);
    }
}

// ---- Messages 2, 89, 99 ------------------------------------------------------------------------------

TEST_F(BinaryDecodersTest, SatellitesUsedByMessage2)
{
    // Bits 5-9 = 13 (PRN 133) used by bit 2; bits 10-14 = 2 (PRN 122) not used (bit 3 clear).
    const WORD sbas = WORD((13 << 5) | (1 << 2) | (2 << 10));
    // The word at 4 sets bit n when PRN n+1 is used. 0x80000005 sets bits 0, 2 and 31, so PRNs 1,
    // 3 and 32 count as used.
    Feed(CPayload(2).U32(4, 0x80000005u).U16(14, sbas).Frame());
    const struct {
        int prn;
        int used;
    } cases[] = {{1, 1}, {2, 0}, {3, 1}, {32, 1}, {31, 0}, {133, 1}, {122, 0},
                 {120, 0}, {0, 0}, {33, 0}, {119, 0}, {139, 0}, {-1, 0}};
    // PRNs outside 1-32 and the two SBAS slots, such as 0, 33, 119, 139 and -1, must read as not
    // used.
    for (const auto& c : cases)
        EXPECT_EQ(theDataObjectBinaryMsg2.IsPrnUsed(c.prn), c.used) << c.prn;

    // Here the PRN field 13 sits in the second SBAS slot, whose used flag is bit 3, so bit 2 alone
    // does not mark it.
    Feed(CPayload(2).U16(14, WORD((13 << 10) | (1 << 2))).Frame()); // second satellite, bit 3 clear
    EXPECT_EQ(theDataObjectBinaryMsg2.IsPrnUsed(133), 0);
    Feed(CPayload(2).U16(14, WORD((13 << 10) | (1 << 3))).Frame());
    EXPECT_EQ(theDataObjectBinaryMsg2.IsPrnUsed(133), 1);
}

TEST_F(BinaryDecodersTest, SbasChannelsOfMessage89)
{
    // Records are 24 bytes from payload offset 8, with the PRN at +1. Records 1 and 2 both hold
    // PRN 138, and the first of them decides its answer.
    Feed(CPayload(89).U8(5, 0x04).U16(6, 1).U8(8 + 1, 135).U8(32 + 1, 138).U8(56 + 1, 138).Frame());
    EXPECT_EQ(theDataObjectBinaryMsg89.IsResidualInMm(), 1);
    EXPECT_EQ(theDataObjectBinaryMsg89.IsPrnUsed(135), 0);
    EXPECT_EQ(theDataObjectBinaryMsg89.IsPrnUsed(138), 0); // the first record with 138 wins
    Feed(CPayload(89).U8(5, 0x02).U8(32 + 1, 138).U8(56 + 1, 138).Frame());
    EXPECT_EQ(theDataObjectBinaryMsg89.IsPrnUsed(138), 1);
    EXPECT_EQ(theDataObjectBinaryMsg89.IsResidualInMm(), 0);
    // PRN 0 marks an idle record, so asking for it never matches one.
    EXPECT_EQ(theDataObjectBinaryMsg89.IsPrnUsed(0), 0); // idle records never match
}

TEST_F(BinaryDecodersTest, Message99ModeAndClock)
{
    // The low three bits of byte 0 give the track mode (0 No Time up to 3 FIX_3D, anything else
    // UnKnwn), and its bit 4 is the millimetre-residual flag. So 0x13 is FIX_3D in millimetres,
    // and 0x17 is unknown in millimetres. The NCO error is the signed word at 300.
    const struct {
        BYTE mode;
        const char* text;
        int mm;
    } cases[] = {{0x13, "FIX_3D", 1}, {0x00, "No Time", 0}, {0x01, "FIX_NO", 0}, {0x02, "FIX_2D", 0},
                 {0x04, "UnKnwn", 0}, {0x17, "UnKnwn", 1}};
    for (const auto& c : cases) {
        Feed(CPayload(99).U8(0, c.mode).S16(300, -321).Frame());
        EXPECT_STREQ(theDataObjectBinaryMsg99.GetTrackModeText(), c.text);
        EXPECT_EQ(theDataObjectBinaryMsg99.IsResidualInMm(), c.mm);
        EXPECT_EQ(theDataObjectBinaryMsg99.GetNcoError(), -321);
    }
}

// The channel records of message 99 read in place, with the message's own residual unit.
TEST_F(BinaryDecodersTest, Message99RecordsThroughTheRecordReference)
{
    const struct {
        BYTE mode;      // payload byte 0; bit 4 = residuals in millimetres
        BYTE state1;    // record +4
        BYTE ura;       // record +10
        double residual, uraMetres;
    } cases[] = {
        {0x13, 0x02, 0x0F, -1.234, 9999},
        {0x03, 0x02, 0x12, -123.4, 4},  // only the low nibble of the URA byte counts
        {0x13, 0x01, 0x0F, -1.234, 0},  // URA only in state 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        CPayload p(99);
        // Channel records are 24 bytes from payload offset 12, so channel 4 starts at 108.
        const size_t rec = 12 + 24 * 4; // channel 4
        p.U8(0, c.mode).U8(rec + 1, 17).U8(rec + 2, 0x43).U8(rec + 4, c.state1).U8(rec + 10, c.ura);
        // Amplitude 1954 gives 20 dB. Residual -1234 reads as -1.234 m in millimetres, or -123.4 m
        // when bit 4 is clear.
        p.U16(rec + 12, 1954).S16(rec + 16, -1234);
        Feed(p.Frame());
        const CDataObjectBinaryMsg99& m = theDataObjectBinaryMsg99;
        // The reference reads the record inside the stored buffer and takes its unit flag from the
        // message.
        const CChanRecordRef r(layout::msg99::Record(m.Data(), 4), m.IsResidualInMm());
        EXPECT_NEAR(r.GetResidualMetres(), c.residual, 1e-9);
        EXPECT_EQ(r.GetUraMetres(), c.uraMetres);
        EXPECT_NEAR(r.GetSnrDb(), 20.0, 0.01);
        EXPECT_EQ(r.GetLockText(), "CX  ");
        // An idle channel next to it shows nothing.
        const CChanRecordRef idle(layout::msg99::Record(m.Data(), 5), m.IsResidualInMm());
        EXPECT_EQ(idle.GetSnrDb(), 0.0);
        EXPECT_EQ(idle.GetLockText(), "    ");
    }
}

// ---- Message 98 almanac table ------------------------------------------------------------------------

TEST_F(BinaryDecodersTest, AlmanacRecordsAreFiledBySatellite)
{
    // Eight 8-byte almanac records each carry their satellite number at +3. 0xFF marks an empty
    // slot and 32 lies outside the table, so only satellites 3 and 4 get filed.
    Listen(theDataObjectBinaryMsg98);
    CPayload p(98);
    const BYTE svs[8] = {3, 4, 0xFF, 32, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int k = 0; k < 8; ++k) {
        p.S16(8 * k, std::int16_t(-100 - k)).U8(8 * k + 2, BYTE(10 + k)).U8(8 * k + 3, svs[k]);
        p.U8(8 * k + 4, 2).U8(8 * k + 5, 1);
    }
    Feed(p.U8(64, 4).Frame());
    // One frame must cause exactly one change notice.
    EXPECT_EQ(Notified(theDataObjectBinaryMsg98), 1);
    for (int n = 0; n < CDataObjectBinaryMsg98::kTableSize; ++n) {
        SCOPED_TRACE(n);
        const BYTE* entry = theDataObjectBinaryMsg98.GetSvEntry(n);
        // A filed entry is a byte copy of its record; every other entry keeps the empty form, with
        // 0xFF at +3 and zeros elsewhere.
        if (n == 3 || n == 4) {
            const int k = n - 3;
            EXPECT_EQ(std::memcmp(entry, p.Data().data() + 8 * k, 8), 0);
            EXPECT_STREQ(theDataObjectBinaryMsg98.GetSvStatusText(n), "A");
        } else {
            EXPECT_EQ(entry[3], 0xFF);
            EXPECT_EQ(entry[0], 0);
            EXPECT_STREQ(theDataObjectBinaryMsg98.GetSvStatusText(n), "NoInfo");
        }
    }
    // Indexes outside 0 to kTableSize-1 give no entry and an empty status text.
    EXPECT_EQ(theDataObjectBinaryMsg98.GetSvEntry(-1), nullptr);
    EXPECT_EQ(theDataObjectBinaryMsg98.GetSvEntry(32), nullptr);
    EXPECT_STREQ(theDataObjectBinaryMsg98.GetSvStatusText(32), "");
}

TEST_F(BinaryDecodersTest, AlmanacStatusTexts)
{
    // Status 6 with flag 9 reads "A" just as 2 with 1 does. Status 2 with flag 0, 1 with flag 1
    // and 3 with flag 1 all give an empty text.
    const struct {
        BYTE status, flag;
        const char* text;
    } cases[] = {{0, 0, "NoInfo"}, {4, 0, "NoSuch"}, {0x80, 1, "NoSuch"}, {2, 1, "A"},
                 {2, 0, ""},       {1, 1, ""},       {3, 1, ""},          {6, 9, "A"}};
    for (const auto& c : cases) {
        // Fill(0xFF) leaves the other seven records empty, so only the first record is filed:
        // satellite 7, with its status at 4 and its flag at 5.
        Feed(CPayload(98).Fill(0xFF).U8(0 + 3, 7).U8(4, c.status).U8(5, c.flag).Frame());
        EXPECT_STREQ(theDataObjectBinaryMsg98.GetSvStatusText(7), c.text) << int(c.status) << "," << int(c.flag);
    }
}

TEST_F(BinaryDecodersTest, AlmanacResetEmptiesTheWholeTable)
{
    Listen(theDataObjectBinaryMsg98);
    // Record 0 is for satellite 0 and record 1 for satellite 9; the rest are empty.
    Feed(CPayload(98).Fill(0xFF).U8(3, 0).U8(8 + 3, 9).Frame());
    ASSERT_EQ(theDataObjectBinaryMsg98.GetSvEntry(9)[3], 9);
    ForgetNotifications();
    // Reset must empty every slot, not only the filled ones, and notify listeners once.
    theDataObjectBinaryMsg98.Reset();
    EXPECT_EQ(Notified(theDataObjectBinaryMsg98), 1);
    for (int n = 0; n < CDataObjectBinaryMsg98::kTableSize; ++n) {
        const BYTE* entry = theDataObjectBinaryMsg98.GetSvEntry(n);
        EXPECT_EQ(entry[3], 0xFF) << n;
        EXPECT_EQ(entry[0] | entry[1] | entry[2] | entry[4] | entry[5] | entry[6] | entry[7], 0) << n;
    }
}

// ---- Message 39 buffers ------------------------------------------------------------------------------

TEST_F(BinaryDecodersTest, BeiDouFramesGoToTheirSubTypeBuffer)
{
    // Each buffer holds a whole frame; BufferSize gives the length used for the all-zero
    // comparison.
    const int size = theDataObjectBinaryMsg39.BufferSize();
    const Bytes zero(size_t(size), 0);
    const struct {
        DWORD word;
        int buffer; // 1-3, 0 = none
    } cases[] = {{0x00000005u, 1}, {0x10000000u, 2}, {0x20000000u, 3}, {0x50000000u, 0}, {0xF0000001u, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // The decoders are reset each time so that buffers filled by an earlier case are zero
        // again.
        ResetDecodersToStart();
        ForgetNotifications();
        Listen(theDataObjectBinaryMsg39);
        const Bytes frame = CPayload(39).U32(4, c.word).U8(8, 0x33).Frame();
        Feed(frame);
        const BYTE* buffers[3] = {theDataObjectBinaryMsg39.Data(), theDataObjectBinaryMsg39.Data2(),
                                  theDataObjectBinaryMsg39.Data3()};
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(std::memcmp(buffers[b], (b + 1 == c.buffer ? frame : zero).data(), frame.size()), 0) << b;
        EXPECT_EQ(Notified(theDataObjectBinaryMsg39), 1);
        // The last frame has just arrived, so the time since it must be nearly zero.
        EXPECT_LT(theDataObjectBinaryMsg39.GetMsSinceLast(), 10u);
    }
}

// ---- Messages 100 and 59 -----------------------------------------------------------------------------

TEST_F(BinaryDecodersTest, L2ChannelAccessors)
{
    CPayload p(100);
    // Record i at payload 20 + 20i: PRN +1, L2 lock +2, L1P lock +3, L2 amplitude +4, L1P amplitude +6.
    auto rec = [&](int i, BYTE prn, BYTE l2Lock, BYTE l1pLock, WORD l2Amp, WORD l1pAmp) {
        const size_t at = 20 + 20 * size_t(i);
        p.U8(at + 1, prn).U8(at + 2, l2Lock).U8(at + 3, l1pLock).U16(at + 4, l2Amp).U16(at + 6, l1pAmp);
    };
    // 1719 x 4096 / 70400 is about 100, giving 20 dB; 17188 gives about 1000, giving 30 dB.
    rec(0, 5, 0x80, 0x43, 1719, 1719);
    rec(1, 6, 0x0C, 0x01, 1, 0);
    rec(11, 7, 0x01, 0x80, 17188, 17188);
    // record 2 absent (PRN 0)
    Feed(p.Frame());
    const CDataObjectBinaryMsg100& m = theDataObjectBinaryMsg100;
    // L1P SNR is 10 log10(amplitude x 4096 / 70400). Its fallbacks tell the cases apart: -6.6 for
    // zero amplitude, -66.6 for an absent record and -60 for index 12.
    EXPECT_NEAR(m.GetSnrDbL1P(0), 10 * std::log10(1719 * 4096 / 70400.0), 1e-9);
    EXPECT_NEAR(m.GetSnrDbL1P(0), 20.0, 0.01);
    EXPECT_NEAR(m.GetSnrDbL1P(1), -6.6, 1e-12); // zero amplitude
    EXPECT_NEAR(m.GetSnrDbL1P(2), -66.6, 1e-12); // absent
    EXPECT_NEAR(m.GetSnrDbL1P(12), -60, 1e-12);
    EXPECT_NEAR(m.GetSnrDbL1P(11), 30.0, 0.01);
    EXPECT_NEAR(m.GetSnrDbL2(0), 20.0, 0.01);
    EXPECT_EQ(m.GetSnrDbL2(1), 0.0); // y = 0.058 is below 0.1
    EXPECT_EQ(m.GetSnrDbL2(2), 0.0);
    EXPECT_EQ(m.GetSnrDbL2(12), 0.0);
    EXPECT_EQ(m.GetLockTextL2(0), "    "); // the L2 form has no N
    EXPECT_EQ(m.GetLockTextL1P(0), "CX  ");
    EXPECT_EQ(m.GetLockTextL2(1), "  BF");
    // Record 11's L1P lock 0x80 prints blank as well, so neither text shows the N that bit 7 gives
    // in the plain form.
    EXPECT_EQ(m.GetLockTextL1P(11), "    ");
    EXPECT_EQ(m.GetLockTextL2(11), "C   ");
    EXPECT_EQ(m.GetLockTextL2(2), "    ");
    EXPECT_EQ(m.GetLockTextL1P(12), "    ");
    // A negative index is no channel either.
    EXPECT_EQ(m.GetSnrDbL2(-1), 0.0);
    EXPECT_EQ(m.GetLockTextL2(-1), "    ");
}

TEST_F(BinaryDecodersTest, L2CChannelAccessors)
{
    CPayload p(59);
    // Records are 20 bytes from payload offset 16, with the PRN at +1, the lock byte at +2 and the
    // amplitude at +4.
    auto rec = [&](int i, BYTE prn, BYTE lock, WORD amp) {
        const size_t at = 16 + 20 * size_t(i);
        p.U8(at + 1, prn).U8(at + 2, lock).U16(at + 4, amp);
    };
    rec(0, 3, 0x43, 1954);
    rec(1, 4, 0x0C, 1);
    rec(2, 5, 0x80, 2);
    rec(3, 0, 0x0F, 1954); // absent
    Feed(p.Frame());
    const CDataObjectBinaryMsg59& m = theDataObjectBinaryMsg59;
    // SNR is 10 log10(amplitude x 4096 / 80000) once amplitude x 4096 reaches 8000. So 1954 gives
    // 20 dB and 2 gives about -9.9, while 1 stays at 0.
    EXPECT_NEAR(m.GetSnrDb(0), 20.0, 0.01);
    EXPECT_EQ(m.GetSnrDb(1), 0.0); // x = 4096 is below 8000
    EXPECT_NEAR(m.GetSnrDb(2), 10 * std::log10(0.1024), 1e-9);
    // Record 3 has PRN 0, so its lock byte and amplitude are ignored; index 12 lies past the last
    // record.
    EXPECT_EQ(m.GetSnrDb(3), 0.0);
    EXPECT_EQ(m.GetSnrDb(12), 0.0);
    EXPECT_EQ(m.GetLockText(0), "CX  ");
    EXPECT_EQ(m.GetLockText(1), "  BF");
    EXPECT_EQ(m.GetLockText(2), "    ");
    EXPECT_EQ(m.GetLockText(3), "    ");
    EXPECT_EQ(m.GetLockText(12), "    ");
}

// ---- History readers ---------------------------------------------------------------------------------

TEST_F(BinaryDecodersTest, ScatterSamplesFromTheHistory)
{
    for (int f = 0; f < 3; ++f) {
        CPayload p(10);
        for (int i = 0; i < 100; ++i) {
            p.S16(2 * size_t(i), std::int16_t(f * 1000 + i - 50));
            p.S16(200 + 2 * size_t(i), std::int16_t(-32768 + i + f));
        }
        Feed(p.U16(400, WORD(0x0200 | (7 + f))).U16(402, WORD(0x1234 + f)).Frame());
    }
    std::vector<float> iq(2 * CDataObjectBinaryMsg10::kMaxSamples);
    float* iOut = iq.data();
    float* qOut = iq.data() + CDataObjectBinaryMsg10::kMaxSamples;
    int cursor = 0, count = -1, channel = -1, signal = -1, dataPilot = -1;
    theDataObjectBinaryMsg10.ReadScatterSamples(cursor, iOut, qOut, count, channel, signal, dataPilot);
    EXPECT_EQ(count, 300);
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(channel, 9);
    EXPECT_EQ(signal, 0x1236);
    EXPECT_EQ(dataPilot, 2);
    EXPECT_EQ(iOut[0], -50.0f);
    EXPECT_EQ(iOut[299], 2049.0f);
    EXPECT_EQ(qOut[0], -32768.0f);
    EXPECT_EQ(qOut[299], -32768.0f + 99 + 2);

    // Nothing new: count 0, the other outputs untouched.
    channel = signal = dataPilot = -5;
    theDataObjectBinaryMsg10.ReadScatterSamples(cursor, iOut, qOut, count, channel, signal, dataPilot);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(channel, -5);
    EXPECT_EQ(signal, -5);
    EXPECT_EQ(dataPilot, -5);
    // Any cursor value is taken modulo the ring.
    cursor = -64;
    // The test expects cursor -64 to read the same three frames that cursor 0 did.
    theDataObjectBinaryMsg10.ReadScatterSamples(cursor, iOut, qOut, count, channel, signal, dataPilot);
    EXPECT_EQ(count, 300);
}

std::vector<Bytes> theHandedFrames;
void RecordWaasFrame(const BYTE* frame)
{
    // A frame is 8 header bytes, the payload length read at 6, then 2 checksum bytes and CR LF.
    const size_t length = 8 + le::U16(frame, 6) + 4;
    theHandedFrames.emplace_back(frame, frame + length);
}

TEST_F(BinaryDecodersTest, SbasFeedHandsOnEveryIntactFrameOnce)
{
    const Bytes a = CPayload(80).U16(0, 135).U32(8, 0x53000000).Frame();
    const Bytes b = CPayload(80).U16(0, 138).Frame();
    // Two message-80 frames are fed back to back, one for PRN 135 and one for PRN 138.
    Feed(Cat({a, b}));
    int cursor = 0;
    theHandedFrames.clear();
    CDataObjectBinaryMsg80::SetWaasMessageHandler(nullptr);
    theDataObjectBinaryMsg80.FeedWaasDecoder(cursor); // no SBAS decoder: passed over
    EXPECT_EQ(cursor, 2);
    cursor = 0;
    CDataObjectBinaryMsg80::SetWaasMessageHandler(&RecordWaasFrame);
    theDataObjectBinaryMsg80.FeedWaasDecoder(cursor);
    // The second call finds the cursor already at 2 and hands nothing more, so each frame arrives
    // exactly once.
    theDataObjectBinaryMsg80.FeedWaasDecoder(cursor);
    CDataObjectBinaryMsg80::SetWaasMessageHandler(nullptr);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(theHandedFrames, (std::vector<Bytes>{a, b}));
}

} // namespace
