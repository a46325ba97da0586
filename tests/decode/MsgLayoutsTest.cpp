/*
 * Tests the layout accessors that read fields of a stored binary message at fixed offsets behind
 * the frame header, the per-channel record views, and the text field scanners. SMessage fills a
 * payload with the little-endian writers, wraps it with MakeBinFrame and pads it, and each test
 * then reads the fields back through the layout functions. Record pointers are expected at the
 * frame start plus 8 plus the record offset. Indices outside a record table yield nullptr or a
 * null view that reads zero. The scanners must leave their output untouched whenever they fail.
 */
#include "decode/MsgLayouts.h"

#include "decode/BinFrame.h"
#include "platform/LittleEndian.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// A decoder's data buffer as it holds a stored message: the whole frame, with the slack behind it.
struct SMessage {
    // Tests write fields into payload, and frame holds the framed copy that the accessors read.
    Bytes payload;
    Bytes frame;

    explicit SMessage(WORD length) : payload(length, 0) {}
    const BYTE* Build(WORD id)
    {
        // Each Build rebuilds frame from the current payload, which may move its storage. A
        // pointer from an earlier Build must therefore be replaced with the new return value, as
        // the tests do.
        frame = MakeBinFrame(id, payload.data(), WORD(payload.size()));
        frame.resize(frame.size() + 24, 0);
        return frame.data();
    }
};

TEST(MsgLayouts, FieldsAreReadBehindTheFrameHeader)
{
    SMessage m(layout::msg1::kPayloadLength);
    le::PutU8(m.payload.data(), 0, 7);
    le::PutU8(m.payload.data(), 1, 9);
    le::PutU16(m.payload.data(), 2, 1773);
    le::PutF64(m.payload.data(), 4, 259200.5);
    le::PutF64(m.payload.data(), 12, 51.25);
    le::PutF64(m.payload.data(), 20, -1.5);
    le::PutF32(m.payload.data(), 28, 123.5f);
    le::PutF32(m.payload.data(), 32, 0.25f);
    le::PutF32(m.payload.data(), 36, -1.0f);
    le::PutF32(m.payload.data(), 40, 2.0f);
    le::PutF32(m.payload.data(), 44, 3.5f);
    // NavMode reads the byte without its 0x80 bit (0x84 gives 4); NavModeHighBit reports that bit
    // alone.
    le::PutU16(m.payload.data(), 48, 0x0084); // mode 4 with the blue-text bit
    le::PutU16(m.payload.data(), 50, 0);
    const BYTE* d = m.Build(1);

    using namespace layout::msg1;
    EXPECT_EQ(SatsUsed(d), 9);
    EXPECT_EQ(Week(d), 1773);
    EXPECT_EQ(Seconds(d), 259200.5);
    EXPECT_EQ(Latitude(d), 51.25);
    EXPECT_EQ(Longitude(d), -1.5);
    EXPECT_EQ(Height(d), 123.5f);
    EXPECT_EQ(VelNorth(d), 0.25f);
    EXPECT_EQ(VelEast(d), -1.0f);
    EXPECT_EQ(VelUp(d), 2.0f);
    EXPECT_EQ(PosStdDev(d), 3.5f);
    EXPECT_EQ(NavMode(d), 4);
    EXPECT_EQ(NavModeHighBit(d), 1);
    // When the word at offset 50 is zero, DiffAge falls back to the byte at 0; a nonzero word such
    // as 300 is returned as it stands.
    EXPECT_EQ(DiffAge(d), 7); // word at 50 is 0: the byte at 0

    le::PutU16(m.payload.data(), 50, 300);
    d = m.Build(1);
    EXPECT_EQ(DiffAge(d), 300);
}

TEST(MsgLayouts, Message2DopAndSbasWord)
{
    SMessage m(layout::msg2::kPayloadLength);
    le::PutU32(m.payload.data(), 4, 0x80000001u);
    le::PutU16(m.payload.data(), 8, 18);
    le::PutU16(m.payload.data(), 10, 13);
    le::PutU16(m.payload.data(), 12, 27);
    // first SBAS satellite 133 used, second 138 not
    le::PutU16(m.payload.data(), 14, WORD((13 << 5) | (1 << 2) | (18 << 10)));
    const BYTE* d = m.Build(2);

    using namespace layout::msg2;
    EXPECT_EQ(GpsUsedMask(d), 0x80000001u);
    EXPECT_EQ(GpsUtcOffset(d), 18);
    // HDOP and VDOP are stored in tenths: 13 gives 1.3 and 27 gives 2.7.
    EXPECT_DOUBLE_EQ(Hdop(d), 1.3);
    EXPECT_DOUBLE_EQ(Vdop(d), 2.7);
    EXPECT_EQ(SbasPrn1(d), 133);
    EXPECT_EQ(SbasUsed1(d), 1);
    EXPECT_EQ(SbasPrn2(d), 138);
    EXPECT_EQ(SbasUsed2(d), 0);
}

