/*
 * Tests the settings store CProfile against real files in a fresh temporary directory per test,
 * covering defaults for missing or unreadable files, case-insensitive sections and keys, number
 * parsing and formatting, rename-based rewrites, batches, links, failure reporting and file locks.
 * The fixture's profile path lies in a subfolder that exists only once SetText or a write creates
 * it. Debug output is captured by swapping in a sink with SetDebugOutputSink and putting the
 * previous sink back, and save failures are caught with SetSaveFailureHook. Comparing inodes tells
 * a rewrite, which renames a new file into place, from no rewrite at all.
 */
#include "platform/Profile.h"

#include "platform/DebugOutput.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each test its own directory; Text, SetText and Inode all work on the one profile path
// under it.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs, so no test works without a
        // directory.
        ASSERT_TRUE(temp.Make("pelmora-profile"));
        dir = temp.Path();
        // The sub folder is not made here: the first test shows that a first write creates it
        // along with the file.
        path = dir + "/sub/pelmora.ini";
    }

    std::string Text() const { return testsupport::ReadFile(path); }
    void SetText(const std::string& t)
    {
        // The -p flag makes this harmless when the folder is already there, as on a second
        // SetText.
        std::system(("mkdir -p '" + dir + "/sub'").c_str());
        // The temporary stream truncates, writes and closes within this statement, so the file is
        // complete before the next line reads it.
        std::ofstream(path) << t;
    }
    // A rename over the file gives it a new inode, while a skipped rewrite leaves the old one.
    ino_t Inode() const { return testsupport::FileInode(path); }

    testsupport::CTempDir temp;
    std::string dir, path;
};

} // namespace

// A missing file is the normal first start, so reads give the defaults without a note, and the
// first write makes a file holding only that one section.
TEST_F(ProfileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    platform::CProfile p(path);
    std::string debug;
    // The previous sink is kept so it can be put back after the reads, leaving later debug output
    // where it was going.
    auto previous = platform::SetDebugOutputSink([&](std::string_view t) { debug += t; });
    EXPECT_EQ(p.GetInt("CommSettings", "Port", 2), 2);
    EXPECT_EQ(p.GetString("CommSettings", "Name", "none"), "none");
    EXPECT_DOUBLE_EQ(p.GetDouble("Location", "Lat", 1.5), 1.5);
    platform::SetDebugOutputSink(std::move(previous));
    EXPECT_EQ(debug, "") << "the first start is no fault";
    ASSERT_TRUE(p.WriteInt("CommSettings", "Baud", 19200));
    EXPECT_EQ(Text(), "[CommSettings]\nBaud=19200\n");
}

// A rewrite keeps the spelling of the existing section and key ("port=8" under "[commsettings]").
// A new key goes straight after the section's last key, ahead of its blank line, and the comment
// line is kept.
TEST_F(ProfileTest, SectionsAndKeysIgnoreCaseAndOtherLinesSurviveARewrite)
{
    SetText("; kept comment\n[commsettings]\nport=7\n\n[Location]\nLat=51.5\n");
    platform::CProfile p(path);
    EXPECT_EQ(p.GetInt("CommSettings", "PORT", 2), 7);
    ASSERT_TRUE(p.WriteInt("COMMSETTINGS", "Port", 8));
    ASSERT_TRUE(p.WriteInt("CommSettings", "Baud", 9600));
    EXPECT_EQ(Text(), "; kept comment\n[commsettings]\nport=8\nBaud=9600\n\n[Location]\nLat=51.5\n");
}

// A present key that holds no number reads as 0, not the default: "c" and "f" give 0, and only
// "absent" gives 5. Leading blanks and a sign are read, trailing junk ends the number ("42xyz" is
// 42), and "99999999999" clamps to 2147483647.
TEST_F(ProfileTest, IntegerValuesReadAsThePlatformDid)
{
    SetText("[S]\na=12\nb= -3 \nc=abc\nd=42xyz\ne=99999999999\nf=\n");
    platform::CProfile p(path);
    struct Case { const char* key; int want; } cases[] = {
        {"a", 12}, {"b", -3}, {"c", 0}, {"d", 42}, {"e", 2147483647}, {"f", 0}, {"absent", 5}};
    for (const auto& c : cases)
        EXPECT_EQ(p.GetInt("S", c.key, 5), c.want) << c.key;
}

