// The simulated receiver driven in-process on its simulated clock: commands and replies, the
// layouts and lengths of what it sends, determinism, faults, and the command line.
#include "decode/BinFrame.h"
#include "decode/MsgLayouts.h"
#include "platform/LittleEndian.h"
#include "tests/support/SbasMessageBuilder.h"
#include "tests/support/StreamBuilder.h"
#include "tools/receiver_sim/SbasEncoder.h"
#include "tools/receiver_sim/SimMessages.h"
#include "tools/receiver_sim/SimOptions.h"
#include "tools/receiver_sim/SimReceiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace receiver_sim;

namespace {

struct SPiece {
    bool binary = false;
    WORD id = 0;
    std::string bytes; // the whole frame or line, CR LF included
};

// Cuts a clean stream into frames and lines; a piece that fits neither ends the cut (returned
// pieces up to there, `rest` the bytes left).
std::vector<SPiece> Split(const std::string& s, std::size_t* rest = nullptr)
{
    std::vector<SPiece> out;
    std::size_t i = 0;
    while (i < s.size()) {
        // A frame is recognised by its "$BIN" start, but its header can only be read once 8 bytes
        // are there: the id is the 16-bit little-endian word at offset 4 and the payload length
        // the one at offset 6. A shorter "$BIN" tail falls through to the line branch instead.
        if (s.compare(i, 4, "$BIN") == 0 && i + 8 <= s.size()) {
            const WORD n = le::U16(s.data(), i + 6);
            // The frame is 12 bytes longer than its payload; for example, id 1 with its 52-byte
            // payload takes 64 bytes. A frame cut short stops the split, and its bytes are counted
            // in `rest`.
            if (i + 12 + n > s.size())
                break;
            out.push_back({true, le::U16(s.data(), i + 4), s.substr(i, 12u + n)});
            i += 12u + n;
        } else {
            // Anything that is not a frame is taken as a line up to and including CR LF. A tail
            // without CR LF ends the split.
            const std::size_t end = s.find("\r\n", i);
            if (end == std::string::npos)
                break;
            out.push_back({false, 0, s.substr(i, end + 2 - i)});
            i = end + 2;
        }
    }
    // `rest` is the count of bytes not consumed, so 0 means the whole stream split into whole
    // pieces.
    if (rest)
        *rest = s.size() - i;
    return out;
}

// The pointer lets the layout accessors and CheckBinFrame read a frame held in a string; it stays
// valid only while that string lives unchanged.
const BYTE* Bytes(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }

// The payload length every decoder expects of each id.
const std::map<int, int> kPayloadLengths = {
    {1, 52},   {2, 16},   {99, 304},  {98, 68},   {97, 28},  {96, 300}, {95, 128}, {94, 96},
    {93, 56},  {80, 40},  {91, 408},  {10, 404},  {11, 100}, {12, 404}, {100, 260}, {71, 448},
    {76, 448}, {89, 80},  {61, 320},  {65, 68},   {66, 352}, {69, 300}, {59, 256}, {49, 300},
    {34, 32},  {35, 128}, {39, 412},  {36, 336},  {101, 448}, {102, 344},
};

// The tests rely on each call returning only what this command produced, since consecutive Sends
// compare their results on their own.
std::string Send(CSimReceiver& sim, const std::string& command)
{
    sim.Receive(command.data(), command.size());
    return sim.TakeOutput();
}

} // namespace

// ---- Commands -------------------------------------------------------------------------------------

struct SCommandCase {
    // Set when every output is first switched on at 1 Hz, so that off-commands have something to
    // turn off and the period checked afterwards can be 1000.
    bool allOnBefore;
    const char* command;
    const char* reply;   // the whole reply line without CR LF
    const char* output;  // output whose state is checked afterwards
    // The period is 1000 ms divided by the rate, so rate 5 gives 200 and rate 0.2 gives 5000.
    double periodMs;     // its expected period; 0 = off
};

// Each row of the table below runs as its own test against a fresh receiver.
class SimCommand : public ::testing::TestWithParam<SCommandCase> {};

TEST_P(SimCommand, RepliesAndSwitches)
{
    const SCommandCase& c = GetParam();
    CSimReceiver sim(SSimConfig{});
    if (c.allOnBefore)
        sim.SetAllOutputs(1.0);
    // The expected replies show that the echoed command is upper-cased and stripped of surrounding
    // spaces, and that CR alone or CR LF both end a command.
    EXPECT_EQ(Send(sim, c.command), std::string(c.reply) + "\r\n");
    // FindOutput gives a negative index for an unknown name, hence the assert before PeriodMs is
    // asked.
    const int output = CSimReceiver::FindOutput(c.output);
    ASSERT_GE(output, 0);
    EXPECT_EQ(sim.PeriodMs(output), c.periodMs);
}

