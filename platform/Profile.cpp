#include "platform/Profile.h"

#include "platform/TextCase.h"
#include "platform/DebugOutput.h"
#include "platform/FileErrors.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// "[name]" gives name; anything else is not a section header.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return Trim(line.substr(1, line.size() - 2));
}

// "key=value" gives key and value; comments and other lines give nothing.
bool SplitEntry(std::string_view line, std::string_view& key, std::string_view& value)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return !key.empty();
}

using Lines = std::vector<std::string>;

struct Place {
    long sectionLine = -1; // index of the section header, -1 when absent
    long keyLine = -1;     // index of the key's line within it, -1 when absent
    long insertAt = -1;    // where a new key of the section goes
};

Place Locate(const Lines& lines, std::string_view section, std::string_view key)
{
    Place p;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto name = SectionName(lines[i])) {
            if (inSection)
                break; // the first section of that name is the one used
            inSection = EqualNoCase(*name, section);
            if (inSection) {
                p.sectionLine = long(i);
                p.insertAt = long(i) + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        std::string_view k, v;
        if (SplitEntry(lines[i], k, v)) {
            if (p.keyLine < 0 && !key.empty() && EqualNoCase(k, key))
                p.keyLine = long(i);
        }
        if (!Trim(lines[i]).empty())
            p.insertAt = long(i) + 1;
    }
    return p;
}

// No lines when the file is absent or cannot be read; `why` then says why, except for an absent
// file, which is the normal first start. Opened without blocking, so a FIFO in the profile's place
// cannot hang the program in open.
Lines ReadLines(const std::string& path, std::string& why)
{
    Lines lines;
    why.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            why = std::strerror(errno);
        return lines;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return lines;
    }
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buf, size_t(n));
    }
    ::close(fd);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The file a symbolic link (or a chain of them) finally names, so that a rewrite replaces the
// target and leaves the user's link in place. A path that is no link is its own target.
std::string LinkTarget(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
        if (n <= 0 || size_t(n) >= sizeof buf)
            break;
        std::string link(buf, size_t(n));
        if (link.front() != '/') {
            const size_t slash = path.find_last_of('/');
            if (slash != std::string::npos)
                link = path.substr(0, slash + 1) + link;
        }
        path = std::move(link);
    }
    return path;
}

bool MakeParentDirs(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    std::string dir = path.substr(0, slash);
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            std::string part = dir.substr(0, pos);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    return true;
}

} // namespace

CProfile::CProfile(std::string path) : m_path(std::move(path)) {}

void CProfile::SetPath(std::string path)
{
    std::lock_guard guard(m_lock);
    m_path = std::move(path);
    m_readFailure.clear();
    m_saveFailureTold = false;
}

void CProfile::SetSaveFailureHook(SaveFailureHook hook)
{
    std::lock_guard guard(m_lock);
    m_saveFailureHook = std::move(hook);
}

CProfile::Lines CProfile::Current() const
{
    std::lock_guard guard(m_lock);
    if (m_batchDepth > 0)
        return m_batchLines;
    return Read();
}

CProfile::Lines CProfile::Read() const
{
    std::string why;
    Lines lines = ReadLines(m_path, why);
    // The reason ahead of the path: a narrow status pane cuts the end.
    m_readFailure = why.empty() ? std::string() : "Settings not read (" + why + "): " + m_path + "; defaults used.";
    if (!why.empty() && m_readFailureReported != m_path) {
        m_readFailureReported = m_path;
        OutputDebugString(m_readFailure + "\n");
    }
    return lines;
}

std::string CProfile::ReadFailure() const
{
    std::lock_guard guard(m_lock);
    return m_readFailure;
}

std::optional<std::string> CProfile::Find(std::string_view section, std::string_view key) const
{
    Lines lines = Current();
    Place p = Locate(lines, section, key);
    if (p.keyLine < 0)
        return std::nullopt;
    std::string_view k, v;
    SplitEntry(lines[size_t(p.keyLine)], k, v);
    return std::string(v);
}

std::vector<std::string> CProfile::GetKeys(std::string_view section) const
{
    Lines lines = Current();
    std::vector<std::string> keys;
    Place p = Locate(lines, section, {});
    if (p.sectionLine < 0)
        return keys;
    for (size_t i = size_t(p.sectionLine) + 1; i < lines.size(); ++i) {
        if (SectionName(lines[i]))
            break;
        std::string_view k, v;
        if (SplitEntry(lines[i], k, v))
            keys.emplace_back(k);
    }
    return keys;
}

int CProfile::GetInt(std::string_view section, std::string_view key, int def) const
{
    auto v = Find(section, key);
    if (!v)
        return def;
    // Leading decimal number; anything else reads as 0, and out-of-range values are clamped.
    const char* s = v->c_str();
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(s, &end, 10);
    if (end == s)
        return 0;
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return int(n);
}

std::string CProfile::GetString(std::string_view section, std::string_view key, std::string_view def) const
{
    auto v = Find(section, key);
    return v ? *v : std::string(def);
}