// The last argument of WriteDouble is the number of decimals: 51.123456789 at 8 is stored as
// "51.12345679", and the point is a point whatever the locale.
TEST_F(ProfileTest, DoublesUseAPointAndTheirDecimals)
{
    platform::CProfile p(path);
    ASSERT_TRUE(p.WriteDouble("Location", "Latitude", 51.123456789, 8));
    ASSERT_TRUE(p.WriteDouble("Location", "Height", -12.25, 1));
    EXPECT_EQ(p.GetString("Location", "Latitude", ""), "51.12345679");
    EXPECT_EQ(p.GetString("Location", "Height", ""), "-12.2"); // round half to even in binary
    EXPECT_DOUBLE_EQ(p.GetDouble("Location", "Latitude", 0), 51.12345679);
    // The file is changed behind p's back, and the next read must see the change rather than a
    // copy held from before.
    SetText("[Location]\nLatitude=north\n");
    // For doubles a value that is not a number gives the default, unlike GetInt, which gives 0.
    EXPECT_DOUBLE_EQ(p.GetDouble("Location", "Latitude", 7.0), 7.0);
}

// Writing the value already stored leaves the file alone, and a new value replaces the whole file
// by a rename.
TEST_F(ProfileTest, RewritesAreAtomicAndSkippedWhenNothingChanged)
{
    platform::CProfile p(path);
    ASSERT_TRUE(p.WriteString("S", "k", "v"));
    const ino_t first = Inode();
    ASSERT_TRUE(p.WriteString("S", "k", "v"));
    EXPECT_EQ(Inode(), first) << "same value: no rewrite";
    ASSERT_TRUE(p.WriteString("S", "k", "w"));
    EXPECT_NE(Inode(), first) << "a new file renamed over the old";
    // No temporary is left behind.
    EXPECT_EQ(std::system(("test $(ls '" + dir + "/sub' | wc -l) -eq 1").c_str()), 0);
}

// While a CProfileBatch lives, writes are held back and its destructor saves them in one rewrite.
// A batch whose writes change nothing saves nothing.
TEST_F(ProfileTest, ABatchIsOneRewriteAndNoneWhenUnchanged)
{
    platform::CProfile p(path);
    ASSERT_TRUE(p.WriteString("W", "a", "1"));
    const ino_t before = Inode();
    {
        platform::CProfileBatch batch(p);
        p.WriteString("W", "a", "1");
    }
    EXPECT_EQ(Inode(), before);
    {
        platform::CProfileBatch batch(p);
        p.WriteString("W", "a", "2");
        p.WriteString("W", "b", "3");
        EXPECT_EQ(Inode(), before) << "nothing written until the batch ends";
        // Reads during the batch see its held-back writes although the file still has the old
        // text.
        EXPECT_EQ(p.GetString("W", "b", ""), "3") << "reads inside a batch see its writes";
    }
    EXPECT_NE(Inode(), before);
    EXPECT_EQ(Text(), "[W]\na=2\nb=3\n");
}

// A value holding newlines must not start a section or key of its own when the file is read back.
// GetKeys lists keys in file order and, like DeleteKey, matches names without regard to case.
TEST_F(ProfileTest, ValuesCannotInjectKeysAndKeysListInOrder)
{
    platform::CProfile p(path);
    ASSERT_TRUE(p.WriteString("ComPorts", "COM3", "/dev/pts/4\n[Evil]\nx=1"));
    EXPECT_EQ(p.GetKeys("ComPorts"), std::vector<std::string>{"COM3"});
    EXPECT_TRUE(p.GetKeys("Evil").empty());
    ASSERT_TRUE(p.WriteString("ComPorts", "COM7", "/dev/ttyUSB1"));
    EXPECT_EQ(p.GetKeys("comports"), (std::vector<std::string>{"COM3", "COM7"}));
    ASSERT_TRUE(p.DeleteKey("ComPorts", "com3"));
    EXPECT_EQ(p.GetKeys("ComPorts"), std::vector<std::string>{"COM7"});
}

