/*
 * Tests the code that turns the decoders' current messages and the global log settings into
 * tab-separated text lines: MakeLogHeader, MakeLogLine, the LogLineDue interval gate and
 * WriteLogLine. FeedEpoch fills messages 1, 2, 99 and 69 and an $RD1 diagnostic line with known
 * values. The tests then set theFullLog, the per-system detail flags, theLogErrors, theLogInterval
 * and theUserLocation, and compare fields by their index. The header's column count must match the
 * line's, and WriteLogLine writes a new header when the column layout changes, including a change
 * of message 100's residual-unit bit.
 */
#include "logging/TextLog.h"

#include "decode/BinaryDecoders.h"
#include "logging/LogFile.h"
#include "logging/LogFileState.h"
#include "logging/LogSettings.h"
#include "tests/logging/LogsFixture.h"
#include "tests/support/AntimeridianPlaces.h"
#include "tests/support/FreshUserLocation.h"

#include <algorithm>

namespace {

using logtest::Bytes;
using logtest::CPayload;
using logtest::Feed;
using logtest::Lines;
using logtest::Split;

// MakeLogLine writes this text as the first two columns, UTCDay and UTCtime.
constexpr const char* kDate = "12/13/26  23:59:58";

// Tabs plus one, so a line without a tab, even an empty one, counts as one column.
std::size_t Columns(const std::string& line)
{
    return std::size_t(std::count(line.begin(), line.end(), '\t')) + 1;
}

class TextLogTest : public logtest::LogsTest {
protected:
    testsupport::SFreshUserLocation location;