// In the error rows the checked output stays at 0, so a refused command switches nothing on. A
// trailing OTHER is accepted but leaves this port's output off. $JOFF,OTHER leaves it at 1000. In
// the JPLOT rows the number is the channel, and output 10 runs at 100 ms whatever it is.
INSTANTIATE_TEST_SUITE_P(
    Table, SimCommand,
    ::testing::Values(
        SCommandCase{false, "$JBIN,1,1\r", "$>JBIN,1,1,OK", "1", 1000},
        SCommandCase{false, "$jbin,99,5\r\n", "$>JBIN,99,5,OK", "99", 200},
        SCommandCase{false, "  $JBIN,95,2 \r", "$>JBIN,95,2,OK", "93", 500}, // 93 comes with 95
        SCommandCase{false, "$JASC,GPGGA,1\r", "$>JASC,GPGGA,1,OK", "GPGGA", 1000},
        SCommandCase{false, "$JASC,D1,0.2\r", "$>JASC,D1,0.2,OK", "D1", 5000},
        SCommandCase{true, "$JBIN,1,0\r", "$>JBIN,1,0,OK", "1", 0},
        SCommandCase{true, "$JASC,X,0\r", "$>JASC,X,0,OK", "X", 0},
        SCommandCase{false, "$JBIN,555,1\r", "$>JBIN,555,1,ERROR,Unknown message", "1", 0},
        SCommandCase{false, "$JASC,1,1\r", "$>JASC,1,1,ERROR,Unknown message", "1", 0},
        SCommandCase{false, "$JBIN,GPGGA,1\r", "$>JBIN,GPGGA,1,ERROR,Unknown message", "GPGGA", 0},
        SCommandCase{false, "$JBIN,1,-1\r", "$>JBIN,1,-1,ERROR,Bad rate", "1", 0},
        SCommandCase{false, "$JBIN,1,abc\r", "$>JBIN,1,ABC,ERROR,Bad rate", "1", 0},
        SCommandCase{false, "$JBIN,1,1e999\r", "$>JBIN,1,1E999,ERROR,Bad rate", "1", 0},
        SCommandCase{false, "$JBIN,1,nan\r", "$>JBIN,1,NAN,ERROR,Bad rate", "1", 0},
        SCommandCase{false, "$JBIN,1,21\r", "$>JBIN,1,21,ERROR,Bad rate", "1", 0},
        SCommandCase{false, "$JBIN,1\r", "$>JBIN,1,ERROR,Missing argument", "1", 0},
        SCommandCase{false, "$JASC,GPGGA,1,OTHER\r", "$>JASC,GPGGA,1,OTHER,OK", "GPGGA", 0},
        SCommandCase{false, "$FOO,1\r", "$>ERROR,Unknown command,$FOO,1", "1", 0},
        SCommandCase{false, "JBIN,1,1\r", "$>ERROR,Unknown command,JBIN,1,1", "1", 0},
        SCommandCase{false, "$JPLOT,SCAT,GPSL2P,5,PILOT\r", "$>JPLOT,SCAT,GPSL2P,5,PILOT,OK", "10", 100},
        SCommandCase{true, "$JPLOT,SCAT,GPSL1CA,0\r", "$>JPLOT,SCAT,GPSL1CA,0,OK", "10", 0},
        SCommandCase{false, "$JPLOT,SCAT,GPSL1CA,3,FOO\r", "$>JPLOT,SCAT,GPSL1CA,3,FOO,ERROR,Bad data/pilot", "10",
                     0},
        SCommandCase{false, "$JPLOT,SCAT,NOPE,3,DATA\r", "$>JPLOT,SCAT,NOPE,3,DATA,ERROR,Unknown signal", "10",
                     0},
        SCommandCase{false, "$JPLOT,SCAT,GPSL1CA,999,DATA\r", "$>JPLOT,SCAT,GPSL1CA,999,DATA,ERROR,Bad channel",
                     "10", 0},
        SCommandCase{false, "$JPLOT,STRIP,GPSL1CA,1,0,0\r", "$>JPLOT,STRIP,GPSL1CA,1,0,0,OK", "12", 100},
        SCommandCase{false, "$JRXAIF,SCAT,COUNTS,AIF_A\r", "$>JRXAIF,SCAT,COUNTS,AIF_A,OK", "11", 100},
        SCommandCase{true, "$JRXAIF,SCAT,COUNTS,OFF\r", "$>JRXAIF,SCAT,COUNTS,OFF,OK", "11", 0},
        SCommandCase{true, "$JOFF\r", "$>JOFF,OK", "GPGGA", 0},
        SCommandCase{true, "$JOFF,OTHER\r", "$>JOFF,OTHER,OK", "GPGGA", 1000},
        SCommandCase{false, "$JASC,HEHDT,1\r", "$>JASC,HEHDT,1,OK", "HEHDT", 1000},
        SCommandCase{false, "$JASC,GPVTG,1\r", "$>JASC,GPVTG,1,OK", "GPVTG", 1000},
        SCommandCase{false, "$JPOS\r", "$>JPOS,OK", "1", 0},
        SCommandCase{false, "$JPOS,X\r", "$>ERROR,Unknown command,$JPOS,X", "1", 0},
        SCommandCase{true, "$JT\r", "$>JT,PLM2", "1", 1000},
        SCommandCase{false, "$JAGE,60\r", "$>JAGE,60,OK", "1", 0},
        SCommandCase{false, "$JAGE,5\r", "$>JAGE,5,ERROR,Bad age", "1", 0},
        SCommandCase{false, "$JAGE,x\r", "$>JAGE,X,ERROR,Bad age", "1", 0},
        // The four-string command: everything off, then four sentences at 1 Hz.
        SCommandCase{true, "  $j4string\r", "$>J4STRING,OK", "GPGGA", 1000},
        SCommandCase{true, "$J4STRING,9600\r", "$>J4STRING,9600,OK", "GPZDA", 1000},
        SCommandCase{true, "$J4STRING\r", "$>J4STRING,OK", "GPRMC", 0},
        SCommandCase{true, "$J4STRING\r", "$>J4STRING,OK", "99", 0},
        SCommandCase{true, "$J4STRING,OTHER\r", "$>J4STRING,OTHER,OK", "99", 1000},
        SCommandCase{true, "$J4STRING,1200\r", "$>J4STRING,1200,ERROR,Bad baud rate", "99", 1000}));