TEST(MsgLayouts, Message99HeaderAndRecords)
{
    SMessage m(layout::msg99::kPayloadLength);
    // In 0x13, the low bits give track mode 3 and bit 0x10 the millimetre flag. 0xF2 is read as a
    // signed byte, -14.
    m.payload[0] = 0x13;
    m.payload[1] = 0xF2;
    le::PutU16(m.payload.data(), 2, 2048);
    le::PutF64(m.payload.data(), 4, 0.5);
    le::PutS16(m.payload.data(), 300, -321);
    // Record 11 (the last) with byte k = k + 1.
    for (int k = 0; k < 24; ++k)
        m.payload[12 + 24 * 11 + k] = BYTE(k + 1);
    // Byte 8 of a record is the signed elevation; 0xF6 reads as -10.
    m.payload[12 + 24 * 11 + 8] = 0xF6; // elevation -10
    const BYTE* d = m.Build(99);

    using namespace layout::msg99;
    EXPECT_EQ(TrackMode(d), 3);
    EXPECT_EQ(IsResidualInMm(d), 1);
    EXPECT_EQ(GpsUtcOffset(d), -14);
    EXPECT_EQ(Week(d), 2048);
    EXPECT_EQ(Seconds(d), 0.5);
    EXPECT_EQ(NcoError(d), -321);

    // Record 11 starts at 12 + 24 * 11 and ends at offset 300, exactly where the NCO error word
    // begins.
    const SGpsChanRecord r = Chan(d, 11);
    ASSERT_FALSE(r.IsNull());
    EXPECT_EQ(r.Channel(), 1);
    EXPECT_EQ(r.Prn(), 2);
    EXPECT_EQ(r.LockFlags(), 3);
    EXPECT_EQ(r.Subframe(), 4);
    EXPECT_EQ(r.State1(), 5);
    EXPECT_EQ(r.Flag1(), 6);
    EXPECT_EQ(r.State2(), 7);
    EXPECT_EQ(r.Flag2(), 8);
    EXPECT_EQ(r.Elevation(), -10);
    EXPECT_EQ(r.Azimuth(), 10);
    EXPECT_EQ(r.UraIndex(), 11);
    EXPECT_EQ(r.Amplitude(), 0x0E0D);
    EXPECT_EQ(r.DiffCorr(), 0x100F);
    EXPECT_EQ(r.RangeResidual(), 0x1211);
    EXPECT_EQ(r.VelResidual(), 0x1413);
    EXPECT_EQ(r.Doppler(), 0x1615);
    EXPECT_EQ(r.Nco(), 0x1817);
    // The metre value is 0.01 times the raw DiffCorr count.
    EXPECT_DOUBLE_EQ(r.DiffCorrMetres(), 0.01 * 0x100F);

    // Bad indices give a null view that reads as an idle channel.
    for (int i : {-1, 12, INT_MAX, INT_MIN}) {
        // Negative, too-large and extreme indices all give a null pointer, and Chan wraps that in
        // a view whose accessors read 0.
        EXPECT_EQ(Record(d, i), nullptr) << i;
        EXPECT_EQ(Chan(d, i).Prn(), 0) << i;
        EXPECT_EQ(Chan(d, i).Amplitude(), 0) << i;
    }
    EXPECT_EQ(Record(nullptr, 0), nullptr);
}

