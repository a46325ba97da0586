#pragma once
// The file writer behind every log: whether it is open, its default extension, create, append,
// write and close. Naming and timing belong to the logs that use it.
#include "logging/WrittenFile.h"
#include "platform/ByteSink.h"
#include "platform/Types.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

// From here on a file-size limit fails a write with EFBIG, as a full disk fails it with ENOSPC, and a
// pipe whose reader went away fails it with EPIPE, instead of ending the process; a handler someone
// installed is kept. The program calls it first thing (every file it writes depends on it); Open
// calls it too, for any other process with logs.
void IgnoreWriteSignals();

class CLogFile : public CByteSink, public CWrittenFile {
public:
    static constexpr int kMaxExtension = 5;

    // What the save-file dialog is asked to show.
    struct SBrowseRequest {
        std::string defaultExtension; // without '.'
        std::string initialName;      // "*.ext"
        std::string filter;           // "ext Files (*.ext)|*.ext|All Files (*.*)|*.*||"
    };
    // Runs the save-file dialog (overwrite prompt included): true with the chosen path, false when
    // cancelled. The Qt application installs one; without one every browse is cancelled.
    using BrowseDialog = std::function<bool(const SBrowseRequest& request, std::string& path)>;
    static void SetBrowseDialog(BrowseDialog dialog);

    // Null or empty gives "log"; one leading '.' is skipped and the rest cut to five characters.
    explicit CLogFile(const char* extension = nullptr);
    ~CLogFile() override;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Closes first when open. Without `append` an existing file is emptied; with it, writing
    // continues at its end. Opened as OpenWrittenFile opens: refused when another writer holds the
    // file, never waiting on a pipe. FALSE on failure (LastError tells why), nothing reported.
    BOOL Open(const char* path, BOOL append);
    // FALSE (0) when it was not open.
    BOOL Close();
    // Dropped while closed. One call is one record: a write the system refuses (disk full, file too
    // large, a pipe nobody reads any more), even part-way, cuts the file back to its length before
    // the call, closes it and leaves its error for TakeWriteError: a log never goes on as if its data
    // had been kept. What a pipe's reader is not ready for is held, in order, until it takes it or
    // falls file_error::kPipeBacklog behind (then the log stops with file_error::kPipeNotRead).
    void Write(const void* data, unsigned count);
    // The same for a record of text lines, where a refused write keeps the whole lines that went in.
    void WriteLines(const void* data, unsigned count);
    // The text without its terminator; 0 while closed or when the write failed.
    BOOL WriteString(const char* text);
    // Lets the user pick a file to save into; `name` is emptied first and stays empty on cancel.
    BOOL BrowseFileName(std::string* name);
    SBrowseRequest MakeBrowseRequest() const;

    BOOL IsOpen() const { return m_open; }
    const char* GetExtension() const { return m_extension; }
    // The path of the open (or last opened) file.
    const std::string& GetPath() const { return m_path; }
    // errno (or file_error code) of the last failed open or write; 0 when none.
    int LastError() const { return m_lastError; }
    // The error of a write that closed the file, once; 0 when there is none to report.
    int TakeWriteError();
    // For the decoders' history writer.
    BOOL WriteBytes(const void* data, std::size_t n) override;

    // Bytes waiting for a slow pipe reader.
    std::size_t Held() const { return m_held.size(); }

private:
    // Queues what the reader is not ready for.
    void Hold(const char* data, std::size_t count);
    // Hands on what the reader is ready for; the errno of a write that failed, else 0.
    int SendHeld();
    void WriteRecord(const void* data, unsigned count, bool keepWholeLines);
    void Fail(int error);

    BOOL m_open = FALSE;
    char m_extension[kMaxExtension + 1] = {};
    int m_fd = -1;
    std::string m_path;
    int m_lastError = 0;
    int m_writeError = 0;
    std::string m_held;
    // m_held in pieces of whole records, each one pipe write: at most PIPE_BUF, which a pipe takes
    // whole or not at all, or a single bigger record.
    std::deque<std::size_t> m_heldPieces;
};