// Reply lines are counted one by one: 3 for the setup commands, 6 for $JSHOW, 1 each for CONF,
// NOPE and $JAGE, and 2 for $JSAVE, which makes 14.
TEST(SimCommands, ShowSaveAndAgeAnswerInSeveralLines)
{
    CSimReceiver sim(SSimConfig{});
    Send(sim, "$JBIN,99,5\r$JASC,GPGGA,1\r$JAGE,90\r");
    const std::string show = Send(sim, "$JSHOW\r");
    // The age of 90 set just before shows up here, next to the two outputs switched on with their
    // rates.
    EXPECT_EQ(show, "$>JSHOW,BAUD,19200\r\n$>JSHOW,AGE,90\r\n$>JSHOW,MASK,5\r\n$>JSHOW,DIFF,WAAS\r\n"
                    "$>JSHOW,BIN,99,5\r\n$>JSHOW,ASC,GPGGA,1\r\n");
    EXPECT_EQ(Send(sim, "$JSHOW,CONF\r"), "$>JSHOW,CONF,AGE,90,MASK,5,DIFF,WAAS\r\n");
    EXPECT_EQ(Send(sim, "$JSHOW,NOPE\r"), "$>JSHOW,NOPE,ERROR,Unknown subset\r\n");
    EXPECT_EQ(Send(sim, "$JAGE\r"), "$>JAGE,90\r\n");
    EXPECT_EQ(Send(sim, "$JSAVE\r"), "$>Saving Configuration.  Please Wait...\r\n$>Save Complete\r\n");
    EXPECT_EQ(sim.Replies(), 14u);
}

// Upper and lower case both count as a query; "$JPOS,1" is refused as an unknown command, as the
// table shows for "$JPOS,X", so it does not count.
TEST(SimCommands, PositionQueriesAreCounted)
{
    CSimReceiver sim{SSimConfig{}};
    Send(sim, "$JPOS\r");
    Send(sim, "$jpos\r\n");
    Send(sim, "$JPOS,1\r");
    EXPECT_EQ(sim.PositionQueries(), 2u);
}

// Traced: second 45 mod 60 is 45, so 4 gains 0x80 and becomes 0x84; second 60 gives 0, so plain 4;
// 60,000,050 mod 60 is 50, so 0x84.
TEST(SimOutput, NavModeHighBitForPartOfEveryMinute)
{
    // Bit 7 of message 1's navigation-mode word in the last 15 s of each minute; mode 4 always.
    const struct {
        long long second;
        WORD word;
    } cases[] = {{0, 4}, {44, 4}, {45, 0x84}, {59, 0x84}, {60, 4}, {1000000 * 60LL + 50, 0x84}};
    for (const auto& c : cases) {
        SEpoch e;
        e.gpsSecond = c.second;
        // The message is built straight from an epoch with only its GPS second set, without a
        // receiver.
        const Payload p = BuildMsg1(e);
        EXPECT_EQ(le::U16(p.data(), layout::msg1::kNavMode), c.word) << c.second;
    }
}

// Each case expects a channel, a signal code and a component; the component may be written as
// PILOT, as a number, or left empty, which gives 0.
TEST(SimCommands, ScatterCommandNamesChannelSignalAndComponent)
{
    // (Every on- and off-command of the decoder table is tried against the decoders elsewhere.)
    struct SCase {
        const char* command;
        int channel, signal, dataPilot;
    };
    const SCase cases[] = {
        {"$JPLOT,SCAT,GPSL1CA,3,0\r", 3, 0, 0},
        {"$JPLOT,SCAT,BEIDOU_B3,7,PILOT\r", 7, 12, 1},
        {"$JPLOT,SCAT,GPSL2CL,2,\r", 2, 5, 0},
        {"$JPLOT,SCAT,GPSL5Q,0,2\r", 0, 6, 2},
    };
    for (const SCase& c : cases) {
        CSimReceiver sim(SSimConfig{});
        Send(sim, c.command);
        // One second at 10 Hz yields ten frames, from the epochs at 0, 100, …, 900 ms.
        sim.AdvanceTo(1000);
        const std::vector<SPiece> pieces = Split(sim.TakeOutput());
        ASSERT_EQ(pieces.size(), 10u) << c.command; // 10 Hz
        for (const SPiece& p : pieces) {
            ASSERT_EQ(p.id, 10);
            EXPECT_EQ(layout::msg10::Channel(Bytes(p.bytes)), c.channel);
            EXPECT_EQ(layout::msg10::SignalCode(Bytes(p.bytes)), c.signal);
            EXPECT_EQ(layout::msg10::DataPilotCode(Bytes(p.bytes)), c.dataPilot);
        }
    }
}

// Empty fields are dropped while splitting, except the last, so "second" and "eighth" count
// non-empty fields only.
TEST(SimCommands, IdentityReplyHasTheUnitSecondAndTheVersionEighth)
{
    CSimReceiver sim(SSimConfig{});
    const std::string reply = Send(sim, "$JI\r");
    ASSERT_EQ(reply.rfind("$>JI,", 0), 0u);
    ASSERT_EQ(reply.substr(reply.size() - 2), "\r\n");
    std::vector<std::string> fields;
    std::string f;
    // The loop runs over the reply without its CR LF.
    for (char c : reply.substr(0, reply.size() - 2)) {
        if (c == ',') {
            if (!f.empty())
                fields.push_back(f);
            f.clear();
        } else {
            f += c;
        }
    }
    // The final field is kept even when it is empty, so a trailing comma still adds a field.
    fields.push_back(f);
    ASSERT_GE(fields.size(), 8u);
    EXPECT_EQ(fields[0], "$>JI");
    EXPECT_FALSE(fields[1].empty());
    EXPECT_DOUBLE_EQ(std::stod(fields[7]), 5.4);
}