TEST(MsgLayouts, RecordOffsetsOfEveryChannelMessage)
{
    struct SCase {
        const char* name;
        WORD id;
        WORD length;
        std::size_t first;
        std::size_t size;
        int count;
        const BYTE* (*record)(const BYTE*, int);
    };
    const SCase cases[] = {
        {"99", 99, 304, 12, 24, 12, layout::msg99::Record},
        {"89", 89, 80, 8, 24, 3, layout::msg89::Record},
        {"100", 100, 260, 20, 20, 12, layout::msg100::Record},
        {"59", 59, 256, 16, 20, 12, layout::msg59::Record},
        {"69", 69, 300, 8, 24, 12, layout::msg69::Record},
        {"49", 49, 300, 8, 24, 12, layout::msg49::Record},
        {"39", 39, 412, 8, 20, 20, layout::msg39::Record},
        {"98", 98, 68, 0, 8, 8, layout::msg98::Record},
    };
    // Record i must be at d + 8 + first + i * size. Index count must give nullptr. The table must
    // fit the payload: for message 39, 8 + 20 * 20 = 408 is no more than 412.
    for (const SCase& c : cases) {
        SMessage m(c.length);
        const BYTE* d = m.Build(c.id);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(c.record(d, i), d + 8 + c.first + std::size_t(i) * c.size) << c.name << " " << i;
        EXPECT_EQ(c.record(d, c.count), nullptr) << c.name;
        // The last record ends inside the payload.
        EXPECT_LE(c.first + std::size_t(c.count) * c.size, c.length) << c.name;
    }
}

TEST(MsgLayouts, Message89UnitAndUsedBits)
{
    SMessage m(layout::msg89::kPayloadLength);
    // Byte 5 holds the used bits and the word at 6 the millimetre flag. Records start at 8 and are
    // 24 bytes long, so record 2's PRN byte is at 8 + 48 + 1.
    m.payload[5] = 0x05;
    le::PutU16(m.payload.data(), 6, 0x0001);
    m.payload[8 + 24 * 2 + 1] = 135;
    const BYTE* d = m.Build(89);
    EXPECT_EQ(layout::msg89::UsedBits(d), 0x05);
    EXPECT_EQ(layout::msg89::IsResidualInMm(d), 1);
    EXPECT_EQ(layout::msg89::Chan(d, 2).Prn(), 135);
}

TEST(MsgLayouts, L2AndL2CRecords)
{
    SMessage m100(layout::msg100::kPayloadLength);
    // Bit 0x10 of byte 0 sets the millimetre flag. Message 100 records are 20 bytes long and start
    // at offset 20.
    m100.payload[0] = 0x10;
    for (int k = 0; k < 20; ++k)
        m100.payload[20 + 20 * 3 + k] = BYTE(k + 1);
    const BYTE* d = m100.Build(100);
    EXPECT_EQ(layout::msg100::IsResidualInMm(d), 1);
    const SL2ChanRecord r = layout::msg100::Chan(d, 3);
    EXPECT_EQ(r.Prn(), 2);
    EXPECT_EQ(r.L2LockFlags(), 3);
    EXPECT_EQ(r.L1PLockFlags(), 4);
    EXPECT_EQ(r.L2Amplitude(), 0x0605);
    EXPECT_EQ(r.L1PAmplitude(), 0x0807);
    EXPECT_EQ(r.C1L1(), 0x0A09);
    EXPECT_EQ(r.P2C1(), 0x0C0B);
    EXPECT_EQ(r.P2L1(), 0x0E0D);
    EXPECT_EQ(r.L2L1(), 0x100F);
    EXPECT_EQ(r.P2P1(), 0x1211);
    EXPECT_EQ(r.L2Nco(), 0x1413);

    SMessage m59(layout::msg59::kPayloadLength);
    for (int k = 0; k < 20; ++k)
        m59.payload[16 + 20 * 11 + k] = BYTE(k + 1);
    // The L2C-CA field at record byte 8 is signed, so -150 reads back negative.
    le::PutS16(m59.payload.data(), 16 + 20 * 11 + 8, -150);
    d = m59.Build(59);
    const SL2CChanRecord c = layout::msg59::Chan(d, 11);
    EXPECT_EQ(c.Prn(), 2);
    EXPECT_EQ(c.LockFlags(), 3);
    EXPECT_EQ(c.Amplitude(), 0x0605);
    EXPECT_EQ(c.L2CCA(), -150);
    EXPECT_EQ(c.L2CL2P(), 0x0C0B);
    EXPECT_EQ(c.L2L1(), 0x0E0D);
    EXPECT_EQ(c.L2L2(), 0x100F);
    EXPECT_EQ(c.L2Nco(), 0x1413);
    // Difference(k) scales fields 0..3 by 0.01 (field 0 is L2CCA, field 3 is L2L2); any other k
    // gives 0.
    EXPECT_DOUBLE_EQ(c.Difference(0), 0.01 * -150);
    EXPECT_DOUBLE_EQ(c.Difference(3), 0.01 * 0x100F);
    EXPECT_EQ(c.Difference(4), 0.0);
    EXPECT_EQ(c.Difference(-1), 0.0);
}

