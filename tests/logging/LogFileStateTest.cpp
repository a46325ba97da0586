/*
 * Tests how SLogFileState names, opens and switches the daily files of an automatic log.
 * DailyFileName builds a file name from a base name and a date text. SLogSettingsSnapshot
 * remembers the header-relevant settings, so a header is written only when they change or a new
 * file starts. CheckDailyFile runs on each epoch the fixture feeds as message 1. It opens the
 * first file once a valid week arrives, uses theGpsUtcOffset to switch files at UTC midnight,
 * leaves manual logs alone, and keeps a log waiting and retrying when its file will not open.
 */
#include "logging/LogFileState.h"

#include "decode/GpsTime.h"
#include "logging/LogFile.h"
#include "logging/LogSettings.h"
#include "tests/logging/LogsFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <limits>
#include <set>

namespace {

using logtest::ReadFile;

// 13 December 2026 23:59:58 UTC is GPS week 2449, second 86416, with GPS 18 s ahead of UTC.
constexpr WORD kWeek = 2449;
// With the 18 s offset, 86416 - 18 = 86398 s, which is 23:59:58 UTC on the 13th. That is the value
// lastSecond takes later.
constexpr double kBeforeMidnight = 86416.0;
constexpr int kOffset = 18;

TEST(DailyFileName, PutsTheDateBeforeTheExtensionOfTheLastComponent)
{
    // The date text is month/day/year, two blanks, then the time. Only the part before the first
    // blank is used, with slashes turned into dashes.
    const std::string date = "12/13/26  23:59:58";
    const struct {
        const char* base;
        int kind;
        const char* daily;
    } cases[] = {
        {"/data/RUN.TXT", SLogFileState::kTextKind, "/data/RUN-12-13-26.TXT"},
        {"/data/RUN", SLogFileState::kBinaryKind, "/data/RUN-12-13-26.BIN"},
        {"/data/RUN", SLogFileState::kTextKind, "/data/RUN-12-13-26.LOG"},
        {"/my.dir/run", SLogFileState::kBinaryKind, "/my.dir/run-12-13-26.BIN"}, // a folder's dot stays there
        {"/my.dir/run.x", SLogFileState::kBinaryKind, "/my.dir/run-12-13-26.x"},
        {"run.", SLogFileState::kTextKind, "run-12-13-26.LOG"}, // a bare '.' is no extension
        {"/d/.hidden", SLogFileState::kTextKind, "/d/.hidden-12-13-26.LOG"},
        {"a.b.c", SLogFileState::kTextKind, "a.b-12-13-26.c"},
    };
    // Where the last path component has no extension, the name gets BIN for a binary log or LOG
    // for a text log. Otherwise the date goes before the last dot.
    for (const auto& c : cases)
        EXPECT_EQ(SLogFileState::DailyFileName(c.base, date, c.kind), c.daily) << c.base;
    // Dropping the leading blank leaves "1/ 2/03  04:05:06". Cutting at the first blank leaves
    // "1/", which becomes "1-".
    EXPECT_EQ(SLogFileState::DailyFileName("r.t", " 1/ 2/03  04:05:06", 0), "r-1-.t")
        << "leading blanks go, the date ends at its first blank";
}

TEST(LogSettingsSnapshot, DiffersUntilItTookTheRunningSettings)
{
    ResetLogSettings();
    SLogSettingsSnapshot s;
    // A fresh snapshot holds nothing, so it differs until Take copies the running settings.
    EXPECT_TRUE(s.Differs());
    s.Take();
    EXPECT_FALSE(s.Differs());
    // Changing any one of these six settings alone must be noticed.
    for (BOOL* setting : {&theFullLog, &theDetailGLONASS, &theDetailGPSL1CA, &theDetailGPSL1L2P, &theDetailGPSL2C,
                          &theDetailBeiDou}) {
        *setting = TRUE;
        EXPECT_TRUE(s.Differs());
        s.Take();
        EXPECT_FALSE(s.Differs());
    }
    theLogInterval = 7;
    theLogErrors = TRUE;
    EXPECT_FALSE(s.Differs()) << "interval and error mode need no new header";
    // Reset forgets the taken values, so the next check differs again.
    s.Reset();
    EXPECT_TRUE(s.Differs());
    // This plain TEST has no fixture, so it puts the settings back itself.
    ResetLogSettings();
}

class LogFileStateTest : public logtest::LogsTest {
protected:
    void SetUp() override
    {
        LogsTest::SetUp();
        theGpsUtcOffset = kOffset;
    }
    // An automatic log started on `base`, waiting for its first epoch.
    void StartAutomatic(SLogFileState& state, const std::string& base)
    {
        // A base name together with pending TRUE is what CheckDailyFile treats as an automatic log
        // waiting for a valid epoch.
        state.Restart();
        state.baseName = base;
        state.pending = TRUE;
    }
};

TEST_F(LogFileStateTest, NothingHappensForALogThatIsNeitherOpenNorWaiting)
{
    theLogAutoLog = TRUE;
    SLogFileState state(SLogFileState::kTextKind);
    state.baseName = dir + "/run.txt";
    CLogFile file;
    FeedMsg1(kWeek, kBeforeMidnight);
    // Even with automatic logging on, a state that is neither pending nor open opens nothing and
    // reports false.
    EXPECT_FALSE(state.CheckDailyFile(file));
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(LogFileStateTest, AManualLogKeepsItsOneFile)
{
    SLogFileState state(SLogFileState::kTextKind);
    CLogFile file;
    ASSERT_TRUE(file.Open((dir + "/manual.txt").c_str(), FALSE));
    // The state is restarted without a base name or pending flag. CheckDailyFile then reports true
    // and keeps the manual file across midnight and a day later.
    state.Restart();
    for (double s : {kBeforeMidnight, kBeforeMidnight + 2.0, kBeforeMidnight + 86400.0}) {
        FeedMsg1(kWeek, s);
        EXPECT_TRUE(state.CheckDailyFile(file));
        EXPECT_EQ(file.GetPath(), dir + "/manual.txt");
    }
}

TEST_F(LogFileStateTest, AnAutomaticLogOpensAtTheFirstValidEpochAndSwitchesAtUtcMidnight)
{
    theLogAutoLog = TRUE;
    SLogFileState state(SLogFileState::kTextKind);
    CLogFile file;
    StartAutomatic(state, dir + "/run.txt");

    // No message 1 yet, then one without a week: still waiting.
    EXPECT_FALSE(state.CheckDailyFile(file));
    // A week of 0 counts as no valid time, so the log keeps waiting.
    FeedMsg1(0, kBeforeMidnight);
    EXPECT_FALSE(state.CheckDailyFile(file));
    EXPECT_TRUE(state.pending);

    FeedMsg1(kWeek, kBeforeMidnight);
    ASSERT_TRUE(state.CheckDailyFile(file));
    EXPECT_FALSE(state.pending);
    EXPECT_EQ(file.GetPath(), dir + "/run-12-13-26.txt");
    EXPECT_EQ(state.lastSecond, 86398);
    state.snapshot.Take();
    file.WriteString("a");

    FeedMsg1(kWeek, kBeforeMidnight + 1.0);
    ASSERT_TRUE(state.CheckDailyFile(file));
    EXPECT_FALSE(state.snapshot.Differs()) << "same day: no new header";
    file.WriteString("b");

    // 86418 - 18 = 86400 s, which is second 0 of the 14th. Hence the new name and lastSecond 0.
    FeedMsg1(kWeek, kBeforeMidnight + 2.0); // 00:00:00 UTC
    ASSERT_TRUE(state.CheckDailyFile(file));
    EXPECT_EQ(file.GetPath(), dir + "/run-12-14-26.txt");
    // The switch resets the snapshot, so the new file gets its own header.
    EXPECT_TRUE(state.snapshot.Differs()) << "a new file starts with a header";
    EXPECT_EQ(state.lastSecond, 0);
    file.WriteString("c");
    file.Close();
    EXPECT_EQ(ReadFile(dir + "/run-12-13-26.txt"), "ab");
    EXPECT_EQ(ReadFile(dir + "/run-12-14-26.txt"), "c");
}

TEST_F(LogFileStateTest, TheDayFollowsTheGpsUtcOffset)
{
    theBinLogAutoLog = TRUE;
    SLogFileState state(SLogFileState::kBinaryKind);
    CLogFile file("bin");
    StartAutomatic(state, dir + "/raw");

    // GPS 00:00:10 of the 14th is still 23:59:52 UTC of the 13th.
    FeedMsg1(kWeek, 86410.0);
    ASSERT_TRUE(state.CheckDailyFile(file));
    EXPECT_EQ(file.GetPath(), dir + "/raw-12-13-26.BIN");
    state.snapshot.Take();

    // A leap second steps UTC back by one within the day: the same file, no new header.
    theGpsUtcOffset = kOffset + 1;
    // With offset 19, 86411 - 19 = 86392 s again, which is still the 13th.
    FeedMsg1(kWeek, 86411.0);
    ASSERT_TRUE(state.CheckDailyFile(file));
    EXPECT_EQ(file.GetPath(), dir + "/raw-12-13-26.BIN");
    EXPECT_FALSE(state.snapshot.Differs());

    // Midnight comes one GPS second later than it would have.
    FeedMsg1(kWeek, 86418.0);
    ASSERT_TRUE(state.CheckDailyFile(file));
    EXPECT_EQ(file.GetPath(), dir + "/raw-12-13-26.BIN");
    FeedMsg1(kWeek, 86419.0);
    ASSERT_TRUE(state.CheckDailyFile(file));
    EXPECT_EQ(file.GetPath(), dir + "/raw-12-14-26.BIN");
}

// A frame whose time is outside the week moves no day: the line goes to the open file, and the next
// good epoch carries on in it without a new header. A time of week, even a far one, is taken.
TEST_F(LogFileStateTest, ATimeOutsideTheWeekMovesNoDay)
{
    struct SCase {
        double seconds;
        const char* file; // the daily file the frame's check leaves open
    };
    // 0 - 18 falls on the day before, the 12th. 604799.9 - 18 falls on the week's last day, the
    // 19th. Every time from 604800 up, and -1, infinity and NaN, is refused and leaves the 13th's
    // file open.
    const SCase cases[] = {
        {kBeforeMidnight + 1.0, "run-12-13-26.txt"},
        {0.0, "run-12-12-26.txt"},
        {604799.9, "run-12-19-26.txt"},
        {604800.0, "run-12-13-26.txt"},
        {604800.5, "run-12-13-26.txt"},
        {-1.0, "run-12-13-26.txt"},
        {1.38e306, "run-12-13-26.txt"},
        {std::numeric_limits<double>::max(), "run-12-13-26.txt"},
        {std::numeric_limits<double>::infinity(), "run-12-13-26.txt"},
        {std::numeric_limits<double>::quiet_NaN(), "run-12-13-26.txt"},
    };
    theLogAutoLog = TRUE;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A fresh folder for each case means the listing at the end holds only the files that case
        // made.
        std::filesystem::remove_all(dir + "/logs");
        ASSERT_TRUE(std::filesystem::create_directory(dir + "/logs"));
        SLogFileState state(SLogFileState::kTextKind);
        CLogFile file;
        StartAutomatic(state, dir + "/logs/run.txt");
        FeedMsg1(kWeek, kBeforeMidnight);
        ASSERT_TRUE(state.CheckDailyFile(file));
        state.snapshot.Take();

        FeedMsg1(kWeek, c.seconds);
        EXPECT_TRUE(state.CheckDailyFile(file));
        EXPECT_EQ(file.GetPath(), dir + "/logs/" + c.file);
        // A frame that moved the day makes the next good epoch reopen the 13th's file. Only that
        // reopening resets the snapshot and asks for a header.
        const bool moved = std::string(c.file) != "run-12-13-26.txt";

        FeedMsg1(kWeek, kBeforeMidnight + 1.5);
        ASSERT_TRUE(state.CheckDailyFile(file));
        EXPECT_EQ(file.GetPath(), dir + "/logs/run-12-13-26.txt");
        EXPECT_EQ(state.snapshot.Differs() != FALSE, moved) << "a header only after another file";
        file.Close();
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir + "/logs"))
            names.insert(entry.path().filename().string());
        // When nothing moved, both names are the same and the set holds one file.
        EXPECT_EQ(names, (std::set<std::string>{"run-12-13-26.txt", c.file}));
    }
}

