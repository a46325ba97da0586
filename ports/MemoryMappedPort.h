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

    // Refused while another running process is the block's consumer: two readers of one ring would
    // each get part of the stream.
    BOOL Open();
    // Publishes this process as the consumer; the producer's wake-ups arrive as WM_PLAYBACK_DATA
    // posted to `window`. Attaches nothing while another running process is the consumer.
    void Attach(HWND window);
    unsigned Read(char* buffer, unsigned count);
    BOOL Close();

    bool IsOpen() const { return m_view != nullptr; }
    bool IsAttached() const { return m_attached != FALSE; }
    // Why the last Open or Attach was refused because of another consumer; empty when it was not.
    const std::string& Refusal() const { return m_refusal; }

private:
    class CWaker;

    bool IndicesValid(DWORD write, DWORD read);
    bool Refuse(DWORD consumer);

    std::string m_name;
    int m_mapping = -1;
    BYTE* m_view = nullptr;
    unsigned m_blockSize;
    BOOL m_attached = FALSE;
    bool m_badIndexReported = false;
    std::string m_refusal;
    std::unique_ptr<CWaker> m_waker;
};
