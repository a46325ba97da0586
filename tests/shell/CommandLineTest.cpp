/*
 * Checks how the command-line parser turns an argument list into a CCommandLineInfo_N, into the
 * global log switches and auto-configure flag, and into refusal notes for numbers it can't take.
 * Every test goes through Parse, which puts a program name in front of the arguments, as argv has
 * it, and parses into a fresh info object. SetUp makes a temporary profile and TearDown restores
 * it; both reset the log settings and set theAutoConfigure to TRUE, so globals left by one test
 * don't leak into the next. The last test checks the date stamp added to log file names on a fixed
 * std::tm.
 */
#include "logging/LogSettings.h"
#include "platform/Profile.h"
#include "shell/AutoConfigure.h"
#include "shell/CommandLine.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT_TRUE inside SetUp stops the test before its body runs when the temporary profile
        // can't be made.
        ASSERT_TRUE(profile.Make("pelmora-cmdline"));
        ResetLogSettings();
        theAutoConfigure = TRUE;
    }
    void TearDown() override
    {
        profile.Restore();
        ResetLogSettings();
        theAutoConfigure = TRUE;
    }
    // args is taken by value, so putting the program name at index 0 leaves the caller's case
    // vector unchanged; the parser then sees the arguments from index 1, as in main.
    CCommandLineInfo_N Parse(std::vector<const char*> args)
    {
        args.insert(args.begin(), "pelmora");
        CCommandLineInfo_N info;
        ParseCommandLine(int(args.size()), args.data(), info);
        return info;
    }
    testsupport::CTempProfile profile;
};

} // namespace

TEST_F(CommandLineTest, ArgumentListsFillTheFields)
{
    // Port 5 in the profile is the value a case ends up with when it gives no usable port number,
    // as with "-COM:x" or a bare "-COM".
    theProfile().WriteInt("CommSettings", "Port", 5);
    struct Case {
        std::vector<const char*> args;
        int port;
        BOOL portGiven;
        const char* log;
        const char* binLog;
        BOOL appendDate;
    } cases[] = {
        {{}, 5, FALSE, "", "", FALSE},
        {{"-com:3", "-log:/data/Run.log"}, 3, TRUE, "/data/Run.log", "", FALSE},
        {{"-COM3"}, 3, TRUE, "", "", FALSE},
        {{"/COM:12", "-LOGB:b.bin", "-AD"}, 12, TRUE, "", "b.bin", TRUE},
        {{"-COM:x"}, 5, TRUE, "", "", FALSE}, // no number: the port keeps its value but counts as given
        {{"-LOG:run.log"}, 5, FALSE, "run.log", "", FALSE},
        {{"-COM:999"}, 999, TRUE, "", "", FALSE},
        {{"file.txt", "-unknown", "-COM:1"}, 1, TRUE, "", "", FALSE},
        {{"-COM"}, 5, TRUE, "", "", FALSE}, // the option without a number: connects to the saved port
    };
    for (const auto& c : cases) {
        auto info = Parse(c.args);
        // The first argument labels a failing case; "(none)" labels the empty list.
        std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(info.m_port, c.port) << what;
        EXPECT_EQ(info.m_portGiven, c.portGiven) << what;
        EXPECT_EQ(info.m_logName, c.log) << what;
        EXPECT_EQ(info.m_binLogName, c.binLog) << what;
        EXPECT_EQ(info.m_appendDate, c.appendDate) << what;
    }
}

// Each flag switch turns its setting on, with a trailing '-' it turns it off, and letter case
// doesn't matter. "-LA" alone sets both the text and the binary auto-log flags, as the first case
// shows. The interval starts at 1 after ResetLogSettings.
TEST_F(CommandLineTest, SwitchesChangeTheRunningSettings)
{
    struct Case {
        std::vector<const char*> args;
        BOOL full, errors, textAuto, binAuto;
        int interval;
    } cases[] = {
        {{"-LF", "-LE", "-LA"}, TRUE, TRUE, TRUE, TRUE, 1},
        {{"-LA", "-la-", "-lf", "-LF-"}, FALSE, FALSE, FALSE, FALSE, 1},
        {{"-LI:30"}, FALSE, FALSE, FALSE, FALSE, 30},
        {{"-LI:abc"}, FALSE, FALSE, FALSE, FALSE, 1},
    };
    for (const auto& c : cases) {
        // Each parse writes the globals directly, so they are reset before every case to stop one
        // case's switches carrying into the next.
        ResetLogSettings();
        Parse(c.args);
        EXPECT_EQ(theFullLog, c.full) << c.args[0];
        EXPECT_EQ(theLogErrors, c.errors) << c.args[0];
        EXPECT_EQ(theLogAutoLog, c.textAuto) << c.args[0];
        EXPECT_EQ(theBinLogAutoLog, c.binAuto) << c.args[0];
        EXPECT_EQ(theLogInterval, c.interval) << c.args[0];
    }
    // The switches change only the running settings; parsing writes no Interval key to the
    // profile.
    EXPECT_EQ(theProfile().Find("LogSettings", "Interval"), std::nullopt) << "the profile is not touched";
}

