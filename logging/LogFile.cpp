#include "logging/LogFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

CLogFile::BrowseDialog& TheBrowseDialog()
{
    static CLogFile::BrowseDialog dialog;
    return dialog;
}

} // namespace

void IgnoreFileSizeSignal()
{
    static const bool done = [] {
        struct sigaction current {};
        if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGXFSZ, SIG_IGN);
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
    if (path == nullptr || path[0] == '\0') {
        m_lastError = ENOENT;
        return FALSE;
    }
    IgnoreFileSizeSignal();
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = -1;
    do
        fd = ::open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_lastError = errno;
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
    m_open = FALSE;
    Forget();
    // Writes go straight to the system, so there is nothing of ours left to flush.
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0 ? TRUE : FALSE;
}

void CLogFile::Write(const void* data, unsigned count)
{
    if (!m_open || data == nullptr || count == 0)
        return;
    // One call is one record (a header, a text line, a received chunk, a frame): a write that fails
    // part-way takes back what it wrote, so the file ends on a whole record.
    const off_t recordStart = ::lseek(m_fd, 0, SEEK_END);
    const char* p = static_cast<const char*>(data);
    std::size_t left = count;
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_lastError = m_writeError = (n < 0 ? errno : ENOSPC);
            // A cut that fails too leaves nothing more to try; the write's error is the one told.
            if (recordStart >= 0 && left != count && ::ftruncate(m_fd, recordStart) != 0) {
            }
            Close();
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
