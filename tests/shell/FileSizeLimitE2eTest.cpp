// The program under a file-size limit (as `ulimit -f` sets it): a write past the limit fails like a
// full disk, is told and cut back, and the program runs on and ends in order on a signal.
#include "tests/support/ChildProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/SimOnPty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The limit in the shell's 512-byte blocks (POSIX ulimit -f), and in bytes.
constexpr int kLimitBlocks = 32;
constexpr std::size_t kLimitBytes = kLimitBlocks * 512;

// A profile that reopens the scatter view on the simulator's port, padded past the limit so that no
// rewrite of it fits.
std::string PaddedProfile(const std::string& port)
{
    std::string text = "[ComPorts]\nCOM44=" + port + "\n[OpenWindows]\nAutoOpen=1\nScatterVw=1\n[Padding]\n";
    for (int i = 0; text.size() <= kLimitBytes; ++i)
        text += "Key" + std::to_string(i) + "=kept as it was written\n";
    return text;
}

bool IsInteger(const std::string& text)
{
    const std::size_t digits = text.starts_with('-') ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The sample file holds whole "I Q" lines only, and at least one.
void ExpectWholeSampleLines(const std::string& text)
{
    ASSERT_FALSE(text.empty()) << "no samples written";
    EXPECT_LE(text.size(), kLimitBytes);
    EXPECT_TRUE(text.ends_with("\r\n")) << "ends in \"" << text.substr(text.size() < 16 ? 0 : text.size() - 16) << '"';
    for (const std::string& line : testsupport::Lines(text)) {
        const std::vector<std::string> numbers = testsupport::Split(line, ' ');
        EXPECT_TRUE(numbers.size() == 2 && IsInteger(numbers[0]) && IsInteger(numbers[1])) << '"' << line << '"';
    }
}

// How the program ended, for a failure's message.
std::string Ending(CChildProcess& program, const std::string& errors)
{
    const int status = program.WaitStatus();
    std::string text = "status " + std::to_string(status);
    if (status != -1 && WIFSIGNALED(status))
        text += " (signal " + std::to_string(WTERMSIG(status)) + ")";
    return text + "; standard error: " + testsupport::ReadFile(errors);
}

// The program on the simulator under the limit, ended by SIGTERM once its sample file has met the
// limit (with `writeSamples`) or once start-up is over.
void RunUnderTheLimit(bool writeSamples)
{
    testsupport::CTempDir dir;
    ASSERT_TRUE(dir.Make("pelmora-limit"));
    const std::string configDir = dir.Path() + "/config/pelmora", profilePath = configDir + "/pelmora.ini";
    std::filesystem::create_directories(configDir);
    testsupport::CSimOnPty sim;
    ASSERT_TRUE(sim.Start());
    const std::string profile = PaddedProfile(sim.Path());
    std::ofstream(profilePath, std::ios::binary) << profile;
    ASSERT_EQ(testsupport::ReadFile(profilePath), profile);

    const std::string samples = dir.Path() + "/samples.txt", notes = dir.Path() + "/notes.txt",
                      errors = dir.Path() + "/stderr.txt";
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + dir.Path() + "/config", "QT_QPA_PLATFORM=offscreen",
                                    "PELMORA_ROBOT_NOTES=" + notes};
    if (writeSamples)
        env.push_back("PELMORA_ROBOT_SAMPLE_FILE=" + samples);
    // The robot is preloaded ahead of the sanitizer's runtime; the order does not matter to it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0");
    CChildProcess program;
    // The shell sets the limit and preloads the robot for the program only, then becomes it.
    ASSERT_TRUE(program.Start("/bin/sh",
                              {"-c", "ulimit -f \"$1\" && export LD_PRELOAD=\"$2\" && exec \"$0\" -COM:44 2>\"$3\"",
                               PELMORA_PATH, std::to_string(kLimitBlocks), USER_ROBOT_PATH, errors},
                              env));

    if (writeSamples) {
        // A box noted (a whole line): the write has failed.
        testsupport::WaitUntil(
            [&] { return testsupport::ReadFile(notes).find('\n') != std::string::npos || !program.Running(); });
        ASSERT_TRUE(program.Running()) << "pelmora ended at the failed write: " << Ending(program, errors);
        EXPECT_EQ(testsupport::ReadFile(notes), "box: Sample file stopped (File too large): " + samples + ".\n");
    } else {
        // Start-up is over: the reopened view has asked for its samples.
        testsupport::WaitUntil([&] { return sim.Count("$JPLOT,SCAT,GPSL1CA,3,0") > 0 || !program.Running(); });
        ASSERT_TRUE(program.Running()) << "pelmora ended by itself: " << Ending(program, errors);
    }

    const int status = program.Signal(SIGTERM);
    ASSERT_NE(status, -1) << "pelmora did not stop";
    ASSERT_TRUE(WIFEXITED(status)) << Ending(program, errors);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Closed in order: the view switched its samples off (all the program wrote taken in).
    ASSERT_TRUE(sim.Sync());
    EXPECT_EQ(sim.Count("$JPLOT,SCAT,GPSL1CA,0"), 1) << sim.Transcript();
    if (writeSamples)
        ExpectWholeSampleLines(testsupport::ReadFile(samples));
    else
        EXPECT_EQ(testsupport::ReadFile(notes), "") << "no box";
    EXPECT_TRUE(testsupport::ReadFile(profilePath) == profile) << "the old profile is not whole";
    const std::string told = "Settings not saved (File too large): " + profilePath + ".";
    EXPECT_NE(testsupport::ReadFile(errors).find(told), std::string::npos) << testsupport::ReadFile(errors);
    for (const auto& entry : std::filesystem::directory_iterator(configDir))
        EXPECT_EQ(entry.path().filename(), "pelmora.ini") << "a file left behind";
}

// The scatter view's sample file meets the limit while the program runs (the view's box tells it,
// the file ends on a whole line), or only the settings do as the program ends. Either way a SIGTERM
// ends the program with status 0, the old profile is left whole and the failed save is told.
TEST(PelmoraFileSizeLimitTest, AWritePastTheLimitFailsAndTheProgramEndsInOrder)
{
    for (const bool writeSamples : {true, false}) {
        SCOPED_TRACE(writeSamples ? "sample file" : "settings only");
        RunUnderTheLimit(writeSamples);
    }
}

} // namespace
