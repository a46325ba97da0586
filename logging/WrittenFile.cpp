#include "logging/WrittenFile.h"

#include <sys/stat.h>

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
    struct stat st {};
    m_known = fd >= 0 && ::fstat(fd, &st) == 0;
    m_device = st.st_dev;
    m_inode = st.st_ino;
}
