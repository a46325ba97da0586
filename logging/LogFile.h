#pragma once
// The file writer behind every log: whether it is open, its default extension, create, append,
// write and close. Naming and timing belong to the logs that use it.
#include "platform/ByteSink.h"
#include "platform/Types.h"

#include <cstddef>
#include <string>

class CLogFile : public CByteSink {
public:
    static constexpr int kMaxExtension = 5;

    // Null or empty gives "log"; one leading '.' is skipped and the rest cut to five characters.
    explicit CLogFile(const char* extension = nullptr);
    ~CLogFile() override;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Closes first when open. Without `append` an existing file is emptied; with it, writing
    // continues at its end. FALSE on failure, nothing reported.
    BOOL Open(const char* path, BOOL append);
    // FALSE (0) when it was not open.
    BOOL Close();
    // Dropped while closed.
    void Write(const void* data, unsigned count);
    // The text without its terminator; 0 while closed.
    BOOL WriteString(const char* text);
    // Lets the user pick a file to save into; `name` is emptied first and stays empty on cancel.
    BOOL BrowseFileName(std::string* name);

    BOOL IsOpen() const { return m_open; }
    const char* GetExtension() const { return m_extension; }

    // For the decoders' history writer.
    BOOL WriteBytes(const void* data, std::size_t n) override;

private:
    BOOL m_open = FALSE;
    char m_extension[kMaxExtension + 1] = {};
};
