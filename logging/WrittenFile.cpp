#include "logging/WrittenFile.h"

#include "platform/FileErrors.h"
#include "platform/Profile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<const CWrittenFile*>& Registry()
{
    static std::vector<const CWrittenFile*> writers;
    return writers;
}

bool IsSettingsFile(const struct stat& st)
{
    struct stat settings {};
    return ::stat(theProfile().Path().c_str(), &settings) == 0 && settings.st_dev == st.st_dev &&
           settings.st_ino == st.st_ino;
}

int Refuse(int fd, int why, int& error)
{
    if (fd >= 0)
        ::close(fd);
    error = why;
    return -1;
}

} // namespace

CWrittenFile::~CWrittenFile() { Forget(); }

BOOL CWrittenFile::IsSameFile(const char* path) const
{
    if (!m_known || path == nullptr)
        return FALSE;
    struct stat st {};
    if (::stat(path, &st) != 0)
        return FALSE;
    return st.st_dev == m_device && st.st_ino == m_inode;
}

void CWrittenFile::Remember(int fd)
{
    Forget();
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return;
    std::lock_guard guard(RegistryLock());
    m_known = true;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    Registry().push_back(this);
}

void CWrittenFile::Forget()
{
    std::lock_guard guard(RegistryLock());
    if (!m_known)
        return;
    m_known = false;
    auto& writers = Registry();
    writers.erase(std::remove(writers.begin(), writers.end(), this), writers.end());
}

BOOL CWrittenFile::IsHeldByAnother(const CWrittenFile* asking, dev_t device, ino_t inode)
{
    std::lock_guard guard(RegistryLock());
    for (const CWrittenFile* writer : Registry())
        if (writer != asking && writer->m_device == device && writer->m_inode == inode)
            return TRUE;
    return FALSE;
}

BOOL CWrittenFile::IsHeldByAnother(const CWrittenFile* asking, const char* path)
{
    struct stat st {};
    return path != nullptr && ::stat(path, &st) == 0 && IsHeldByAnother(asking, st.st_dev, st.st_ino);
}

int OpenWrittenFile(const char* path, bool append, const CWrittenFile* asking, int& error)
{
    error = 0;
    if (path == nullptr || path[0] == '\0')
        return Refuse(-1, ENOENT, error);
    // Non-blocking: a pipe without a reader fails at once instead of waiting for one, a serial line
    // does not wait for its carrier, and a full pipe never stops the window. No O_TRUNC: the file is
    // emptied only once its lock is ours.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (append ? O_APPEND : 0);
    int fd = -1;
    do
        fd = ::open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int why = errno;
        struct stat st {};
        if (why == ENXIO && ::stat(path, &st) == 0 && S_ISFIFO(st.st_mode))
            return Refuse(-1, file_error::kNoPipeReader, error);
        return Refuse(-1, why, error);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Refuse(fd, errno, error);
    // Asked of the file opened, whatever its name: opening changed nothing in it yet.
    if (IsSettingsFile(st))
        return Refuse(fd, file_error::kSettingsFile, error);
    if (CWrittenFile::IsHeldByAnother(asking, st.st_dev, st.st_ino))
        return Refuse(fd, file_error::kTakenByLog, error);
    // A device (/dev/null, a terminal) keeps nothing a second writer could spoil. Where the file
    // system has no locks, the file is written unlocked rather than not at all.
    if (!S_ISCHR(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return Refuse(fd, file_error::kTakenByProgram, error);
    if (!append && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
        return Refuse(fd, errno, error);
    return fd;
}
