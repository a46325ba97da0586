/*
 * Tests the channel-record readers: the amplitude-to-dB, lock-letter and URA conversions,
 * CChanRecordRef over records of messages 99, 69 and 39, and the indexed readers of messages 100
 * and 59. Each test writes bytes into a payload, wraps it with Stored, and points a reader at a
 * record offset taken from the layout helpers. The readers work on the stored bytes in place, so
 * later writes to that buffer show through.
 */
#include "decode/ChanRecord.h"

#include "decode/BinFrame.h"
#include "decode/MsgLayouts.h"
#include "platform/LittleEndian.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

std::string Fmt(const char* format, double v)
{
    // Formats one value with the printf format the tables use, so a test can compare the printed
    // rounding as well as the number.
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// The stored frame of a message with `payload`, as a decoder's data buffer holds it.
Bytes Stored(WORD id, const Bytes& payload)
{
    Bytes frame = MakeBinFrame(id, payload.data(), WORD(payload.size()));
    frame.resize(frame.size() + 24, 0);
    return frame;
}

TEST(ChanRecord, AmplitudeToDb)
{
    struct SCase {
        WORD amplitude;
        double db;
        const char* shown; // "%.1lf", as the tables print it
    };
    // x = amplitude x 4096. Below 8000 the dB value is 0; otherwise it is 10 log10(x / 80000). For
    // example, 1954 gives 8003584 / 80000, about 100.04, printed 20.0, and 2 gives 0.1024, printed
    // -9.9.
    const SCase cases[] = {
        {0, 0.0, "0.0"},
        {1, 0.0, "0.0"}, // x = 4096 is below 8000
        {2, 10 * std::log10(0.1024), "-9.9"},
        {1954, 10 * std::log10(8003584.0 / 80000), "20.0"},
        {65535, 10 * std::log10(65535.0 * 4096 / 80000), "35.3"},
    };
    for (const SCase& c : cases) {
        EXPECT_DOUBLE_EQ(AmplitudeToDb(c.amplitude), c.db) << c.amplitude;
        EXPECT_EQ(Fmt("%.1lf", AmplitudeToDb(c.amplitude)), c.shown) << c.amplitude;
    }
    EXPECT_DOUBLE_EQ(AmplitudeToRatio(1954), 8003584.0 / 80000);
}

TEST(ChanRecord, LockLetters)
{
    struct SCase {
        BYTE flags;
        const char* l1;
        const char* l2;
    };
    // There are four positions. The first shows C for bit 0, or N for bit 7 in the plain form
    // only. The second shows C for bit 1 alone, P for bit 6 alone and X for both. The third shows
    // B for bit 2 and the fourth F for bit 3. Bits 4-5 print nothing, and 0x81 shows that C wins
    // over N.
    const SCase cases[] = {
        {0x43, "CX  ", "CX  "}, {0x80, "N   ", "    "}, {0x0C, "  BF", "  BF"}, {0x02, " C  ", " C  "},
        {0x40, " P  ", " P  "}, {0x81, "C   ", "C   "}, {0xFF, "CXBF", "CXBF"}, {0x00, "    ", "    "},
        {0x30, "    ", "    "},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(LockLetters(c.flags), c.l1) << int(c.flags);
        EXPECT_EQ(LockLettersL2(c.flags), c.l2) << int(c.flags);
    }
}

TEST(ChanRecord, UraTable)
{
    // The low nibble indexes a 16-entry table running from 2 m up to 4096 m, then 9999.
    const double expected[16] = {2, 2.8, 4, 5.7, 8, 11.3, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 9999};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(UraMetres(BYTE(i)), expected[i]) << i;
    EXPECT_EQ(UraMetres(0xF3), 5.7); // only the low nibble counts
}

// One GPS L1 record in a message-99 buffer.
class GpsRecord : public ::testing::Test {
protected:
    static constexpr int kRec = 12 + 24 * 4; // payload offset of record 4

    // A payload of 304 zero bytes with PRN 17 at +1, so record 4 counts as a live channel.
    GpsRecord() : payload(304, 0) { payload[kRec + 1] = 17; }
    BYTE* Rec() { return payload.data() + kRec; }
    // Rebuilds frame from payload on every call so that edits made through Rec() show up. The
    // returned reference points into frame, so it is used before the next call replaces that
    // buffer.
    CChanRecordRef Ref(int unit = 0)
    {
        frame = Stored(99, payload);
        return CChanRecordRef(layout::msg99::Record(frame.data(), 4), unit);
    }

    Bytes payload;
    Bytes frame;
};

TEST_F(GpsRecord, SnrLockAndFlags)
{
    le::PutU16(Rec(), 12, 1954);
    Rec()[2] = 0x43;
    const CChanRecordRef r = Ref();
    EXPECT_EQ(Fmt("%.1lf", r.GetSnrDb()), "20.0");
    EXPECT_DOUBLE_EQ(r.GetSnrRatio(), 8003584.0 / 80000);
    EXPECT_EQ(r.GetLockText(), "CX  ");
    EXPECT_EQ(r.GetLockFlags(), 0x43);
}

TEST_F(GpsRecord, StatusLetter)
{
    struct SCase {
        BYTE state1, flag1, state2, flag2;
        signed char elevation;
        char letter;
    };
    // The first rule that holds wins. U when state 1's bits 0-1 equal 2 and flag 1 is set; else A
    // when state 2's bits equal 2 and flag 2 is set; else E for a negative elevation; else blank.
    const SCase cases[] = {
        {0x02, 1, 0x02, 1, -5, 'U'},  {0x06, 1, 0, 0, 10, 'U'}, // only bits 0-1 of the state count
        {0x02, 0, 0x02, 1, -5, 'A'},  {0x03, 1, 0x02, 2, 10, 'A'},
        {0x02, 0, 0x02, 0, -1, 'E'},  {0x01, 1, 0x01, 1, -90, 'E'},
        {0x02, 0, 0x01, 1, 0, ' '},   {0x00, 0, 0x00, 0, 45, ' '},
    };
    for (const SCase& c : cases) {
        Rec()[4] = c.state1;
        Rec()[5] = c.flag1;
        Rec()[6] = c.state2;
        Rec()[7] = c.flag2;
        Rec()[8] = BYTE(c.elevation);
        EXPECT_EQ(Ref().GetStatusLetter(), c.letter)
            << int(c.state1) << " " << int(c.flag1) << " " << int(c.state2) << " " << int(c.flag2);
    }
}

TEST_F(GpsRecord, UraNeedsStateTwo)
{
    // URA comes from the low nibble at +10, and only while state 1's bits 0-1 equal 2. So 0x0F
    // gives 9999 and 0xA3 gives 5.7.
    Rec()[10] = 0x0F;
    Rec()[4] = 0x02;
    EXPECT_EQ(Ref().GetUraMetres(), 9999.0);
    Rec()[4] = 0xFE; // bits 0-1 = 2
    Rec()[10] = 0xA3;
    EXPECT_EQ(Ref().GetUraMetres(), 5.7);
    for (BYTE state : {0x00, 0x01, 0x03, 0x07}) {
        Rec()[4] = state;
        EXPECT_EQ(Ref().GetUraMetres(), 0.0) << int(state);
    }
}

TEST_F(GpsRecord, ResidualByUnitFlag)
{
    le::PutS16(Rec(), 16, -1234);
    // TRUE scales the residual by 0.001 and FALSE by 0.1, so -1234 reads as -1.234 m or -123.4 m.
    EXPECT_DOUBLE_EQ(Ref(TRUE).GetResidualMetres(), -1.234);
    EXPECT_EQ(Fmt("%.2lf", Ref(TRUE).GetResidualMetres()), "-1.23");
    EXPECT_DOUBLE_EQ(Ref(FALSE).GetResidualMetres(), -123.4);
    EXPECT_EQ(Fmt("%.1lf", Ref(FALSE).GetResidualMetres()), "-123.4");
    // Scaled by multiplying: -32605 x 0.001 prints -32.61 where -32605 / 1000 would print -32.60.
    le::PutS16(Rec(), 16, -32605);
    EXPECT_EQ(Fmt("%.2lf", Ref(TRUE).GetResidualMetres()), "-32.61");
}

TEST_F(GpsRecord, IdleChannelGivesAbsentValues)
{
    le::PutU16(Rec(), 12, 1954);
    Rec()[2] = 0xFF;
    Rec()[4] = 0x02;
    Rec()[5] = 1;
    Rec()[8] = 0xF0;
    Rec()[10] = 0x0F;
    le::PutS16(Rec(), 16, -1234);
    // With PRN 0 every other byte is ignored, and a default-constructed reference answers the same
    // way.
    Rec()[1] = 0; // PRN 0
    for (const CChanRecordRef& r : {Ref(TRUE), CChanRecordRef()}) {
        EXPECT_EQ(r.GetSnrDb(), 0.0);
        EXPECT_EQ(r.GetSnrRatio(), 0.0);
        EXPECT_EQ(r.GetLockText(), "    ");
        EXPECT_EQ(r.GetLockFlags(), 0);
        EXPECT_EQ(r.GetStatusLetter(), ' ');
        EXPECT_EQ(r.GetUraMetres(), 0.0);
        EXPECT_EQ(r.GetResidualMetres(), 0.0);
    }
}

TEST_F(GpsRecord, SeesTheNextMessageInPlace)
{
    Bytes buffer = Stored(99, payload);
    const CChanRecordRef r(layout::msg99::Record(buffer.data(), 4), 0);
    EXPECT_EQ(r.GetLockText(), "    ");
    // Byte 8 + kRec + 2 is record 4's lock byte inside the stored frame, just past the 8-byte
    // header; the reference reads it live.
    buffer[8 + kRec + 2] = 0x01;
    EXPECT_EQ(r.GetLockText(), "C   ");
}

TEST(ChanRecord, GnssStatusRule)
{
    struct SCase {
        BYTE flags;
        int elevation;
        char letter;
    };
    // Examples of the GNSS rule: 0x06 gives blank but 0x16 gives A, 0x01 and 0x21 give T, and 0x00
    // or 0x03 with elevation -1 fall through to E.
    const SCase cases[] = {
        {0x02, -5, 'U'}, {0x06, 10, ' '}, {0x16, 10, 'A'}, {0x36, 10, ' '}, {0x12, 10, 'U'},
        {0x01, -5, 'T'}, {0x21, 10, 'T'}, {0x00, -1, 'E'}, {0x03, -1, 'E'}, {0x00, 0, ' '},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GnssStatusLetter(c.flags, c.elevation), c.letter) << int(c.flags) << " " << c.elevation;
}

TEST(ChanRecord, GlonassAndGalileoRecords)
{
    Bytes payload(300, 0);
    // Message-69 records are 24 bytes from payload offset 8. Record 2 gets L1 lock 0x43 at +2, L2
    // lock 0x80 at +3, elevation -5 at +4, and amplitudes 1954 at +8 and 2 at +10.
    BYTE* rec = payload.data() + 8 + 24 * 2;
    rec[0] = 0x85;
    rec[1] = 0x00;
    rec[2] = 0x43;
    rec[3] = 0x80;
    rec[4] = 0xFB; // elevation -5
    le::PutU16(rec, 8, 1954);
    le::PutU16(rec, 10, 2);
    const Bytes frame = Stored(69, payload);
    const CChanRecordRef r(layout::msg69::Record(frame.data(), 2), 3);
    EXPECT_EQ(Fmt("%.1lf", r.GetGnssSnrDbL1()), "20.0");
    EXPECT_EQ(Fmt("%.1lf", r.GetGnssSnrDbL2()), "-9.9");
    EXPECT_EQ(r.GetGnssLockTextL1(), "CX  ");
    EXPECT_EQ(r.GetGnssLockTextL2(), "N   "); // rule L, not the L2 variant
    EXPECT_EQ(r.GetGnssStatusLetter(), 'E');

    // Record 0 stays all zero, so every reader gives its empty value.
    const CChanRecordRef idle(layout::msg69::Record(frame.data(), 0), 1);
    EXPECT_EQ(idle.GetGnssSnrDbL1(), 0.0);
    EXPECT_EQ(idle.GetGnssSnrDbL2(), 0.0);
    EXPECT_EQ(idle.GetGnssLockTextL1(), "    ");
    EXPECT_EQ(idle.GetGnssLockTextL2(), "    ");
    EXPECT_EQ(idle.GetGnssStatusLetter(), ' ');
}

TEST(ChanRecord, BeiDouReadsItsElevationAtThree)
{
    Bytes payload(412, 0);
    // Message-39 records are 20 bytes from offset 8, and record 19 ends at 408, inside the
    // 412-byte payload.
    BYTE* rec = payload.data() + 8 + 20 * 19;
    rec[0] = 7;
    rec[2] = 0x0C;
    rec[3] = 0xF6; // elevation -10 here; byte 4 is the azimuth
    rec[4] = 40;
    le::PutU16(rec, 8, 1954);
    const Bytes frame = Stored(39, payload);
    const CChanRecordRef r(layout::msg39::Record(frame.data(), 19), 20);
    EXPECT_EQ(r.GetBeiDouStatusLetter(), 'E');
    EXPECT_EQ(r.GetGnssStatusLetter(), ' '); // the GLONASS form would read the azimuth
    EXPECT_EQ(r.GetGnssLockTextL1(), "  BF");
    EXPECT_EQ(Fmt("%.1lf", r.GetGnssSnrDbL1()), "20.0");
    EXPECT_EQ(CChanRecordRef().GetBeiDouStatusLetter(), ' ');
}

TEST(ChanRecord, Message100Accessors)
{
    // Message-100 records are 20 bytes from payload offset 20; the lambda returns a pointer to
    // record i.
    Bytes payload(260, 0);
    auto rec = [&](int i) { return payload.data() + 20 + 20 * i; };
    rec(0)[1] = 5; // zero amplitudes
    rec(1)[1] = 6;
    le::PutU16(rec(1), 6, 1100); // y = 64
    le::PutU16(rec(1), 4, 2);    // y = 0.116...
    rec(1)[2] = 0x80;
    rec(1)[3] = 0x43;
    le::PutS16(rec(1), 8, -1234);
    rec(2)[1] = 7;
    le::PutU16(rec(2), 4, 1); // y = 0.058 < 0.1
    rec(3)[2] = 0xFF;        // PRN 0: absent whatever else it holds
    le::PutU16(rec(3), 4, 1100);
    le::PutU16(rec(3), 6, 1100);
    Bytes frame = Stored(100, payload);
    const BYTE* d = frame.data();

    struct SCase {
        int channel;
        const char* l1p;
        const char* l2;
        const char* lockL1P;
        const char* lockL2;
    };
    // Record 1's L2 lock 0x80 prints blank because the L2 text has no N. Indexes 12, -1 and
    // INT_MAX are all out of range and give -60 for L1P.
    const SCase cases[] = {
        {0, "-6.60", "0.00", "    ", "    "},   {1, "18.06", "-9.34", "CX  ", "    "},
        {2, "-6.60", "0.00", "    ", "    "},   {3, "-66.60", "0.00", "    ", "    "},
        {12, "-60.00", "0.00", "    ", "    "}, {-1, "-60.00", "0.00", "    ", "    "},
        {INT_MAX, "-60.00", "0.00", "    ", "    "},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Fmt("%.2lf", Msg100SnrDbL1P(d, c.channel)), c.l1p) << c.channel;
        EXPECT_EQ(Fmt("%.2lf", Msg100SnrDbL2(d, c.channel)), c.l2) << c.channel;
        EXPECT_EQ(Msg100LockTextL1P(d, c.channel), c.lockL1P) << c.channel;
        EXPECT_EQ(Msg100LockTextL2(d, c.channel), c.lockL2) << c.channel;
    }
    EXPECT_DOUBLE_EQ(Msg100SnrDbL1P(d, 1), 10 * std::log10(64.0));

    // C1-L1: 0.01 x the field, or 0.001 x it when bit 4 says the field is the L2 position residual.
    EXPECT_DOUBLE_EQ(Msg100C1L1(d, 1), -12.34);
    EXPECT_EQ(Fmt("%.3lf", Msg100C1L1(d, 1)), "-12.340");
    EXPECT_EQ(Msg100C1L1(d, 3), 0.0);
    EXPECT_EQ(Msg100C1L1(d, 12), 0.0);
    payload[0] = 0x10;
    // The frame is rebuilt because the readers see only the stored bytes, not the payload vector.
    frame = Stored(100, payload);
    EXPECT_DOUBLE_EQ(Msg100C1L1(frame.data(), 1), -1.234);
    EXPECT_EQ(Fmt("%.2lf", Msg100C1L1(frame.data(), 1)), "-1.23");

    // A null buffer gives the absent-record values: -66.6 for L1P and 0 for the others.
    EXPECT_EQ(Msg100SnrDbL1P(nullptr, 0), -66.6);
    EXPECT_EQ(Msg100SnrDbL2(nullptr, 0), 0.0);
    EXPECT_EQ(Msg100C1L1(nullptr, 0), 0.0);
}

