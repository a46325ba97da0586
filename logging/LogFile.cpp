#include "logging/LogFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "platform/DebugOutput.h"
#include "platform/FileErrors.h"
#include "platform/Format.h"

namespace {

CLogFile::BrowseDialog& TheBrowseDialog()
{
    static CLogFile::BrowseDialog dialog;
    return dialog;
}

} // namespace

void IgnoreWriteSignals()
{
    static const bool done = [] {
        for (const int signal : {SIGXFSZ, SIGPIPE}) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
                std::signal(signal, SIG_IGN);
        }
        return true;
    }();
    (void)done;
}

void CLogFile::SetBrowseDialog(BrowseDialog dialog) { TheBrowseDialog() = std::move(dialog); }

CLogFile::CLogFile(const char* extension)
{
    if (extension != nullptr && extension[0] == '.')
        ++extension;
    if (extension == nullptr || extension[0] == '\0')
        extension = "log";
    std::strncpy(m_extension, extension, kMaxExtension);
    m_extension[kMaxExtension] = '\0';
}

CLogFile::~CLogFile() { Close(); }

BOOL CLogFile::Open(const char* path, BOOL append)
{
    Close();
    m_writeError = 0;
    IgnoreWriteSignals();
    int error = 0;
    const int fd = OpenWrittenFile(path, append != FALSE, this, error);
    if (fd < 0) {
        m_lastError = error;
        return FALSE;
    }
    Remember(fd);
    m_fd = fd;
    m_path = path;
    m_lastError = 0;
    m_open = TRUE;
    return TRUE;
}

BOOL CLogFile::Close()
{
    if (!m_open) {
        m_open = FALSE;
        return 0;
    }
    // What a pipe's reader has not taken yet gets one last chance; the window does not wait for it.
    // Its failure is no write error to report: the log is being closed anyway.
    if (!m_held.empty()) {
        const int error = SendHeld();
        if (!m_held.empty())
            OutputDebugString(Format("%zu bytes a slow reader had not taken were not written to %s%s\n",
                                     m_held.size(), m_path.c_str(),
                                     error != 0 ? (" (" + FileErrorText(error) + ")").c_str() : ""));
    }
    m_held.clear();
    m_heldPieces.clear();
    m_open = FALSE;
    Forget();
    // Writes go straight to the system, so there is nothing of ours left to flush.
    const int fd = m_fd;
    m_fd = -1;
    // A terminal's close waits for its output to drain, up to half a minute on a serial line whose
    // peer holds it back: the window does not wait for that.
    if (::isatty(fd)) {
        std::thread([fd] { ::close(fd); }).detach();
        return TRUE;
    }
    return ::close(fd) == 0 ? TRUE : FALSE;
}

void CLogFile::Fail(int error)
{
    m_lastError = m_writeError = error;
    m_held.clear();
    m_heldPieces.clear();
    Close();
}

void CLogFile::Hold(const char* data, std::size_t count)
{
    if (!m_heldPieces.empty() && m_heldPieces.back() + count <= PIPE_BUF)
        m_heldPieces.back() += count;
    else
        m_heldPieces.push_back(count);
    m_held.append(data, count);
}

// Piece by piece: a pipe given more than PIPE_BUF at once may take any part of it, and a reader that
// never comes back for the rest would be left with a cut record.
int CLogFile::SendHeld()
{
    std::size_t sent = 0;
    int error = 0;
    while (!m_heldPieces.empty()) {
        const ssize_t n = ::write(m_fd, m_held.data() + sent, m_heldPieces.front());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        sent += std::size_t(n);
        if (std::size_t(n) < m_heldPieces.front())
            m_heldPieces.front() -= std::size_t(n);
        else
            m_heldPieces.pop_front();
    }
    m_held.erase(0, sent);
    return error;
}

void CLogFile::Write(const void* data, unsigned count) { WriteRecord(data, count, false); }

void CLogFile::WriteLines(const void* data, unsigned count) { WriteRecord(data, count, true); }

void CLogFile::WriteRecord(const void* data, unsigned count, bool keepWholeLines)
{
    if (!m_open || data == nullptr || count == 0)
        return;
    const char* p = static_cast<const char*>(data);
    // A pipe or device whose reader lags: the record queues behind what it has not taken yet, so the
    // stream stays whole and in order, up to a backlog past which the reader is taken as gone.
    if (!m_held.empty()) {
        if (const int error = SendHeld()) {
            Fail(error);
            return;
        }
        if (!m_held.empty()) {
            if (m_held.size() + count > file_error::kPipeBacklog) {
                Fail(file_error::kPipeNotRead);
                return;
            }
            Hold(p, count);
            return;
        }
    }
    // One call is one record (a header, a text line, a received chunk, a frame): a write that fails
    // part-way takes back what it wrote, so the file ends on a whole record.
    const off_t recordStart = ::lseek(m_fd, 0, SEEK_END);
    std::size_t left = count;
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Only a pipe or a device says "later"; the rest of the record waits for its reader.
            Hold(p, left);
            return;
        }
        if (n <= 0) {
            off_t keep = recordStart;
            if (keepWholeLines && keep >= 0) {
                const std::string_view written(static_cast<const char*>(data), count - left);
                const std::size_t lastEnd = written.rfind('\n');
                keep += lastEnd == std::string_view::npos ? 0 : off_t(lastEnd + 1);
            }
            // A cut that fails too leaves nothing more to try; the write's error is the one told.
            if (keep >= 0 && left != count && ::ftruncate(m_fd, keep) != 0) {
            }
            Fail(n < 0 ? errno : ENOSPC);
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

BOOL CLogFile::WriteString(const char* text)
{
    if (!m_open || text == nullptr)
        return 0;
    Write(text, static_cast<unsigned>(std::strlen(text)));
    return m_open;
}

int CLogFile::TakeWriteError()
{
    const int error = m_writeError;
    m_writeError = 0;
    return error;
}

CLogFile::SBrowseRequest CLogFile::MakeBrowseRequest() const
{
    const std::string ext = m_extension;
    SBrowseRequest request;
    request.defaultExtension = ext;
    request.initialName = "*." + ext;
    request.filter = ext + " Files (*." + ext + ")|*." + ext + "|All Files (*.*)|*.*||";
    return request;
}

BOOL CLogFile::BrowseFileName(std::string* name)
{
    if (name == nullptr)
        return FALSE;
    name->clear();
    const BrowseDialog& dialog = TheBrowseDialog();
    if (!dialog)
        return FALSE;
    std::string chosen;
    if (!dialog(MakeBrowseRequest(), chosen) || chosen.empty())
        return FALSE;
    *name = chosen;
    return TRUE;
}

BOOL CLogFile::WriteBytes(const void* data, std::size_t n)
{
    if (!m_open || n > 0xFFFFFFFFu)
        return FALSE;
    Write(data, static_cast<unsigned>(n));
    return m_open;
}
