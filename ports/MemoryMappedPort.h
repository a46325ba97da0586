#pragma once
// Receive-only input fed by another program through the shared playback block.
#include "platform/Types.h"
#include "ports/PlaybackBlock.h"

#include <memory>
#include <string>

class CMemoryMappedPort {
public:
    // Tests pass a name of their own so that runs never meet.
    explicit CMemoryMappedPort(std::string name = playback::kBlockName);
    ~CMemoryMappedPort();
    CMemoryMappedPort(const CMemoryMappedPort&) = delete;
    CMemoryMappedPort& operator=(const CMemoryMappedPort&) = delete;

    BOOL Open();
    // Publishes this process as the consumer; the producer's wake-ups arrive as WM_PLAYBACK_DATA
    // posted to `window`.
    void Attach(HWND window);
    unsigned Read(char* buffer, unsigned count);
    BOOL Close();

    bool IsOpen() const { return m_view != nullptr; }

private:
    class CWaker;

    bool IndicesValid(DWORD write, DWORD read);

    std::string m_name;
    int m_mapping = -1;
    BYTE* m_view = nullptr;
    unsigned m_blockSize;
    BOOL m_attached = FALSE;
    bool m_badIndexReported = false;
    std::unique_ptr<CWaker> m_waker;
};