    // One epoch's messages: a fix, its DOPs, the diagnostic line and channel records of every kind.
    static void FeedEpoch(WORD diffAgeWord = 7, BYTE diffAgeByte = 0, WORD navMode = 4)
    {
        // Expected values: speed 5.00 is the magnitude of 3 and 4, heading 53.13 is the angle in
        // degrees whose tangent is 4/3, and Age joins the word at 50 with the mode at 48. Message
        // 2's 12 and 25 appear as HDOP 1.2 and VDOP 2.5.
        Feed(CPayload(1)
                 .U8(0, diffAgeByte)
                 .U8(1, 9)
                 .U16(2, 2449)
                 .F64(4, 86416.0)
                 .F64(12, 51.5)
                 .F64(20, -0.125)
                 .F32(28, 45.25f)
                 .F32(32, 3.0f)
                 .F32(36, 4.0f)
                 .F32(40, -0.5f)
                 .F32(44, 1.25f)
                 .U16(48, navMode)
                 .U16(50, diffAgeWord)
                 .Frame());
        Feed(CPayload(2).U16(10, 12).U16(12, 25).Frame());
        // Channel 1 tracks PRN 5; the others are idle. Residuals in millimetres (mode bit 4).
        Feed(CPayload(99)
                 .U8(0, 0x10)
                 .U16(2, 2449)
                 .U8(12 + 1, 5)
                 .U8(12 + 2, 0x01)
                 .S8(12 + 8, 42)
                 .U16(12 + 12, 4000)
                 .S16(12 + 14, -250)
                 .S16(12 + 16, 1234)
                 .S16(12 + 18, -7)
                 .S16(300, -123)
                 .Frame());
        // GLONASS: a frequency-channel slot byte and a plain slot number.
        Feed(CPayload(69).U8(8, 0x85).S8(8 + 4, 7).S16(8 + 20, 1500).U8(8 + 24, 17).Frame());
        // The sixth field, 12-45, is logged as BER 12~45, and the tab inside A\tGC becomes a space
        // so that the line keeps its columns.
        Feed(streambuilder::Text("$RD1,345600.0,2449,1545,x,12-45,A\tGC,DDS,DOP,DSP,ARM,DIFF,NAV\r\n"));
    }
};

TEST_F(TextLogTest, HeaderAndLinesHaveTheSameColumnsForEveryCombinationOfOptions)
{
    FeedEpoch();
    // The fields are height, latitude, longitude, metres per degree of latitude and of longitude,
    // and a loaded flag.
    theUserLocation = SUserLocation{45.0, 51.5, -0.125, 111000.0, 70000.0, TRUE};
    // The 256 values run over all combinations of the seven flags and message 100's unit bit.
    for (int bits = 0; bits < 256; ++bits) {
        theFullLog = bits & 1;
        theDetailGLONASS = (bits >> 1) & 1;
        theDetailGPSL1CA = (bits >> 2) & 1;
        theDetailGPSL1L2P = (bits >> 3) & 1;
        theDetailGPSL2C = (bits >> 4) & 1;
        theDetailBeiDou = (bits >> 5) & 1;
        theLogErrors = (bits >> 6) & 1;
        // Message 100's residual bit renames columns of the L1/L2P group.
        Feed(CPayload(100).U8(0, BYTE((bits >> 7) << 4)).Frame());
        const std::string header = MakeLogHeader();
        ASSERT_GE(header.size(), 2u);
        EXPECT_EQ(header.substr(header.size() - 2), "\r\n");
        const std::string line = MakeLogLine(kDate);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
        // The header's CRLF is cut off before counting, so both sides count only tabs.
        EXPECT_EQ(Columns(header.substr(0, header.size() - 2)), Columns(line)) << "options " << bits;
    }
    // With only BeiDou detail on, the header's BeiDou channel columns end at PRN_BD20.
    theFullLog = theDetailBeiDou = TRUE;
    theDetailGLONASS = theDetailGPSL1CA = theDetailGPSL1L2P = theDetailGPSL2C = FALSE;
    const std::string header = MakeLogHeader();
    EXPECT_NE(header.find("\tPRN_BD20\t"), std::string::npos);
    EXPECT_EQ(header.find("PRN_BD21"), std::string::npos);
    EXPECT_EQ(Columns(header), Columns(MakeLogLine(kDate)));
}

TEST_F(TextLogTest, TheFirstPartIsWrittenFieldByField)
{
    FeedEpoch();
    const std::vector<std::string> f = Split(MakeLogLine(kDate), '\t');
    const std::vector<std::string> want = {
        "12/13/26", "23:59:58", "51.50000000", "-0.12500000", "45.250", "5.00", "53.13", "-0.50", "1.2", "2.5",
        "1.250", "7.004", "9", "NAV", "12~45", "A GC", "DSP", "ARM", "-123", "DDS", "DOP"};
    ASSERT_EQ(f.size(), want.size());
    const char* names[] = {"UTCDay", "UTCtime", "Lat",  "Lon",     "Height", "Speed",   "Heading",
                           "ROC",    "HDOP",    "VDOP", "StdDev",  "Age",    "NumSats", "NavCond",
                           "BER",    "AGC",     "DSP",  "ARM",     "Clock",  "DDS",     "Doppler"};
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(f[i], want[i]) << names[i];
    EXPECT_EQ(Columns(MakeLogHeader()), want.size());
}

TEST_F(TextLogTest, ErrorModeWritesOffsetsFromALoadedUserLocationOnly)
{
    FeedEpoch();
    theLogErrors = TRUE;
    // The offsets are fix minus location: (51.5 - 51.4999) * 111000 = 11.100 m north, 0 m east,
    // and 45.25 - 45.0 = 0.250 m up.
    theUserLocation = SUserLocation{45.0, 51.4999, -0.125, 111000.0, 70000.0, TRUE};
    std::vector<std::string> f = Split(MakeLogLine(kDate), '\t');
    EXPECT_EQ(f[2], "11.100");
    EXPECT_EQ(f[3], "0.000");
    EXPECT_EQ(f[4], "0.250");

    // Once the location is not loaded, the line falls back to the plain fix, even with
    // theLogErrors on.
    theUserLocation.loaded = FALSE;
    f = Split(MakeLogLine(kDate), '\t');
    EXPECT_EQ(f[2], "51.50000000");
    EXPECT_EQ(f[4], "45.250");
}

TEST_F(TextLogTest, ErrorModeMeasuresEastTheShorterWayRound)
{
    using testsupport::kPlaceMetresPerDegLon;
    theLogErrors = TRUE;
    // The fix shares the location's latitude and height, so only the east offset can be nonzero.
    const auto eastOf = [](double lat, double lon, float height) {
        Feed(CPayload(1).U16(2, 2449).F64(4, 86416.0).F64(12, lat).F64(20, lon).F32(28, height).Frame());
        const std::vector<std::string> f = Split(MakeLogLine(kDate), '\t');
        EXPECT_EQ(f.at(2), "0.000");
        EXPECT_EQ(f.at(4), "0.000");
        return f.at(3);
    };
    for (const auto& p : testsupport::kAntimeridianPlaces) {
        SCOPED_TRACE(p.what);
        theUserLocation = SUserLocation{10.0, -16.5, p.placeLon, 111000.0, kPlaceMetresPerDegLon, TRUE};
        // The tolerance stays below the 1 mm step of the printed three decimals.
        EXPECT_NEAR(std::stod(eastOf(-16.5, p.fixLon, 10.0f)), p.dLon * kPlaceMetresPerDegLon, 0.0015);
    }
    // 16.5 S, 179.9999 W by its own metres per degree, and a fix at 179.9999 E: 21 m west.
    theUserLocation = SUserLocation{0.0, -16.5, -179.9999, 0.0, 0.0, TRUE};
    // Fills the two per-degree fields, left at zero above, from the location itself.
    UpdateMetresPerDegree(theUserLocation);
    // Going west from 179.9999 W across the antimeridian, the fix at 179.9999 E lies 0.0002
    // degrees away; times the metres per degree of longitude at 16.5 S, that gives -21.353 m.
    EXPECT_EQ(eastOf(-16.5, 179.9999, 0.0f), "-21.353");
}

TEST_F(TextLogTest, AgeCarriesTheNavigationModeInItsThirdDecimal)
{
    const struct {
        WORD word;
        BYTE byte;
        WORD mode;
        const char* text;
    } cases[] = {{7, 0, 4, "7.004"}, {0, 3, 2, "3.002"}, {0, 0, 0, "0.000"}, {65535, 9, 0x0087, "65535.007"}};
    for (const auto& c : cases) {
        FeedEpoch(c.word, c.byte, c.mode);
        EXPECT_EQ(Split(MakeLogLine(kDate), '\t')[11], c.text);
    }
}

TEST_F(TextLogTest, BerRangesAndOddDiagnosticFields)
{
    const struct {
        const char* ber;
        const char* logged;
    } cases[] = {{"12-45", "12~45"}, {"-3", "-3"}, {"1-2-3", "1~2-3"}, {"", ""}};
    for (const auto& c : cases) {
        // Only six fields, fewer than FeedEpoch's line, so every later diagnostic column is left
        // empty.
        Feed(streambuilder::Text(std::string("$RD1,1,2,3,4,") + c.ber + ",6\r\n"));
        EXPECT_EQ(Split(MakeLogLine(kDate), '\t')[14], c.logged) << c.ber;
    }
    // A short line leaves the missing fields empty; the columns stay.
    EXPECT_EQ(Columns(MakeLogLine(kDate)), 21u);
}

TEST_F(TextLogTest, ChannelGroupsOfTheDetailedLog)
{
    FeedEpoch();
    theFullLog = theDetailGPSL1CA = theDetailGLONASS = TRUE;
    const std::vector<std::string> f = Split(MakeLogLine(kDate), '\t');
    // Channel 1: PRN 5 with its lock letters, elevation, SNR, residual (mm), velocity residual,
    // correction.
    EXPECT_EQ(f[21].substr(0, 2), "5~");
    EXPECT_EQ(f[21].size(), 6u);
    EXPECT_EQ(f[22], "42");
    // 1234 mm is printed as 1.234 m because message 99 sets mode bit 0x10.
    EXPECT_EQ(f[24], "1.234");
    // The -7 at offset 18 shows as -0.70, and the -250 at offset 14 as -2.50.
    EXPECT_EQ(f[25], "-0.70");
    EXPECT_EQ(f[26], "-2.50");
    // Channel 2 is idle: PRN 0, a tilde and four blanks, zeros.
    EXPECT_EQ(f[27], "0~    ");
    EXPECT_EQ(f[28], "0");
    EXPECT_EQ(f[30], "0.000");
    EXPECT_EQ(f[31], "0.00");
    // GLONASS after 15 GPS groups of 6 columns: slot texts and the residual in metres.
    const std::size_t glo = 21 + 15 * 6;
    EXPECT_EQ(f[glo], "k-3");
    EXPECT_EQ(f[glo + 1], "07");
    // Message 69's 1500 is printed in metres as 1.500.
    EXPECT_EQ(f[glo + 6], "1.500");
    EXPECT_EQ(f[glo + 9], "17");
}

TEST_F(TextLogTest, TheIntervalGate)
{
    const struct {
        int interval;
        DWORD step;
        bool due;
    } cases[] = {{1, 850, true},  {1, 849, false},   {5, 4850, true}, {5, 4000, false},
                 {0, 0, true},    {-1, 86400000, false}, {3600, 3599850, true}};
    for (const auto& c : cases) {
        theLogInterval = c.interval;
        DWORD last = 0xFFFFFF00u; // the step crosses the tick wrap
        // A line is due once interval * 1000 - 150 ms have passed, counted with unsigned wrap: 1 s
        // needs 850 ms and 3600 s needs 3,599,850 ms. Interval 0 is always due, and a negative
        // interval never is.
        EXPECT_EQ(LogLineDue(last + c.step, last) != FALSE, c.due) << c.interval << " " << c.step;
    }
    // With interval 5 and an epoch a second, a line every 5 s.
    theLogInterval = 5;
    DWORD last = 0;
    int lines = 0;
    // A due call moves `last` to t, so with the 150 ms allowance lines fall at 5000, 10000, 15000
    // and 20000 ms, which makes four.
    for (DWORD t = 1000; t <= 20000; t += 1000)
        lines += LogLineDue(t, last) ? 1 : 0;
    EXPECT_EQ(lines, 4);
}

TEST_F(TextLogTest, WriteLogLineWritesAHeaderFirstAndAgainWhenTheColumnsChange)
{
    FeedEpoch();
    SLogFileState state(SLogFileState::kTextKind);
    CLogFile file;
    WriteLogLine(file, state, kDate); // not open: nothing
    const std::string path = dir + "/t.log";
    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    // Restart follows Open; the first line written after it is preceded by a header.
    state.Restart();
    WriteLogLine(file, state, kDate);
    WriteLogLine(file, state, kDate);
    theLogInterval = 9; // no new header
    WriteLogLine(file, state, kDate);
    theFullLog = TRUE;
    WriteLogLine(file, state, kDate);
    file.Close();
    const std::vector<std::string> lines = Lines(logtest::ReadFile(path));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].substr(0, 14), "UTCDay\tUTCtime");
    EXPECT_EQ(lines[1].substr(0, 8), "12/13/26");
    EXPECT_EQ(lines[4].substr(0, 14), "UTCDay\tUTCtime");
    EXPECT_NE(lines[4].find("PRN~Lock_Ch15"), std::string::npos);
    EXPECT_EQ(Columns(lines[4]), Columns(lines[5]));
}