TEST(SimCommands, CommandsSurviveSplitsAndLineEndsAndLongJunk)
{
    CSimReceiver sim(SSimConfig{});
    // Split across three reads, ended by CR LF: one command, one reply.
    EXPECT_EQ(Send(sim, "$JB"), "");
    EXPECT_EQ(Send(sim, "IN,1,"), "");
    EXPECT_EQ(Send(sim, "1\r\n"), "$>JBIN,1,1,OK\r\n");
    // Blank lines are ignored; a line past 256 bytes is refused whole, and the next one works.
    EXPECT_EQ(Send(sim, "\r\n\r\n"), "");
    // The reply comes only at the CR, and the refused line must not switch output 2 on.
    EXPECT_EQ(Send(sim, "$JBIN,2,1" + std::string(400, 'x') + "\r"), "$>ERROR,Command too long\r\n");
    EXPECT_FALSE(sim.IsOn(CSimReceiver::FindOutput("2")));
    EXPECT_EQ(Send(sim, "$JASC,GPGGA,1\r"), "$>JASC,GPGGA,1,OK\r\n");
    // Control bytes in an unknown command do not break the reply line.
    EXPECT_EQ(Send(sim, std::string("$Q\x01\x7F\r")), "$>ERROR,Unknown command,$Q??\r\n");
}

// Epochs are emitted for times strictly before the AdvanceTo target, so advancing to 5000 ends
// with the epoch at 4.5 s.
TEST(SimCommands, OutputStartsAtTheNextEpochAndKeepsItsRate)
{
    CSimReceiver sim(SSimConfig{});
    sim.AdvanceTo(2500);
    // At rate 2 the period is 500 ms, and the epoch due at 2500 is still pending, so it is the
    // first one sent.
    Send(sim, "$JBIN,1,2\r");
    sim.AdvanceTo(5000); // epochs 2.5 (not yet sent when the command came), 3.0, 3.5, 4.0, 4.5
    const std::vector<SPiece> pieces = Split(sim.TakeOutput());
    ASSERT_EQ(pieces.size(), 5u);
    // Message seconds are the configured start plus the elapsed simulated time.
    const double start = SSimConfig{}.startSeconds;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        EXPECT_DOUBLE_EQ(layout::msg1::Seconds(Bytes(pieces[k].bytes)), start + 2.5 + 0.5 * double(k));
    // The same rate again keeps the rhythm; $JOFF stops everything.
    Send(sim, "$JBIN,1,2\r$JOFF\r");
    sim.AdvanceTo(10000);
    // Had the repeated $JBIN restarted the timer instead of keeping it, the rhythm would shift;
    // after $JOFF, five more seconds produce nothing at all.
    EXPECT_EQ(sim.TakeOutput(), "");
}

// ---- What it sends ---------------------------------------------------------------------------------

TEST(SimOutput, EveryMessageHasItsLayoutLengthAndAValidFrame)
{
    CSimReceiver sim(SSimConfig{});
    sim.SetAllOutputs(1.0);
    sim.AdvanceTo(1000);
    // Starting `rest` at a nonzero value proves that Split really writes 0 when the stream splits
    // cleanly.
    std::size_t rest = 1;
    const std::vector<SPiece> pieces = Split(sim.TakeOutput(), &rest);
    EXPECT_EQ(rest, 0u);
    std::set<int> ids;
    std::map<std::string, int> lines;
    for (const SPiece& p : pieces) {
        if (p.binary) {
            ASSERT_EQ(kPayloadLengths.count(p.id), 1u) << p.id;
            // A frame is its payload plus 12 bytes of framing, and CheckBinFrame must accept it.
            EXPECT_EQ(p.bytes.size(), std::size_t(kPayloadLengths.at(p.id)) + 12) << p.id;
            EXPECT_TRUE(CheckBinFrame(Bytes(p.bytes), p.bytes.size())) << p.id;
            ids.insert(p.id);
            continue;
        }
        // Each line stays within 1024 bytes and carries no CR except the one before its final LF.
        ASSERT_LE(p.bytes.size(), 1024u);
        EXPECT_EQ(p.bytes.find('\r'), p.bytes.size() - 2) << p.bytes;
        const std::string head = p.bytes.substr(0, p.bytes.find(','));
        ++lines[head];
        // Sentences with a checksum: XOR of the characters between '$' and '*'.
        const std::size_t star = p.bytes.find('*');
        if (p.bytes[0] == '$' && star != std::string::npos) {
            BYTE x = 0;
            for (std::size_t i = 1; i < star; ++i)
                x ^= BYTE(p.bytes[i]);
            // The checksum is the two hex digits after '*', compared with the XOR taken above.
            EXPECT_EQ(std::stoi(p.bytes.substr(star + 1, 2), nullptr, 16), x) << p.bytes;
        }
    }
    // Ids are gathered in a set, so receiving every id in the table at least once makes the two
    // sizes equal.
    EXPECT_EQ(ids.size(), kPayloadLengths.size()); // every kind, 39 and 80 included
    // At 1 Hz for one second, each of these heads appears exactly once, while GSV may take several
    // sentences.
    for (const char* head : {"$GPGGA", "$GPRMC", "$GPVTG", "$GPGSA", "$HEHDT", "$GPZDA", "$RD1", "$RX", "$CRMSS"})
        EXPECT_EQ(lines[head], 1) << head;
    EXPECT_GE(lines["$GPGSV"], 1);
    // Exactly one piece per second begins with "fA"; Split takes it as a CR LF line, since it
    // lacks "$BIN".
    const auto isRtcm = [](const SPiece& p) { return p.bytes.rfind("fA", 0) == 0; };
    EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(), isRtcm), 1);
}