// DefaultProfilePath is XDG_CONFIG_HOME plus "/pelmora/pelmora.ini", and an empty XDG_CONFIG_HOME
// counts as unset, so the path falls back to HOME plus "/.config/pelmora/pelmora.ini".
TEST_F(ProfileTest, DefaultPathFollowsXdgConfigHome)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // The value is copied now because a later setenv may overwrite the string getenv returned.
    std::string saved = old ? old : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    EXPECT_EQ(platform::DefaultProfilePath(), "/x/conf/pelmora/pelmora.ini");
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(platform::DefaultProfilePath(), "/home/u/.config/pelmora/pelmora.ini");
    setenv("HOME", home.c_str(), 1);
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// Whatever keeps the file from being read, other than its absence, reads as defaults with one line
// that says why, and nothing of ours replaces what is there.
TEST_F(ProfileTest, AProfileThatCannotBeReadGivesDefaultsWithOneNoteAndIsNeverWrittenThrough)
{
    // Writing and then removing the file leaves the sub folder in place and empty, so each case's
    // make can put its own entry at the path.
    SetText("");
    ASSERT_EQ(::unlink(path.c_str()), 0);
    const std::string other = dir + "/sub/other.ini";
    const std::string file = dir + "/sub/file";
    // The first text is the profile's own; the other two are the system's texts for a link loop
    // and for a path through a file.
    const std::string notRegular = "not a regular file", loop = "Too many levels of symbolic links";
    struct SCase {
        const char* what;
        std::function<bool()> make;
        std::vector<std::string> made; // what make puts there: left as it was
        std::string profile;           // the profile's path
        std::string why;               // of the read and of the save alike
        std::string target;            // the file a rewrite would replace
    };
    const SCase cases[] = {
        // Opened the ordinary way, a FIFO with no writer blocks the reader for ever.
        {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0644) == 0; }, {path}, path, notRegular, path},
        {"a directory", [&] { return ::mkdir(path.c_str(), 0755) == 0; }, {path}, path, notRegular, path},
        {"a link to a device", [&] { return ::symlink("/dev/zero", path.c_str()) == 0; }, {path}, path, notRegular,
         "/dev/zero"},
        // Renaming over a link of a loop would replace one of the user's links with our file.
        {"a link to itself", [&] { return ::symlink("pelmora.ini", path.c_str()) == 0; }, {path}, path, loop, path},
        {"two links naming each other",
         [&] { return ::symlink(other.c_str(), path.c_str()) == 0 && ::symlink("pelmora.ini", other.c_str()) == 0; },
         {path, other}, path, loop, path},
        {"a file where a folder should be", [&] { return bool(std::ofstream(file) << "x"); }, {file},
         file + "/pelmora.ini", "Not a directory", file + "/pelmora.ini"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty folder because the loop's end removes whatever the
        // previous case made.
        ASSERT_TRUE(c.make());
        std::vector<mode_t> kinds;
        // lstat does not follow links, so the kind recorded is that of the entry itself (FIFO,
        // directory or link), for the check after the write.
        for (const std::string& m : c.made) {
            struct stat st {};
            ASSERT_EQ(::lstat(m.c_str(), &st), 0) << m;
            kinds.push_back(st.st_mode & S_IFMT);
        }
        std::vector<std::string> debug;
        auto previous = platform::SetDebugOutputSink([&](std::string_view t) { debug.emplace_back(t); });
        // The profile is made only after the sink is in place, so the note from its first read is
        // caught.
        platform::CProfile p(c.profile);
        EXPECT_EQ(p.GetInt("CommSettings", "Port", 2), 2);
        EXPECT_EQ(p.GetString("CommSettings", "Name", "none"), "none");
        // The save must fail: a rename at this path would put a regular file of ours where the
        // user's FIFO, directory or link was.
        EXPECT_FALSE(p.WriteInt("CommSettings", "Port", 3)) << "not replaced by a file of ours";
        platform::SetDebugOutputSink(std::move(previous));
        // One read note and one save note, no more, although there were two reads. For the link to
        // a device the save note names the link's target, /dev/zero, not the link.
        EXPECT_EQ(debug,
                  (std::vector<std::string>{"Settings not read (" + c.why + "): " + c.profile + "; defaults used.\n",
                                            "Settings not saved (" + c.why + "): " + c.target + ".\n"}));
        for (size_t i = 0; i < c.made.size(); ++i) {
            struct stat st {};
            ASSERT_EQ(::lstat(c.made[i].c_str(), &st), 0) << c.made[i];
            EXPECT_EQ(st.st_mode & S_IFMT, kinds[i]) << c.made[i] << " left as it was";
            // remove_all removes a link itself and not what it points to, so /dev/zero is
            // untouched.
            std::filesystem::remove_all(c.made[i]);
        }
    }
}