TEST(MsgLayouts, GlonassGalileoRecords)
{
    SMessage m(layout::msg69::kPayloadLength);
    le::PutU16(m.payload.data(), 4, 0x0801);
    for (int k = 0; k < 24; ++k)
        m.payload[8 + k] = BYTE(k + 1);
    // A first record byte of 0x85 must read as a frequency-channel entry of -3. Record byte 4 is
    // the signed elevation, and 0xFB gives -5.
    m.payload[8] = 0x85;
    m.payload[8 + 4] = 0xFB; // elevation -5
    const BYTE* d = m.Build(69);
    EXPECT_EQ(layout::msg69::UsedMask(d), 0x0801);
    const SGloChanRecord r = layout::msg69::Chan(d, 0);
    EXPECT_TRUE(r.IsFrequencyChannel());
    EXPECT_EQ(r.FrequencyChannel(), -3);
    EXPECT_EQ(r.TrackFlags(), 2);
    EXPECT_EQ(r.LockFlags1(), 3);
    EXPECT_EQ(r.LockFlags2(), 4);
    EXPECT_EQ(r.Elevation(), -5);
    EXPECT_EQ(r.Azimuth(), 6);
    EXPECT_EQ(r.Subframe(), 7);
    EXPECT_EQ(r.SlipCount(), 8);
    EXPECT_EQ(r.Amplitude1(), 0x0A09);
    EXPECT_EQ(r.Amplitude2(), 0x0C0B);
    EXPECT_EQ(r.DiffCorr(), 0x0E0D);
    EXPECT_EQ(r.Doppler(), 0x100F);
    EXPECT_EQ(r.Nco1(), 0x1211);
    EXPECT_EQ(r.Nco2(), 0x1413);
    EXPECT_EQ(r.Residual1(), 0x1615);
    EXPECT_EQ(r.Residual2(), 0x1817);
    // Residual2Metres scales the raw count by 0.001.
    EXPECT_DOUBLE_EQ(r.Residual2Metres(), 0.001 * 0x1817);

    // Galileo reads the same bytes the same way.
    const SGalChanRecord g = layout::msg49::Chan(d, 0);
    EXPECT_EQ(g.Amplitude2(), 0x0C0B);
    EXPECT_EQ(layout::msg49::UsedMask(d), 0x0801);
}

TEST(MsgLayouts, BeiDouSubTypeAndRecords)
{
    SMessage m(layout::msg39::kPayloadLength);
    // The top four bits of the word at 4 give the subtype and the used mask excludes them:
    // 0xF00FFFFF yields subtype 15 and mask 0x000FFFFF.
    le::PutU32(m.payload.data(), 4, 0x2000ABCDu);
    for (int k = 0; k < 20; ++k)
        m.payload[8 + 20 * 19 + k] = BYTE(k + 1);
    const BYTE* d = m.Build(39);
    EXPECT_EQ(layout::msg39::SubType(d), layout::msg39::kSubTypeB3);
    EXPECT_EQ(layout::msg39::UsedMask(d), 0xABCDu);

    le::PutU32(m.payload.data(), 4, 0xF00FFFFFu);
    d = m.Build(39);
    EXPECT_EQ(layout::msg39::SubType(d), 15);
    EXPECT_EQ(layout::msg39::UsedMask(d), 0x000FFFFFu);

    const SBeiDouChanRecord r = layout::msg39::Chan(d, 19);
    EXPECT_EQ(r.Sv(), 1);
    EXPECT_EQ(r.TrackFlags(), 2);
    EXPECT_EQ(r.LockFlags(), 3);
    EXPECT_EQ(r.Elevation(), 4);
    EXPECT_EQ(r.Azimuth(), 5);
    EXPECT_EQ(r.Subframe(), 6);
    EXPECT_EQ(r.SlipCount(), 7);
    EXPECT_EQ(r.Amplitude(), 0x0A09);
    EXPECT_EQ(r.DiffCorr(), 0x0C0B);
    EXPECT_EQ(r.Doppler(), 0x0E0D);
    EXPECT_EQ(r.Nco(), 0x100F);
    EXPECT_EQ(r.Residual(), 0x1211);
    // Index 20 is one past the last of message 39's twenty records.
    EXPECT_TRUE(layout::msg39::Chan(d, 20).IsNull());
}

