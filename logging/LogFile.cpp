#include "logging/LogFile.h"

#include <cstring>

// The file operations come with the logs; until then no file ever opens, so every write is
// dropped and every open reports failure.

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

BOOL CLogFile::Open(const char* /*path*/, BOOL /*append*/)
{
    Close();
    return FALSE;
}

BOOL CLogFile::Close()
{
    const BOOL wasOpen = m_open;
    m_open = FALSE;
    return wasOpen;
}

void CLogFile::Write(const void* /*data*/, unsigned /*count*/) {}

BOOL CLogFile::WriteString(const char* /*text*/) { return FALSE; }

BOOL CLogFile::BrowseFileName(std::string* name)
{
    if (name != nullptr)
        name->clear();
    return FALSE;
}

BOOL CLogFile::WriteBytes(const void* data, std::size_t n)
{
    if (!m_open || n > 0xFFFFFFFFu)
        return FALSE;
    Write(data, static_cast<unsigned>(n));
    return TRUE;
}