TEST(SimOutput, SolutionChannelsAndTimeAgree)
{
    SSimConfig config;
    config.startWeek = 2222;
    config.startSeconds = 100000;
    CSimReceiver sim(config);
    // At 1 Hz for one second, each id gives a single epoch, except 39, which comes in three
    // frames.
    Send(sim, "$JBIN,1,1\r$JBIN,2,1\r$JBIN,99,1\r$JBIN,39,1\r$JBIN,89,1\r$JBIN,69,1\r$JBIN,49,1\r");
    sim.AdvanceTo(1000);
    std::map<int, std::vector<std::string>> frames;
    for (const SPiece& p : Split(sim.TakeOutput()))
        if (p.binary)
            frames[p.id].push_back(p.bytes);
    ASSERT_EQ(frames[1].size(), 1u);
    const BYTE* m1 = Bytes(frames[1][0]);
    const BYTE* m2 = Bytes(frames[2][0]);
    const BYTE* m99 = Bytes(frames[99][0]);
    EXPECT_EQ(layout::msg1::Week(m1), 2222);
    // The first epoch falls at the configured start, so its seconds equal startSeconds exactly.
    EXPECT_DOUBLE_EQ(layout::msg1::Seconds(m1), 100000.0);
    EXPECT_NEAR(layout::msg1::Latitude(m1), config.antenna.latDeg, 1e-4);
    EXPECT_NEAR(layout::msg1::Longitude(m1), config.antenna.lonDeg, 1e-4);
    EXPECT_EQ(layout::msg99::Week(m99), 2222);
    EXPECT_DOUBLE_EQ(layout::msg99::Seconds(m99), 100000.0);
    EXPECT_EQ(layout::msg2::GpsUtcOffset(m2), layout::msg99::GpsUtcOffset(m99));

    // The used satellites of message 2 are the channels of message 99 marked used; message 1
    // counts them.
    DWORD used = 0;
    int tracked = 0;
    // The 12 GPS records each carry their own index as channel number, and PRN 0 marks an idle
    // channel. A used PRN p sets bit p-1; for example, PRN 5 sets 0x10. Message 1's count of used
    // satellites must equal the popcount of that mask.
    for (int i = 0; i < 12; ++i) {
        const SGpsChanRecord r = layout::msg99::Chan(m99, i);
        EXPECT_EQ(r.Channel(), i);
        if (r.Prn() == 0)
            continue;
        ++tracked;
        EXPECT_GE(r.Elevation(), 5);
        EXPECT_GT(r.Amplitude(), 0);
        if (r.Flag1())
            used |= 1u << (r.Prn() - 1);
    }
    EXPECT_GE(tracked, 4);
    EXPECT_EQ(layout::msg2::GpsUsedMask(m2), used);
    EXPECT_EQ(layout::msg1::SatsUsed(m1), std::popcount(used));

    // The other systems track too; their used masks name tracked channels only.
    for (int id : {69, 49}) {
        const BYTE* m = Bytes(frames[id][0]);
        int gnss = 0;
        for (int i = 0; i < 12; ++i) {
            const bool idle = layout::msg69::Chan(m, i).Sv() == 0;
            gnss += idle ? 0 : 1;
            if (idle) {
                EXPECT_EQ((layout::msg69::UsedMask(m) >> i) & 1, 0) << id;
            }
        }
        EXPECT_GE(gnss, 4) << id;
    }

    // Message 39 comes as B1, B2 and B3, the used mask only in B1.
    ASSERT_EQ(frames[39].size(), 3u);
    for (int sub = 0; sub < 3; ++sub)
        EXPECT_EQ(layout::msg39::SubType(Bytes(frames[39][std::size_t(sub)])), sub);
    EXPECT_NE(layout::msg39::UsedMask(Bytes(frames[39][0])), 0u);
    EXPECT_EQ(layout::msg39::UsedMask(Bytes(frames[39][1])), 0u);

    // The SBAS channels name the GEOs that send message 80, numbered within the message.
    ASSERT_FALSE(frames[89].empty());
    // The first three SBAS channels must name PRNs 120 to 138 and be numbered 0 to 2 by their
    // position.
    const BYTE* m89 = Bytes(frames[89][0]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(layout::msg89::Chan(m89, i).Prn() >= 120 && layout::msg89::Chan(m89, i).Prn() <= 138);
        EXPECT_EQ(layout::msg89::Chan(m89, i).Channel(), i);
    }
    // Message 89 reports its residual in millimetres already in the first second.
    EXPECT_EQ(layout::msg89::IsResidualInMm(m89), 1);
}

TEST(SimOutput, DriftMovesTheAntennaAndShowsInTheVelocity)
{
    SSimConfig config;
    // Noise is off, so every change of position comes from the drift alone.
    config.driftMps = 2.0;
    config.positionNoiseM = 0.0;
    CSimReceiver sim(config);
    // A rate of 0.01 means a 100 s period; advancing to 100,001 ms takes the epochs at 0 and
    // 100,000 ms, which makes two frames.
    Send(sim, "$JBIN,1,0.01\r"); // every 100 s
    sim.AdvanceTo(100001);
    const std::vector<SPiece> pieces = Split(sim.TakeOutput());
    ASSERT_EQ(pieces.size(), 2u);
    const BYTE* first = Bytes(pieces[0].bytes);
    const BYTE* last = Bytes(pieces[1].bytes);
    // Degrees become metres at 111,132 m per degree of latitude and 111,320 m per degree of
    // longitude, scaled by the cosine of latitude. 2 m/s for 100 s gives 200 m.
    const double north = (layout::msg1::Latitude(last) - layout::msg1::Latitude(first)) * 111132.0;
    const double east = (layout::msg1::Longitude(last) - layout::msg1::Longitude(first)) * 111320.0 *
                        std::cos(config.antenna.latDeg * 3.14159265358979 / 180.0);
    EXPECT_NEAR(std::hypot(north, east), 200.0, 2.0);
    // North and east being equal means the drift runs diagonally, about 141 m each way.
    EXPECT_NEAR(north, east, 2.0);
    EXPECT_NEAR(std::hypot(layout::msg1::VelNorth(last), layout::msg1::VelEast(last)), 2.0, 0.2);
}