// Ports 1 to 999 are taken (997, 998 and 999 are the top edge); 0, negative numbers, 1000, values
// too large for an int and a missing number are refused. Intervals 0 to 3600 are taken. A refusal
// keeps the old value and adds exactly one note.
TEST_F(CommandLineTest, UnreadableOrOutOfRangeNumbersKeepTheOldValueAndSaySo)
{
    theProfile().WriteInt("CommSettings", "Port", 5);
    struct Case {
        const char* arg;
        int port;
        int interval;
        const char* refusal; // "" when the value is taken
    } cases[] = {
        {"-COM:abc", 5, 1, "Connecting to port 5: -COM:abc is no port number (COM 1 to 997, 998 for the playback "
                           "buffer, 999 for USB)."},
        {"-COM:99999999999", 5, 1, "Connecting to port 5: -COM:99999999999 is no port number"},
        {"-com", 5, 1, "Connecting to port 5: -com is no port number"},
        {"-COM:0", 5, 1, "Connecting to port 5: -COM:0 is no port number"},
        {"-COM:-3", 5, 1, "Connecting to port 5: -COM:-3 is no port number"},
        {"-COM:1000", 5, 1, "Connecting to port 5: -COM:1000 is no port number"},
        {"-COM:997", 997, 1, ""},
        {"-COM:998", 998, 1, ""},
        {"-COM999", 999, 1, ""},
        {"-LI:abc", 5, 1, "Keeping log interval 1 s: -LI:abc is no log interval (0 to 3600 seconds)."},
        {"-LI:", 5, 1, "Keeping log interval 1 s: -LI: is no log interval"},
        {"-LI:-5", 5, 1, "Keeping log interval 1 s: -LI:-5 is no log interval"},
        {"-LI:4000", 5, 1, "Keeping log interval 1 s: -LI:4000 is no log interval"},
        {"-LI:99999999999", 5, 1, "Keeping log interval 1 s: -LI:99999999999 is no log interval"},
        {"-LI:3600", 5, 3600, ""},
        {"-LI:0", 5, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        ResetLogSettings();
        const auto info = Parse({c.arg});
        EXPECT_EQ(info.m_port, c.port);
        EXPECT_EQ(theLogInterval, c.interval);
        // An empty refusal text marks a case whose argument is taken, so it must leave no note at
        // all.
        if (*c.refusal == '\0') {
            EXPECT_TRUE(info.m_refusals.empty());
            continue;
        }
        ASSERT_EQ(info.m_refusals.size(), 1u);
        // rfind(prefix, 0) == 0 is a starts-with test, so most cases give only the start of the
        // note; the full range text is checked only once per option.
        EXPECT_EQ(info.m_refusals[0].rfind(c.refusal, 0), 0u) << info.m_refusals[0];
    }
    // The refused interval keeps the one an earlier argument set; the refused port still connects.
    const auto info = Parse({"-LI:20", "-LI:x", "-COM:x"});
    EXPECT_EQ(theLogInterval, 20);
    ASSERT_EQ(info.m_refusals.size(), 2u);
    EXPECT_EQ(info.m_refusals[0], "Keeping log interval 20 s: -LI:x is no log interval (0 to 3600 seconds).");
    EXPECT_EQ(info.m_refusals[1].rfind("Connecting to port 5: -COM:x is", 0), 0u) << info.m_refusals[1];
    EXPECT_TRUE(info.m_portGiven);
}

// A note names the port or interval the program ends up with, whatever argument came later.
TEST_F(CommandLineTest, RefusalNotesNameTheValueInUseAfterTheWholeLine)
{
    // A note names the value in force once the whole line is parsed. The interval note says
    // "Using" when that value differs from the one in force at the refusal, and "Keeping" when it
    // is the same. For example, in -LI:99999 -LI:7 the interval was 1 at the refusal and ends at
    // 7, so the note reads "Using log interval 7 s". Port notes always say "Connecting to port N",
    // with N the final port.
    const std::string noPort = " is no port number (COM 1 to 997, 998 for the playback buffer, 999 for USB).";
    const std::string noInterval = " is no log interval (0 to 3600 seconds).";
    struct Case {
        std::vector<const char*> args;
        int port; // the profile holds none: 2
        int interval;
        std::vector<std::string> notes;
    } cases[] = {
        {{"-COM:xyz", "-COM:5"}, 5, 1, {"Connecting to port 5: -COM:xyz" + noPort}},
        {{"-LI:99999", "-LI:7"}, 2, 7, {"Using log interval 7 s: -LI:99999" + noInterval}},
        {{"-COM:7", "-COM:x"}, 7, 1, {"Connecting to port 7: -COM:x" + noPort}},
        {{"-LI:20", "-LI:x"}, 2, 20, {"Keeping log interval 20 s: -LI:x" + noInterval}},
        {{"-COM:x", "-LI:y"},
         2,
         1,
         {"Connecting to port 2: -COM:x" + noPort, "Keeping log interval 1 s: -LI:y" + noInterval}},
        {{"-COM:x", "-COM:8", "-COM:0", "-COM:9"},
         9,
         1,
         {"Connecting to port 9: -COM:x" + noPort, "Connecting to port 9: -COM:0" + noPort}},
        {{"-LI:x", "-LI:7", "-LI:-1"},
         2,
         7,
         {"Using log interval 7 s: -LI:x" + noInterval, "Keeping log interval 7 s: -LI:-1" + noInterval}},
        // Set again to the value it had at the refusal: it was kept.
        {{"-LI:7", "-LI:x", "-LI:3", "-LI:7"}, 2, 7, {"Keeping log interval 7 s: -LI:x" + noInterval}},
        {{"-LI:x", "-com:y", "-COM:4", "-LI:30"},
         4,
         30,
         {"Using log interval 30 s: -LI:x" + noInterval, "Connecting to port 4: -com:y" + noPort}},
    };
    for (const Case& c : cases) {
        std::string line;
        // Joins the arguments with spaces, so a failure shows the whole line it came from.
        for (const char* a : c.args)
            line += std::string(line.empty() ? "" : " ") + a;
        SCOPED_TRACE(line);
        ResetLogSettings();
        const auto info = Parse(c.args);
        EXPECT_EQ(info.m_port, c.port);
        EXPECT_EQ(theLogInterval, c.interval);
        // Comparing the whole vector checks that there is one note for each refused argument, in
        // argument order.
        EXPECT_EQ(info.m_refusals, c.notes);
    }
}

// Only "COM" followed by nothing, by digits or by ':' is the port option. Longer words such as
// "-COMMENT" or "-COMx:3" are unknown options: they set no port and leave no note.
TEST_F(CommandLineTest, OnlyThePortOptionIsAPortOption)
{
    theProfile().WriteInt("CommSettings", "Port", 5);
    // Words that merely begin with "COM" are unknown options: ignored, no note, no connection.
    for (const char* arg : {"-COMMENT", "/compact", "-COMx:3", "-COM_3"}) {
        SCOPED_TRACE(arg);
        const auto info = Parse({arg});
        EXPECT_FALSE(info.m_portGiven);
        EXPECT_EQ(info.m_port, 5);
        // gtest evaluates the streamed message only when the check fails, so front() is read only
        // when the vector holds a note.
        EXPECT_TRUE(info.m_refusals.empty()) << info.m_refusals.front();
    }
    // With them, the port option still works.
    const auto info = Parse({"-COMMENT", "-COM7", "-Comfort"});
    EXPECT_TRUE(info.m_portGiven);
    EXPECT_EQ(info.m_port, 7);
    EXPECT_TRUE(info.m_refusals.empty());
}

// The parser turns theAutoConfigure off itself; SetUp had set it to TRUE.
TEST_F(CommandLineTest, NoAutoConfigureSwitchesItOffAtOnce)
{
    Parse({"-na"});
    EXPECT_FALSE(theAutoConfigure);
}

// The stamp _MonDD_HH-MM goes before the last dot of the file-name part. A dot in a directory
// name, or a leading dot as in ".hidden", doesn't start an extension, so the stamp goes at the end
// there.
TEST(AppendDateToFileName, InsertsTheDateBeforeTheExtension)
{
    std::tm t{};
    // std::tm months count from 0, so 2 gives "Mar" and, below, 11 gives "Dec". Hours and minutes
    // are padded to two digits, so 9:30 becomes "09-30".
    t.tm_mon = 2;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    struct Case { const char* in; const char* out; } cases[] = {
        {"/data/RUN.LOG", "/data/RUN_Mar03_14-05.LOG"},
        {"run.log", "run_Mar03_14-05.log"},
        {"run", "run_Mar03_14-05"},
        {"/data/v1.2/run", "/data/v1.2/run_Mar03_14-05"}, // a dot in a directory name stays there
        {".hidden", ".hidden_Mar03_14-05"},
        {"a.b.c", "a.b_Mar03_14-05.c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppendDateToFileName(c.in, t), c.out) << c.in;
    t.tm_mon = 11;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 30;
    EXPECT_EQ(AppendDateToFileName("RUN.LOG", t), "RUN_Dec01_09-30.LOG");
}
