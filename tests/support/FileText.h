#pragma once
// Reading back what a test made the program write: a whole file, its lines, whether it was replaced;
// and a child process that writes under a file-size limit.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Changes on every rewrite that goes through a rename; 0 when there is no file.
inline ino_t FileInode(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

inline std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// Lines of a log file without their "\r\n"; an unfinished last line counts too.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines = Split(text, '\n');
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    for (std::string& l : lines)
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
    return lines;
}

// Runs `body` in a child process whose files may not grow past `maxBytes`, and gives the child's
// exit code (the value `body` returns); -1, with a failure, when the child did not exit by itself.
inline int RunWithFileSizeLimit(rlim_t maxBytes, const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    if (pid == 0) {
        rlimit limit{maxBytes, maxBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "waitpid failed";
        return -1;
    }
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "killed by signal " << WTERMSIG(status);
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace testsupport