// Over 30 s there are three GEOs a second, so 90 frames are expected.
TEST(SimOutput, SbasMessagesCarryValidCrcsPreamblesAndTheThreeTypes)
{
    CSimReceiver sim(SSimConfig{});
    Send(sim, "$JBIN,80,1\r");
    sim.AdvanceTo(30000);
    std::set<int> types;
    std::set<int> prns;
    int frames = 0;
    for (const SPiece& p : Split(sim.TakeOutput())) {
        if (!p.binary)
            continue;
        ++frames;
        const BYTE* d = Bytes(p.bytes);
        sbas_test::CSbasMessage m(0);
        // The eight 32-bit words are unpacked most significant bit first into a 256-bit message.
        for (int k = 0; k < 8; ++k)
            for (int b = 0; b < 32; ++b)
                m.Set(32 * k + b, 1, (layout::msg80::Word(d, k) >> (31 - b)) & 1);
        // Sealing a copy recomputes the CRC, so the 24 bits at 226 are checked against an
        // independent builder.
        sbas_test::CSbasMessage sealed = m;
        sealed.Seal();
        EXPECT_EQ(m.Get(226, 24), sealed.Get(226, 24)); // the CRC as an independent builder has it
        const int second = layout::msg80::GpsSecond(d);
        // The 8-bit preamble rotates with the GPS second modulo 3, and the type is the 6 bits
        // after it.
        EXPECT_EQ(m.Get(0, 8), sbas_test::kPreambles[second % 3]);
        types.insert(int(m.Get(8, 6)));
        prns.insert(layout::msg80::Prn(d));
    }
    EXPECT_EQ(frames, 30 * 3);
    EXPECT_EQ(types, (std::set<int>{1, 18, 26}));
    EXPECT_EQ(prns, (std::set<int>{131, 133, 138}));
}

TEST(SimOutput, IonosphereIsSmooth)
{
    // Neighbouring IGPs differ by little; the delays stay inside the 9-bit range.
    for (long long t : {0LL, 20000LL, 50000LL}) {
        for (int lat = 10; lat <= 60; lat += 5) {
            for (int lon = -140; lon < -60; lon += 5) {
                // Grid points 5° apart are compared at three different times, so a jump anywhere
                // in the field would show.
                const double d = CSbasBroadcast::VerticalDelay(lat, lon, t);
                EXPECT_GT(d, 0.5);
                EXPECT_LT(d, 63.0);
                EXPECT_LT(std::fabs(d - CSbasBroadcast::VerticalDelay(lat + 5, lon, t)), 2.0);
                EXPECT_LT(std::fabs(d - CSbasBroadcast::VerticalDelay(lat, lon + 5, t)), 2.0);
            }
        }
    }
    // The band geometry the IGP masks assume: 201 IGPs in bands 0-7, 200 in band 8.
    for (int band = 0; band <= 8; ++band) {
        // A band's IGP count is the sum of its eight columns' latitude lists.
        std::size_t n = 0;
        for (int c = 0; c < 8; ++c)
            n += CSbasBroadcast::ColumnLatitudes(band, c).size();
        EXPECT_EQ(n, band < 8 ? 201u : 200u);
    }
}

TEST(SimOutput, SameSeedSameBytesOtherSeedOtherBytes)
{
    // Five seconds of every output at 1 Hz is run under the given seed, and the whole byte stream
    // is returned.
    const auto run = [](std::uint64_t seed) {
        SSimConfig c;
        c.seed = seed;
        CSimReceiver sim(c);
        sim.SetAllOutputs(1.0);
        sim.AdvanceTo(5000);
        return sim.TakeOutput();
    };
    EXPECT_EQ(run(7), run(7));
    // Two seeds must give different bytes, so the seed must actually reach the generated content.
    EXPECT_NE(run(7), run(8));
}

TEST(SimOutput, FaultsChangeOnlyTheLine)
{
    // Every run uses the default seed, so the output differs from the clean one only through the
    // fault settings.
    const auto run = [](double noise, double drop, bool garbage) {
        SSimConfig c;
        c.noiseP = noise;
        c.dropP = drop;
        c.garbage = garbage;
        CSimReceiver sim(c);
        sim.SetAllOutputs(1.0);
        sim.AdvanceTo(5000);
        return sim.TakeOutput();
    };
    const std::string clean = run(0, 0, false);
    const std::string noisy = run(0.01, 0, false);
    // Noise changes bytes in place without changing the length, so the streams can be compared
    // byte by byte.
    ASSERT_EQ(noisy.size(), clean.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < clean.size(); ++i)
        differ += clean[i] != noisy[i];
    // With noiseP 0.01, between 0.5% (size/200) and 2% (size/50) of bytes must differ.
    EXPECT_GT(differ, clean.size() / 200);
    EXPECT_LT(differ, clean.size() / 50);
    const std::string dropped = run(0, 0.01, false);
    // Dropping must shorten the stream by more than 0.5%; garbage must lengthen it.
    EXPECT_LT(dropped.size(), clean.size() - clean.size() / 200);
    EXPECT_GT(run(0, 0, true).size(), clean.size());
}

TEST(SimOutput, RecordingCountsOneMessageASecondPerOutput)
{
    CSimReceiver sim(SSimConfig{});
    sim.SetAllOutputs(1.0);
    // Sixty one-second advances give sixty epochs for each output at 1 Hz.
    for (int t = 1; t <= 60; ++t)
        sim.AdvanceTo(t * 1000);
    for (int i = 0; i < CSimReceiver::OutputCount(); ++i) {
        const std::string name = CSimReceiver::OutputName(i);
        if (name == "39" || name == "80")
            EXPECT_EQ(sim.Emitted(i), 180u) << name; // three sub-types; three GEOs
        else if (name == "GPGSV")
            EXPECT_GE(sim.Emitted(i), 120u) << name; // one sentence per four satellites
        else
            EXPECT_EQ(sim.Emitted(i), 60u) << name;
    }
}