// Channel 1 of message 100 tracks PRN 5; `inMm` sets the residual-unit bit.
Bytes Msg100(bool inMm)
{
    // The values at offsets 20 + 8 to 20 + 16 fill the group's last five columns. Only the one at
    // 20 + 8 depends on the unit bit: 1234 shows as 12.340 when the bit is clear and 1.234 when it
    // is set.
    return CPayload(100)
        .U8(0, inMm ? 0x10 : 0)
        .U8(20 + 1, 5)
        .S16(20 + 8, 1234)
        .S16(20 + 10, 250)
        .S16(20 + 12, -35)
        .S16(20 + 14, -25)
        .S16(20 + 16, -1234)
        .Frame();
}

TEST_F(TextLogTest, TheL1L2PGroupFieldByFieldUnderBothUnits)
{
    FeedEpoch();
    theFullLog = theDetailGPSL1L2P = TRUE;
    struct SCase {
        bool inMm;
        std::vector<std::string> names;  // the group's last five columns of channel 1
        std::vector<std::string> values;
    };
    const SCase cases[] = {
        {false,
         {"P2mC1_CH01", "P2mL1_CH01", "C1mL1_CH01", "P2mP1_CH01", "L2mL1_CH01"},
         {"2.50", "-0.350", "12.340", "-12.340", "-2.500"}},
        {true,
         {"P2mC1_CH01", "Diff2_CH01", "PosRes2_Ch01", "P2mP1_CH01", "L2mL1_CH01"},
         {"2.50", "-0.350", "1.234", "-12.340", "-2.500"}},
    };
    for (const SCase& c : cases) {
        Feed(Msg100(c.inMm));
        std::string header = MakeLogHeader();
        // Drops the trailing CRLF before splitting, so the last name holds no line break.
        header.resize(header.size() - 2);
        const std::vector<std::string> names = Split(header, '\t');
        const std::vector<std::string> values = Split(MakeLogLine(kDate), '\t');
        ASSERT_EQ(names.size(), values.size());
        // 21 first-part columns, then PRN~Lock, elevation and the group's four lock and SNR columns.
        EXPECT_EQ(names[23], "Lock_L2_Ch01");
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(names[27 + k], c.names[k]) << c.inMm << " " << k;
            EXPECT_EQ(values[27 + k], c.values[k]) << c.inMm << " " << k;
        }
    }
}