TEST(ChanRecord, Message59Accessors)
{
    Bytes payload(256, 0);
    // Message-59 records are 20 bytes from payload offset 16. Record 11, at 236, holds PRN 9, lock
    // 0x8C and amplitude 1954.
    BYTE* rec = payload.data() + 16 + 20 * 11;
    rec[1] = 9;
    rec[2] = 0x80 | 0x0C;
    le::PutU16(rec, 4, 1954);
    // Record 0 has PRN 0, so its lock byte and amplitude must not show.
    BYTE* idle = payload.data() + 16;
    idle[2] = 0x0F;
    le::PutU16(idle, 4, 1954);
    const Bytes frame = Stored(59, payload);
    const BYTE* d = frame.data();
    EXPECT_EQ(Fmt("%.1lf", Msg59SnrDb(d, 11)), "20.0");
    EXPECT_EQ(Msg59LockText(d, 11), "  BF"); // the L2 variant: no 'N'
    EXPECT_EQ(Msg59SnrDb(d, 0), 0.0);
    EXPECT_EQ(Msg59LockText(d, 0), "    ");
    EXPECT_EQ(Msg59SnrDb(d, 12), 0.0);
    EXPECT_EQ(Msg59LockText(d, 12), "    ");
    EXPECT_EQ(Msg59SnrDb(d, -1), 0.0);
    EXPECT_EQ(Msg59LockText(nullptr, 0), "    ");
}

} // namespace