// ---- Command line ---------------------------------------------------------------------------------

TEST(SimOptions, ValidAndInvalidCommandLines)
{
    // Each case is an argument list without the program name, and whether the parse must succeed.
    struct SCase {
        std::vector<const char*> args;
        bool ok;
    };
    // The table expects: --record and --seconds together and without --link or --hangup; --profile
    // with a whole positive --com; probabilities between 0 and 1, not NaN; a seed that is
    // non-negative and fits; a start of "week,seconds" with seconds below 604800; and
    // --store-location only with a profile.
    const SCase cases[] = {
        {{}, true},
        {{"--seed", "42", "--start", "2100,3600.5", "--noise", "0.01", "--drop", "0", "--garbage"}, true},
        {{"--record", "f.bin", "--seconds", "60"}, true},
        {{"--link", "/tmp/x", "--profile", "p.ini", "--com", "7", "--hangup", "5", "--all", "--drift", "0.1"}, true},
        {{"--record", "f.bin"}, false},
        {{"--seconds", "60"}, false},
        {{"--record", "f.bin", "--seconds", "60", "--link", "/tmp/x"}, false},
        {{"--profile", "p.ini"}, false},
        {{"--com", "7"}, false},
        {{"--profile", "p.ini", "--com", "0"}, false},
        {{"--profile", "p.ini", "--com", "1.5"}, false},
        {{"--noise", "1.5"}, false},
        {{"--noise", "nan"}, false},
        {{"--drop", "-0.1"}, false},
        {{"--seed", "-1"}, false},
        {{"--seed", "99999999999999999999999"}, false},
        {{"--start", "2100"}, false},
        {{"--start", "2100,604800"}, false},
        {{"--start", "0,10"}, false},
        {{"--seconds"}, false},
        {{"--link", ""}, false},
        {{"--record", "f.bin", "--seconds", "60", "--hangup", "5"}, false},
        {{"--bogus"}, false},
        {{"--profile", "p.ini", "--com", "7", "--store-location"}, true},
        {{"--store-location"}, false},
        {{"--iono-scale", "4"}, true},
        {{"--iono-scale", "0"}, false},
        {{"--iono-scale", "9"}, false},
    };
    for (const SCase& c : cases) {
        // The program name goes in front, as argv[0] would hold it.
        std::vector<const char*> argv = {"receiver-sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SSimOptions o;
        std::string error;
        EXPECT_EQ(ParseSimOptions(int(argv.size()), argv.data(), o, error), c.ok)
            << (c.args.empty() ? "" : c.args[0]) << " " << error;
        if (!c.ok) {
            // Every refused command line must leave a message in `error`.
            EXPECT_FALSE(error.empty());
        }
    }
    SSimOptions o;
    std::string error;
    // A successful parse must then store the values: the start splits at the comma into week 2100
    // and seconds 3600.5.
    const char* argv[] = {"receiver-sim", "--seed", "42", "--start", "2100,3600.5", "--noise", "0.01"};
    ASSERT_TRUE(ParseSimOptions(7, argv, o, error));
    EXPECT_EQ(o.config.seed, 42u);
    EXPECT_EQ(o.config.startWeek, 2100);
    EXPECT_DOUBLE_EQ(o.config.startSeconds, 3600.5);
    EXPECT_DOUBLE_EQ(o.config.noiseP, 0.01);
}

// What the other channel tables need to show everything: GLONASS slots in the frequency-channel
// form right after lock, the tracked-but-unused flags, and message 100's unit bit from a given second.
TEST(SimOutput, ChannelTableVariety)
{
    SSimConfig config;
    // The unit bit of message 100 should switch to millimetres from the third second.
    config.l2ResidualMmFromS = 3;
    CSimReceiver sim(config);
    Send(sim, "$JBIN,69,1\r$JBIN,49,1\r$JBIN,100,1\r$JBIN,39,1\r");
    // The lambda advances the receiver and keeps the last frame of each id from that window,
    // except for 39, where it keeps the first frame, which is sub-type 0.
    const auto last = [&](std::int64_t ms) {
        sim.AdvanceTo(ms);
        std::map<int, std::string> frames;
        for (const SPiece& p : Split(sim.TakeOutput()))
            if (p.binary && !(p.id == 39 && frames.count(39)))
                frames[p.id] = p.bytes;
        return frames;
    };
    std::map<int, std::string> f = last(1000);
    // Advancing to 1000 ms gives only the epoch at second 0, before the 3 s threshold, so the bit
    // is still 0.
    EXPECT_EQ(layout::msg100::IsResidualInMm(Bytes(f[100])), 0);
    std::set<int> flags;
    int frequencyForm = 0;
    for (int i = 0; i < 12; ++i) {
        const SGloChanRecord glo = layout::msg69::Chan(Bytes(f[69]), i);
        frequencyForm += glo.IsFrequencyChannel() ? 1 : 0;
        if (glo.Sv() != 0) {
            // A GLONASS channel that is tracking must report a frequency channel from -7 to 6.
            EXPECT_GE(glo.FrequencyChannel(), -7);
            EXPECT_LE(glo.FrequencyChannel(), 6);
        }
        const SGloChanRecord gal = layout::msg69::Chan(Bytes(f[49]), i);
        // Message 49 uses the same record but must never show the frequency-channel form.
        EXPECT_FALSE(gal.IsFrequencyChannel());
        for (const SGloChanRecord& r : {glo, gal})
            if (r.Sv() != 0)
                flags.insert(r.TrackFlags());
    }
    // Message 39's record holds 20 channels, and its tracking flags join those gathered from 69
    // and 49.
    for (int i = 0; i < 20; ++i)
        if (layout::msg39::Chan(Bytes(f[39]), i).Sv() != 0)
            flags.insert(layout::msg39::Chan(Bytes(f[39]), i).TrackFlags());
    EXPECT_GT(frequencyForm, 0);
    EXPECT_TRUE(flags.count(0x02) && flags.count(0x06) && flags.count(0x12)) << flags.size();

    // The last epoch before 4000 ms is at second 3, so the unit bit is now 1.
    f = last(4000);
    EXPECT_EQ(layout::msg100::IsResidualInMm(Bytes(f[100])), 1);
    // By this point no GLONASS channel may still be in the frequency-channel form.
    f = last(3000 + 1000 * kFrequencyFormSeconds);
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(layout::msg69::Chan(Bytes(f[69]), i).IsFrequencyChannel()) << i;

    SSimOptions o;
    std::string error;
    const char* good[] = {"receiver-sim", "--l2-mm-from", "5"};
    ASSERT_TRUE(ParseSimOptions(3, good, o, error));
    EXPECT_DOUBLE_EQ(o.config.l2ResidualMmFromS, 5.0);
    const char* bad[] = {"receiver-sim", "--l2-mm-from", "-1"};
    // A negative start second for the unit switch is refused.
    EXPECT_FALSE(ParseSimOptions(3, bad, o, error));
}

// --diag: the diagnostic line carries the given status words and bit error rate, so the receiver
// test's lamps can be tried on a live line.
TEST(SimOptions, DiagSetsTheStatusWordsAndTheBitErrorRate)
{
    struct SCase {
        const char* value;
        bool ok;
    };
    // The value is two hexadecimal status words, in either case, followed by a rate given as a
    // number or a range "a-b". Refused are a missing or empty field, a bad hex digit, a dash
    // without both ends, a fourth field, and an over-long word.
    for (const SCase& c : {SCase{"0F,3D,3-5", true}, SCase{"5,60,200", true}, SCase{"0f,1d,0-0", true},
                           SCase{"0F,3D", false}, SCase{"0F,3D,", false}, SCase{"0G,3D,3", false},
                           SCase{"0F,,3", false}, SCase{"0F,3D,3-", false}, SCase{"0F,3D,-3", false},
                           SCase{"0F,3D,3,4", false}, SCase{"123456789,3D,3", false}}) {
        const char* argv[] = {"receiver-sim", "--diag", c.value};
        SSimOptions o;
        std::string error;
        EXPECT_EQ(ParseSimOptions(3, argv, o, error), c.ok) << c.value << " " << error;
    }

    // A line that parses is then fed into a live receiver, to check that its words reach the D1
    // line.
    const char* argv[] = {"receiver-sim", "--diag", "0F,3D,3-5"};
    SSimOptions o;
    std::string error;
    ASSERT_TRUE(ParseSimOptions(3, argv, o, error)) << error;
    CSimReceiver sim(o.config);
    Send(sim, "$JASC,D1,1\r");
    // The last $RD1 line of two seconds at 1 Hz is kept.
    sim.AdvanceTo(2000);
    std::string line;
    for (const SPiece& p : Split(sim.TakeOutput()))
        if (p.bytes.compare(0, 5, "$RD1,") == 0)
            line = p.bytes;
    // Field 5 after the two fixed ones, fields 9 and 10 before the last two.
    EXPECT_NE(line.find(",1545.9650,1200,3-5,"), std::string::npos) << line;
    // The status words come just before the two last fields, as given on the command line.
    EXPECT_EQ(line.size() > 12 ? line.substr(line.size() - 12) : line, ",0F,3D,1,0\r\n") << line;
    // Twelve commas mean the line has exactly thirteen fields.
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 12) << line;

    // Without the option the simulator's own words and a one-number rate.
    CSimReceiver own(SSimConfig{});
    Send(own, "$JASC,D1,1\r");
    own.AdvanceTo(2000);
    const std::string out = own.TakeOutput();
    // Without --diag, the simulator's own words are used in the same place.
    EXPECT_NE(out.find(",0F,1D,1,0\r\n"), std::string::npos) << out;
}