TEST_F(TextLogTest, AHeaderWrittenBeforeMessage100IsRenewedWhenItsUnitBitDiffers)
{
    FeedEpoch();
    theFullLog = theDetailGPSL1L2P = TRUE;
    SLogFileState state(SLogFileState::kTextKind);
    CLogFile file;
    const std::string path = dir + "/unit.log";
    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    state.Restart();
    WriteLogLine(file, state, kDate); // no message 100 yet: the clear bit's names
    Feed(Msg100(true));
    WriteLogLine(file, state, kDate);
    WriteLogLine(file, state, kDate);
    Feed(Msg100(false));
    WriteLogLine(file, state, kDate);
    // Without the group the bit names nothing: no header for it.
    theDetailGPSL1L2P = FALSE;
    WriteLogLine(file, state, kDate);
    Feed(Msg100(true));
    WriteLogLine(file, state, kDate);
    file.Close();
    const std::vector<std::string> lines = Lines(logtest::ReadFile(path));
    ASSERT_EQ(lines.size(), 10u);
    const auto isHeader = [](const std::string& l) { return l.rfind("UTCDay\t", 0) == 0; };
    // Headers come before the first line, after each flip of the unit bit while the group is
    // logged, and when the group is removed. The final flip adds none because the group is no
    // longer logged.
    const std::vector<bool> headers = {true, false, true, false, false, true, false, true, false, false};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(isHeader(lines[i]), headers[i]) << i;
    EXPECT_NE(lines[0].find("\tC1mL1_CH01\t"), std::string::npos);
    EXPECT_NE(lines[2].find("\tPosRes2_Ch01\t"), std::string::npos);
    // Column 29 is the third of the five, read here in millimetres as 1.234.
    EXPECT_EQ(Split(lines[3], '\t')[29], "1.234");
    EXPECT_NE(lines[5].find("\tC1mL1_CH01\t"), std::string::npos);
    EXPECT_EQ(lines[7].find("PosRes2"), std::string::npos);
}

} // namespace