// A profile reached through links rewrites the file at the end of the chain, leaves every link a
// link, and gives the new file the old one's permission bits.
TEST_F(ProfileTest, ARewriteUpdatesALinksTargetAndKeepsThePermissionBits)
{
    SetText("[S]\nk=1\n");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // A relative link through a second link, as a user's dotfiles set-up might have it.
    const std::string link1 = dir + "/link1.ini", link2 = dir + "/link2.ini";
    // The relative target is resolved from the directory holding link1, which is dir, so it names
    // the fixture's file.
    ASSERT_EQ(::symlink("sub/pelmora.ini", link1.c_str()), 0);
    ASSERT_EQ(::symlink(link1.c_str(), link2.c_str()), 0);

    platform::CProfile p(link2);
    EXPECT_EQ(p.GetInt("S", "k", 0), 1);
    ASSERT_TRUE(p.WriteInt("S", "k", 2));
    EXPECT_EQ(Text(), "[S]\nk=2\n") << "the target has the new value";
    struct stat st {};
    ASSERT_EQ(::lstat(link2.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::lstat(link1.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // 07777 keeps the permission bits with the set-id and sticky bits and drops the file type.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Without a link too.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    platform::CProfile direct(path);
    ASSERT_TRUE(direct.WriteInt("S", "k", 3));
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // The profile opened through the links sees the write made by the direct one, so both name the
    // same file.
    EXPECT_EQ(p.GetInt("S", "k", 0), 3);
}

// A save failure goes to the hook once per path, however many later writes or batches fail on it,
// and SetPath starts the count again.
TEST_F(ProfileTest, AFailedSaveIsToldOnceUntilThePathChanges)
{
    // A regular file where the folder should be: no write can succeed, whoever runs the test.
    const std::string blocker = dir + "/file";
    std::ofstream(blocker) << "x";
    const std::string unwritable = blocker + "/pelmora.ini";
    platform::CProfile p(unwritable);
    std::vector<std::string> told;
    p.SetSaveFailureHook([&](const std::string& text) { told.push_back(text); });

    EXPECT_FALSE(p.WriteInt("CommSettings", "Port", 3));
    // The hook gets the text without the newline the debug output adds.
    ASSERT_EQ(told, std::vector<std::string>{"Settings not saved (Not a directory): " + unwritable + "."});
    EXPECT_FALSE(p.WriteString("CommSettings", "Name", "x"));
    {
        platform::CProfileBatch batch(p);
        // The batch's one save at its end fails on the same path and is not told again.
        p.WriteInt("CommSettings", "Baud", 9600);
    }
    EXPECT_EQ(told.size(), 1u) << "told once";

    // A file that works writes silently; the next failure after a change of path is told again.
    p.SetPath(path);
    EXPECT_TRUE(p.WriteInt("CommSettings", "Port", 3));
    p.SetPath(unwritable);
    EXPECT_FALSE(p.WriteInt("CommSettings", "Port", 4));
    EXPECT_EQ(told.size(), 2u);

    // Without a hook the line goes to the debug output.
    std::string debug;
    auto previous = platform::SetDebugOutputSink([&](std::string_view t) { debug += t; });
    // With no hook both notes go to the debug output, the read note from the first write and one
    // save note for the two failed writes.
    platform::CProfile bare(unwritable);
    EXPECT_FALSE(bare.WriteInt("CommSettings", "Port", 3));
    EXPECT_FALSE(bare.WriteInt("CommSettings", "Port", 4));
    platform::SetDebugOutputSink(std::move(previous));
    EXPECT_EQ(debug, "Settings not read (Not a directory): " + unwritable + "; defaults used.\n"
                     "Settings not saved (Not a directory): " + unwritable + ".\n");
}

// The failed read stays at hand for the program to show the user (the debug output has it once per
// path); a read that works, or a missing file on a first start, leaves nothing to tell.
TEST_F(ProfileTest, AFailedReadIsKeptForTheUserUntilAReadWorks)
{
    // The path goes through a regular file, so it can be neither read nor created.
    const std::string blocker = dir + "/file";
    std::ofstream(blocker) << "x";
    const std::string unreadable = blocker + "/pelmora.ini";
    platform::CProfile p(path);
    EXPECT_EQ(p.GetInt("CommSettings", "Port", 2), 2);
    // A missing file leaves ReadFailure empty.
    EXPECT_EQ(p.ReadFailure(), "") << "a first start";

    std::string debug;
    auto previous = platform::SetDebugOutputSink([&](std::string_view t) { debug += t; });
    // SetPath makes the next read go to the new path, whose failure is kept in ReadFailure and
    // written to the debug output only once for the two reads.
    p.SetPath(unreadable);
    EXPECT_EQ(p.GetInt("CommSettings", "Port", 2), 2);
    EXPECT_EQ(p.GetInt("CommSettings", "Baud", 9600), 9600);
    platform::SetDebugOutputSink(std::move(previous));
    const std::string told = "Settings not read (Not a directory): " + unreadable + "; defaults used.";
    EXPECT_EQ(p.ReadFailure(), told);
    EXPECT_EQ(debug, told + "\n") << "once";

    // The path is set back before the file is written, and the read after both clears ReadFailure.
    p.SetPath(path);
    SetText("[CommSettings]\nPort=7\n");
    EXPECT_EQ(p.GetInt("CommSettings", "Port", 2), 7);
    EXPECT_EQ(p.ReadFailure(), "");
}

// Another program's log on the settings file holds an exclusive lock: a new file renamed over it
// would go on under that log's feet. Another program saving its settings locks only shared.
TEST_F(ProfileTest, ASaveIsRefusedWhileAnotherProgramWritesTheFile)
{
    // A child shell opens the file for reading on descriptor 9 and holds an exclusive or a shared
    // flock on it; only the exclusive lock must stop a save.
    SetText("[S]\nk=1\n");
    const struct {
        const char* lock;
        bool saved;
    } cases[] = {{"--exclusive", false}, {"--shared", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lock);
        CChildProcess other;
        std::string ready;
        // The path goes to the shell as $0. ready takes the child's output, "locked", so the lock
        // is known to be held before the profile tries to save.
        ASSERT_TRUE(other.Start("/bin/sh",
                                {"-c", std::string("exec 9<\"$0\" && flock ") + c.lock + " 9 && echo locked && exec sleep 600",
                                 path},
                                {}, &ready));
        ASSERT_EQ(ready, "locked");
        const std::string before = Text();
        const ino_t inode = Inode();
        platform::CProfile p(path);
        std::vector<std::string> told;
        p.SetSaveFailureHook([&](const std::string& text) { told.push_back(text); });
        EXPECT_EQ(p.WriteInt("S", "k", 2), c.saved);
        if (c.saved) {
            EXPECT_EQ(Text(), "[S]\nk=2\n");
            EXPECT_TRUE(told.empty());
        } else {
            // A refused save leaves both the text and the inode as they were, so the locking
            // program keeps its file.
            EXPECT_EQ(Text(), before);
            EXPECT_EQ(Inode(), inode) << "not replaced";
            EXPECT_EQ(told, std::vector<std::string>{"Settings not saved (Another program writes it): " + path + "."});
        }
    }
}