TEST(SimOutput, DebugLinesSpreadOverFortyNumbersWithAwkwardTexts)
{
    std::set<int> numbers;
    bool percent = false, tab = false, long1000 = false;
    // 440 consecutive seconds are sampled.
    for (long long second = 1000; second < 1000 + 440; ++second) {
        SEpoch e;
        e.gpsSecond = second;
        const std::string line = DebugLine(e);
        ASSERT_LE(line.size(), 1024u);
        ASSERT_EQ(line.rfind("$RX,", 0), 0u) << line;
        ASSERT_EQ(line.find("\r\n"), line.size() - 2);
        // The number runs from offset 4, just after "$RX,", to the next comma, and the text
        // follows up to the CR LF.
        const std::size_t comma = line.find(',', 4);
        ASSERT_NE(comma, std::string::npos);
        numbers.insert(std::stoi(line.substr(4, comma - 4)));
        const std::string text = line.substr(comma + 1, line.size() - comma - 3);
        percent |= text.find('%') != std::string::npos;
        tab |= text.find('\t') != std::string::npos;
        // One text must be exactly 1000 characters, which still fits the 1024-byte limit together
        // with its head and line end.
        long1000 |= text.size() == 1000;
    }
    // Exactly 40 distinct numbers, from 0 to 39, must appear.
    EXPECT_EQ(numbers.size(), 40u);
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), 39);
    EXPECT_TRUE(percent && tab && long1000);
}
