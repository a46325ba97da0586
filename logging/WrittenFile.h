#pragma once
// The file a writer holds open, known by its device and inode: two writers on one file would
// interleave their data (Linux does not stop them), and a link or a second name must not get past.
#include "platform/Types.h"

#include <sys/types.h>

class CWrittenFile {
public:
    // TRUE while open on the file `path` names (the same file under any name).
    BOOL IsSameFile(const char* path) const;
    // The file open on `fd` from now on, until Forget.
    void Remember(int fd);
    void Forget() { m_known = false; }

private:
    bool m_known = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