TEST(MsgLayouts, AlmanacEntries)
{
    SMessage m(layout::msg98::kPayloadLength);
    // Entries are 8 bytes long from offset 0, so entry 1 occupies bytes 8..15. Its elevation byte
    // 0xF1 is signed, -15.
    le::PutS16(m.payload.data(), 8, -1200);
    m.payload[8 + 2] = 5;
    m.payload[8 + 3] = 3;
    m.payload[8 + 4] = 0x22;
    m.payload[8 + 5] = 1;
    m.payload[8 + 6] = 0xF1;
    m.payload[8 + 7] = 90;
    // An SvIndex byte of 0xFF marks entry 2 as empty. The satellite count and the iono flag follow
    // the eight entries, at 64 and 65.
    m.payload[16 + 3] = 0xFF;
    m.payload[64] = 4;
    m.payload[65] = 1;
    const BYTE* d = m.Build(98);
    const SAlmanacSvEntry e = layout::msg98::Entry(d, 1);
    EXPECT_EQ(e.Doppler(), -1200);
    EXPECT_EQ(e.UpdateCount(), 5);
    EXPECT_EQ(e.SvIndex(), 3);
    EXPECT_FALSE(e.IsEmpty());
    EXPECT_EQ(e.Status(), 0x22);
    EXPECT_EQ(e.Flag(), 1);
    EXPECT_EQ(e.Elevation(), -15);
    EXPECT_EQ(e.Azimuth(), 90);
    EXPECT_TRUE(layout::msg98::Entry(d, 2).IsEmpty());
    EXPECT_EQ(layout::msg98::SvNumber(d), 4);
    EXPECT_EQ(layout::msg98::IonoValid(d), 1);
}

TEST(MsgLayouts, StatisticsSbasBlockAndSamples)
{
    SMessage m97(layout::msg97::kPayloadLength);
    le::PutU32(m97.payload.data(), 0, 200000);
    le::PutU16(m97.payload.data(), 4, 1);
    le::PutU16(m97.payload.data(), 6, 2);
    le::PutU16(m97.payload.data(), 8, 3);
    le::PutU16(m97.payload.data(), 10, 4);
    const BYTE* d = m97.Build(97);
    // The spare CPU count is scaled by 0.00045, so 200000 gives 90 percent.
    EXPECT_DOUBLE_EQ(layout::msg97::SpareCpuPercent(d), 200000 * 0.00045);
    EXPECT_EQ(layout::msg97::MissedSubframes(d), 1);
    EXPECT_EQ(layout::msg97::MaxSubframesPending(d), 2);
    EXPECT_EQ(layout::msg97::MissedAccumulations(d), 3);
    EXPECT_EQ(layout::msg97::MissedMeasurements(d), 4);

    SMessage m80(layout::msg80::kPayloadLength);
    le::PutU16(m80.payload.data(), 0, 138);
    le::PutS32(m80.payload.data(), 4, -5);
    le::PutU32(m80.payload.data(), 8, 0x11111111u);
    le::PutU32(m80.payload.data(), 36, 0x88888888u);
    d = m80.Build(80);
    EXPECT_EQ(layout::msg80::Prn(d), 138);
    EXPECT_EQ(layout::msg80::GpsSecond(d), -5);
    // Words 0..7 lie at 8 + 4k; indices outside that range read 0.
    EXPECT_EQ(layout::msg80::Word(d, 0), 0x11111111u);
    EXPECT_EQ(layout::msg80::Word(d, 7), 0x88888888u);
    EXPECT_EQ(layout::msg80::Word(d, 8), 0u);
    EXPECT_EQ(layout::msg80::Word(d, -1), 0u);

    SMessage m10(layout::msg10::kPayloadLength);
    le::PutU16(m10.payload.data(), 0, 0xFFFF);
    le::PutU16(m10.payload.data(), 198, 32767);
    le::PutU16(m10.payload.data(), 200, 0x8000);
    le::PutU16(m10.payload.data(), 400, 0x0305);
    le::PutU16(m10.payload.data(), 402, 7);
    d = m10.Build(10);
    // Samples are signed 16-bit values, 100 in-phase from offset 0 and 100 quadrature from offset
    // 200, so 0xFFFF reads as -1 and 0x8000 as -32768. Index 100 or -1 reads 0.
    EXPECT_EQ(layout::msg10::InPhase(d, 0), -1);
    EXPECT_EQ(layout::msg10::InPhase(d, 99), 32767);
    EXPECT_EQ(layout::msg10::Quadrature(d, 0), -32768);
    EXPECT_EQ(layout::msg10::InPhase(d, 100), 0);
    EXPECT_EQ(layout::msg10::Quadrature(d, -1), 0);
    // The word 0x0305 at offset 400 splits into channel 5 (low byte) and data/pilot code 3 (high
    // byte).
    EXPECT_EQ(layout::msg10::Channel(d), 5);
    EXPECT_EQ(layout::msg10::DataPilotCode(d), 3);
    EXPECT_EQ(layout::msg10::SignalCode(d), 7);
}