TEST_F(LogFileStateTest, AnOpenFileStaysWhileMessageOneIsMissing)
{
    theLogAutoLog = TRUE;
    SLogFileState state(SLogFileState::kTextKind);
    CLogFile file;
    StartAutomatic(state, dir + "/run.txt");
    FeedMsg1(kWeek, kBeforeMidnight);
    ASSERT_TRUE(state.CheckDailyFile(file));
    // Moving the clock past kActiveMs makes message 1 stale. The open file stays open and the
    // check still reports true, while the log that is still waiting stays pending.
    clock->Advance(CDataObjectMgr::kActiveMs + 1);
    EXPECT_TRUE(state.CheckDailyFile(file));

    SLogFileState waiting(SLogFileState::kTextKind);
    CLogFile other;
    StartAutomatic(waiting, dir + "/other.txt");
    EXPECT_FALSE(waiting.CheckDailyFile(other));
    EXPECT_TRUE(waiting.pending);
}

TEST_F(LogFileStateTest, ADailyFileThatDoesNotOpenIsTriedAgainAtTheNextEpoch)
{
    theLogAutoLog = TRUE;
    SLogFileState state(SLogFileState::kTextKind);
    CLogFile file;
    const std::string folder = dir + "/later";
    StartAutomatic(state, folder + "/run.txt");

    // The folder does not exist yet, so the open fails. The state keeps the name and error and
    // stays pending.
    FeedMsg1(kWeek, kBeforeMidnight);
    EXPECT_FALSE(state.CheckDailyFile(file));
    EXPECT_TRUE(state.pending);
    EXPECT_EQ(state.failedName, folder + "/run-12-13-26.txt");
    EXPECT_NE(state.failedError, 0);
    state.failureReported = TRUE; // the frame told the user

    FeedMsg1(kWeek, kBeforeMidnight + 1.0);
    EXPECT_FALSE(state.CheckDailyFile(file));
    // The same name failing again does not clear failureReported, so the user is not told twice.
    EXPECT_TRUE(state.failureReported) << "the same failure is not reported again";

    // Once the folder exists, the next epoch opens the file, and success clears failedName.
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    FeedMsg1(kWeek, kBeforeMidnight + 1.5);
    ASSERT_TRUE(state.CheckDailyFile(file));
    EXPECT_FALSE(state.pending);
    EXPECT_TRUE(state.failedName.empty());
    EXPECT_EQ(file.GetPath(), folder + "/run-12-13-26.txt");

    // At midnight the next day's file fails (a folder stands in its way): the log waits again
    // instead of dying quietly, and says so once more, since it is a new failure.
    const std::string nextDay = folder + "/run-12-14-26.txt";
    // A directory with the next day's file name makes the open fail at midnight. The new name
    // clears failureReported, so this failure is reported.
    ASSERT_EQ(mkdir(nextDay.c_str(), 0755), 0);
    FeedMsg1(kWeek, kBeforeMidnight + 2.0);
    EXPECT_FALSE(state.CheckDailyFile(file));
    EXPECT_TRUE(state.pending);
    EXPECT_FALSE(state.failureReported);
    EXPECT_EQ(state.failedName, nextDay);
    // With the directory gone, the next epoch opens the 14th's file.
    ASSERT_EQ(rmdir(nextDay.c_str()), 0);
    FeedMsg1(kWeek, kBeforeMidnight + 3.0);
    EXPECT_TRUE(state.CheckDailyFile(file));
    EXPECT_EQ(file.GetPath(), nextDay);
}

} // namespace
