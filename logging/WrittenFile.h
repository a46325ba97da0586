#pragma once
// The file a writer holds open, known by its device and inode: two writers on one file would
// interleave their data (Linux does not stop them), and a link or a second name must not get past.
// Every writer that remembers its file is known to the process, so an open asks all of them.
#include "platform/Types.h"

#include <sys/types.h>

class CWrittenFile {
public:
    CWrittenFile() = default;
    ~CWrittenFile();
    CWrittenFile(const CWrittenFile&) = delete;
    CWrittenFile& operator=(const CWrittenFile&) = delete;

    // TRUE while open on the file `path` names (the same file under any name).
    BOOL IsSameFile(const char* path) const;
    // The file open on `fd` from now on, until Forget.
    void Remember(int fd);
    void Forget();

    // TRUE when a writer other than `asking` holds the file with this device and inode, or the file
    // `path` names (under any name).
    static BOOL IsHeldByAnother(const CWrittenFile* asking, dev_t device, ino_t inode);
    static BOOL IsHeldByAnother(const CWrittenFile* asking, const char* path);

private:
    bool m_known = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// Opens `path` for writing the way every file a user names is opened. It never waits on another
// program: a pipe that nobody reads is refused at once, and the descriptor stays non-blocking. It is
// refused when another writer of this program (other than `asking`) or of another program holds the
// file, or when it is the settings file; without `append` it is emptied only once known to be free.
// The descriptor holds an advisory lock on the file until closed, which other programs see. Returns
// -1 with `error` set (an errno value or a file_error code) on refusal.
int OpenWrittenFile(const char* path, bool append, const CWrittenFile* asking, int& error);