TEST(MsgLayouts, NullRecordViewReadsZero)
{
    // Default-constructed views hold no record; every accessor on them returns zero.
    const SGpsChanRecord g;
    const SGloChanRecord r;
    const SBeiDouChanRecord b;
    const SAlmanacSvEntry a;
    EXPECT_TRUE(g.IsNull());
    EXPECT_EQ(g.Prn(), 0);
    EXPECT_EQ(g.Elevation(), 0);
    EXPECT_EQ(r.Sv(), 0);
    EXPECT_EQ(r.Residual2(), 0);
    EXPECT_EQ(b.Residual(), 0);
    EXPECT_EQ(a.SvIndex(), 0);
}

TEST(MsgLayouts, ScanFieldInt)
{
    struct SCase {
        const char* text;
        BOOL ok;
        int value;
    };
    // Leading spaces and a sign are accepted, and parsing stops at the first non-digit ("12-7"
    // gives 12, "1.9" gives 1). Text with no digits, or a value outside the int range, fails.
    const SCase cases[] = {
        {"12", TRUE, 12},          {"  -7x", TRUE, -7},      {"+3", TRUE, 3},
        {"12-7", TRUE, 12},        {"", FALSE, 0},           {"abc", FALSE, 0},
        {"-", FALSE, 0},           {"2147483647", TRUE, INT_MAX}, {"-2147483648", TRUE, INT_MIN},
        {"2147483648", FALSE, 0},  {"99999999999999999999999", FALSE, 0}, {"1.9", TRUE, 1},
    };
    for (const SCase& c : cases) {
        // The 4242 sentinel shows that a failed scan leaves the output alone.
        int v = 4242;
        EXPECT_EQ(layout::ScanFieldInt(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 4242) << c.text;
    }
    int v = 1;
    EXPECT_FALSE(layout::ScanFieldInt(nullptr, v));
}

TEST(MsgLayouts, ScanFieldDouble)
{
    struct SCase {
        const char* text;
        BOOL ok;
        double value;
    };
    // Text after the number, such as a comma, is ignored. NaN, infinity and values that overflow a
    // double are all rejected.
    const SCase cases[] = {
        {"259200.25", TRUE, 259200.25}, {" -1.5e3,", TRUE, -1500.0}, {"7", TRUE, 7.0},
        {"", FALSE, 0},                 {"x1", FALSE, 0},            {"nan", FALSE, 0},
        {"inf", FALSE, 0},              {"-INFINITY", FALSE, 0},     {"1e999", FALSE, 0},
    };
    for (const SCase& c : cases) {
        double v = 42.0;
        EXPECT_EQ(layout::ScanFieldDouble(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 42.0) << c.text;
    }
}

TEST(MsgLayouts, ScanFieldHex)
{
    struct SCase {
        const char* text;
        BOOL ok;
        DWORD value;
    };
    // An optional 0x prefix and surrounding spaces are accepted, and values up to 32 bits pass.
    // "100000000" overflows, "-1" is refused, and "+a" is accepted.
    const SCase cases[] = {
        {"1F", TRUE, 0x1F},      {"0x1f", TRUE, 0x1F},         {" 00A0 ", TRUE, 0xA0},
        {"FFFFFFFF", TRUE, 0xFFFFFFFFu}, {"100000000", FALSE, 0}, {"-1", FALSE, 0},
        {"", FALSE, 0},          {"zz", FALSE, 0},             {"+a", TRUE, 0xA},
    };
    for (const SCase& c : cases) {
        DWORD v = 4242;
        EXPECT_EQ(layout::ScanFieldHex(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 4242u) << c.text;
    }
}

} // namespace
