#include "logging/LogFile.h"

#include "tests/logging/LogsFixture.h"

#include <cerrno>
#include <unistd.h>

namespace {

using logtest::ReadFile;

class LogFileTest : public logtest::LogsTest {
protected:
    void TearDown() override
    {
        CLogFile::SetBrowseDialog(nullptr);
        LogsTest::TearDown();
    }
};

TEST_F(LogFileTest, ExtensionIsStoredWithoutItsDotAndCutToFive)
{
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {{nullptr, "log"}, {"", "log"}, {".", "log"}, {".bin", "bin"}, {"bin", "bin"}, {"abcdefgh", "abcde"}};
    for (const auto& c : cases) {
        CLogFile file(c.given);
        EXPECT_STREQ(file.GetExtension(), c.stored) << (c.given ? c.given : "(null)");
    }
}

TEST_F(LogFileTest, BrowseAsksForTheExtensionsFilesAndKeepsCancelledNamesEmpty)
{
    CLogFile file("bin");
    const CLogFile::SBrowseRequest request = file.MakeBrowseRequest();
    EXPECT_EQ(request.filter, "bin Files (*.bin)|*.bin|All Files (*.*)|*.*||");
    EXPECT_EQ(request.initialName, "*.bin");
    EXPECT_EQ(request.defaultExtension, "bin");

    std::string name = "old";
    EXPECT_FALSE(file.BrowseFileName(&name)); // no dialog at all
    EXPECT_EQ(name, "");

    std::string answer;
    CLogFile::SetBrowseDialog([&](const CLogFile::SBrowseRequest&, std::string& path) {
        path = answer;
        return !answer.empty();
    });
    name = "old";
    EXPECT_FALSE(file.BrowseFileName(&name));
    EXPECT_EQ(name, "");
    answer = dir + "/run.bin";
    EXPECT_TRUE(file.BrowseFileName(&name));
    EXPECT_EQ(name, answer);
}

TEST_F(LogFileTest, OpenReplacesOrAppendsAndWritesOnlyWhileOpen)
{
    const std::string path = dir + "/a.log";
    CLogFile file;
    EXPECT_FALSE(file.WriteString("dropped"));
    file.Write("dropped", 7);

    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    EXPECT_TRUE(file.WriteString("first\r\n"));
    file.Write("\x00\x01", 2);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(ReadFile(path), std::string("first\r\n\x00\x01", 9));

    ASSERT_TRUE(file.Open(path.c_str(), TRUE));
    file.WriteString("more");
    file.Close();
    EXPECT_EQ(ReadFile(path), std::string("first\r\n\x00\x01more", 13));

    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    file.Close();
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(LogFileTest, OpeningAnOpenWriterClosesTheOldFileEvenWhenTheNewOneFails)
{
    const std::string path = dir + "/a.log";
    CLogFile file;
    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    EXPECT_FALSE(file.Open((dir + "/no/such/folder/b.log").c_str(), FALSE));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.LastError(), ENOENT);
    file.WriteString("lost");
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_FALSE(file.Open("", FALSE));
    EXPECT_FALSE(file.Open(nullptr, FALSE));
}

TEST_F(LogFileTest, SameFileIsFoundUnderAnotherName)
{
    const std::string path = dir + "/a.log";
    CLogFile file;
    EXPECT_FALSE(file.IsSameFile(path.c_str()));
    ASSERT_TRUE(file.Open(path.c_str(), FALSE));
    ASSERT_EQ(symlink(path.c_str(), (dir + "/link.log").c_str()), 0);
    EXPECT_TRUE(file.IsSameFile(path.c_str()));
    EXPECT_TRUE(file.IsSameFile((dir + "/link.log").c_str()));
    EXPECT_TRUE(file.IsSameFile((dir + "/./a.log").c_str()));
    EXPECT_FALSE(file.IsSameFile((dir + "/b.log").c_str()));
}

// In a child process with a file-size limit: the record that hits it is taken back whole (the file
// ends on the last whole record), the writer closes and leaves one error to report; the process is
// not killed by the limit's signal. Records that fail at their first byte or part-way, and one
// bigger than the limit.
TEST_F(LogFileTest, AFailedWriteTakesItsRecordBackClosesTheFileAndIsReportedOnce)
{
    const struct {
        unsigned record;
        int failsAt;
        std::size_t kept;
    } cases[] = {{1000, 4, 4000}, {1024, 4, 4096}, {5000, 0, 0}};
    for (const auto& c : cases) {
        const std::string path = dir + "/full" + std::to_string(c.record) + ".bin";
        const int code = testsupport::RunWithFileSizeLimit(4096, [&] {
            CLogFile file("bin");
            if (!file.Open(path.c_str(), FALSE))
                return 10;
            const std::string block(c.record, 'x');
            int failedAt = -1;
            for (int i = 0; i < 10 && failedAt < 0; ++i) {
                file.Write(block.data(), unsigned(block.size()));
                if (!file.IsOpen())
                    failedAt = i;
            }
            int bits = 0;
            if (failedAt != c.failsAt)
                bits |= 1;
            if (file.TakeWriteError() != EFBIG)
                bits |= 2;
            if (file.TakeWriteError() != 0)
                bits |= 4;
            file.Write(block.data(), unsigned(block.size()));
            if (file.TakeWriteError() != 0)
                bits |= 8;
            return bits;
        });
        EXPECT_EQ(code, 0) << c.record;
        EXPECT_EQ(logtest::ReadFile(path).size(), c.kept) << c.record;
    }
}

} // namespace