double CProfile::GetDouble(std::string_view section, std::string_view key, double def) const
{
    auto v = Find(section, key);
    if (!v)
        return def;
    std::string_view s = *v;
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double d = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || ptr == s.data())
        return def;
    return d;
}

bool CProfile::Save(const Lines& lines) const
{
    std::string target, why;
    if (Rewrite(lines, target, why))
        return true;
    if (!m_saveFailureTold) {
        m_saveFailureTold = true;
        // The reason ahead of the path: a narrow status pane cuts the end.
        const std::string text = "Settings not saved (" + why + "): " + target + ".";
        if (m_saveFailureHook)
            m_saveFailureHook(text);
        else
            OutputDebugString(text + "\n");
    }
    return false;
}

bool CProfile::Rewrite(const Lines& lines, std::string& target, std::string& why) const
{
    target = LinkTarget(m_path);
    auto fail = [&](const std::string& reason) {
        why = reason;
        return false;
    };
    auto failErrno = [&] { return fail(std::strerror(errno)); };
    if (!MakeParentDirs(target))
        return failErrno();
    // The rewrite keeps the file's permission bits. Something that is not a regular file (a
    // device, a FIFO) is never replaced: it was put there on purpose. A link still there after
    // following the chain is a loop (or a chain too long to follow): renaming over it would replace
    // one of the user's links with our file.
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return failErrno();
    if (exists && S_ISLNK(old.st_mode)) {
        errno = ELOOP;
        return failErrno();
    }
    if (exists && !S_ISREG(old.st_mode))
        return fail("not a regular file");
    // A log of another program writing here holds its lock: renaming over it would pull the file
    // from under that log. Shared, so two programs saving settings at once do not refuse each other.
    if (exists) {
        const int held = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const bool taken = held >= 0 && ::flock(held, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (held >= 0)
            ::close(held);
        if (taken)
            return fail(FileErrorText(file_error::kTakenByProgram));
    }
    std::string text;
    for (const std::string& l : lines) {
        text += l;
        text += '\n';
    }
    std::string tmp = target + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return failErrno();
    auto discard = [&] {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(tmp.c_str());
        errno = error;
        return failErrno();
    };
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0)
        return discard();
    size_t done = 0;
    while (done < text.size()) {
        ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return discard();
        }
        done += size_t(w);
    }
    if (::fsync(fd) != 0)
        return discard();
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 || ::rename(tmp.c_str(), target.c_str()) != 0)
        return discard();
    return true;
}

template <typename Edit>
bool CProfile::Modify(Edit edit)
{
    std::lock_guard guard(m_lock);
    if (m_batchDepth > 0) {
        if (edit(m_batchLines))
            m_batchDirty = true;
        return true;
    }
    Lines lines = Read();
    if (!edit(lines))
        return true;
    return Save(lines);
}

bool CProfile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A line break in a value would split it into other keys when read back.
    std::string clean(value);
    for (char& c : clean)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::string entry(key);
    entry.append("=").append(clean);
    return Modify([&](Lines& lines) {
        Place p = Locate(lines, section, key);
        if (p.keyLine >= 0) {
            std::string_view k, v;
            SplitEntry(lines[size_t(p.keyLine)], k, v);
            if (v == Trim(clean))
                return false;
            std::string kept(k); // the key keeps its spelling
            kept.append("=").append(clean);
            lines[size_t(p.keyLine)] = std::move(kept);
            return true;
        }
        if (p.sectionLine < 0) {
            if (!lines.empty() && !Trim(lines.back()).empty())
                lines.emplace_back();
            std::string header("[");
            header.append(section).append("]");
            lines.push_back(std::move(header));
            lines.push_back(entry);
            return true;
        }
        lines.insert(lines.begin() + p.insertAt, entry);
        return true;
    });
}

bool CProfile::WriteInt(std::string_view section, std::string_view key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool CProfile::WriteDouble(std::string_view section, std::string_view key, double value, int decimals)
{
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        return false;
    return WriteString(section, key, std::string_view(buf, size_t(ptr - buf)));
}

bool CProfile::DeleteKey(std::string_view section, std::string_view key)
{
    return Modify([&](Lines& lines) {
        Place p = Locate(lines, section, key);
        if (p.keyLine < 0)
            return false;
        lines.erase(lines.begin() + p.keyLine);
        return true;
    });
}

void CProfile::BeginBatch()
{
    m_lock.lock(); // held until the matching EndBatch: one batch's writes are not interleaved
    if (m_batchDepth++ == 0) {
        m_batchLines = Read();
        m_batchDirty = false;
    }
}

bool CProfile::EndBatch()
{
    bool ok = true;
    if (--m_batchDepth == 0) {
        if (m_batchDirty)
            ok = Save(m_batchLines);
        m_batchLines.clear();
        m_batchDirty = false;
    }
    m_lock.unlock();
    return ok;
}

std::string DefaultProfilePath()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.config";
    }
    return base + "/pelmora/pelmora.ini";
}

} // namespace platform

platform::CProfile& theProfile()
{
    static platform::CProfile profile(platform::DefaultProfilePath());
    return profile;
}
