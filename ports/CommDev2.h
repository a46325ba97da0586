#pragma once
// A receiver on a serial port. One reader thread moves every received byte into a 64 KiB ring and
// tells a window that data waits; the UI thread takes the bytes out, writes commands and closes.
#include "platform/Types.h"

#include <memory>
#include <string>

// The line settings, shaped like the system device control block the callers are written against.
struct DCB {
    DWORD BaudRate = 0;
    BYTE ByteSize = 0;
    BYTE Parity = 0;
    BYTE StopBits = 0;
    bool fBinary = false;
    bool fParity = false;
    bool fOutxCtsFlow = false;
    bool fOutxDsrFlow = false; // no Linux equivalent; kept for the callers
    BYTE fDtrControl = 0;
    BYTE fRtsControl = 0;
    bool fOutX = false;
    bool fInX = false;
    bool fNull = false; // no Linux equivalent; kept for the callers
    WORD XonLim = 0;
    WORD XoffLim = 0;
    char XonChar = 0;
    char XoffChar = 0;
    char EvtChar = 0;
};

constexpr BYTE NOPARITY = 0, ODDPARITY = 1, EVENPARITY = 2, MARKPARITY = 3, SPACEPARITY = 4;
constexpr BYTE ONESTOPBIT = 0, ONE5STOPBITS = 1, TWOSTOPBITS = 2;
constexpr BYTE DTR_CONTROL_DISABLE = 0, DTR_CONTROL_ENABLE = 1, DTR_CONTROL_HANDSHAKE = 2;
constexpr BYTE RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2,
               RTS_CONTROL_TOGGLE = 3;

// Comm error flags, with the values the tagged debug texts print.
constexpr DWORD CE_RXOVER = 0x0001, CE_OVERRUN = 0x0002, CE_RXPARITY = 0x0004, CE_FRAME = 0x0008,
                CE_BREAK = 0x0010, CE_TXFULL = 0x0100, CE_IOE = 0x0400, CE_MODE = 0x8000;

class CCommDev2 {
public:
    static constexpr int kRingSize = 65536;
    static constexpr int kReadIntervalMs = 10;  // a pause this long ends a burst
    static constexpr int kWriteTimeoutMs = 1000;

    CCommDev2();
    virtual ~CCommDev2();
    CCommDev2(const CCommDev2&) = delete;
    CCommDev2& operator=(const CCommDev2&) = delete;

    // Like Open without a window: the caller polls Read.
    virtual BOOL OpenPolled(int port, int threshold);
    // Opens COM number `port` at 9600 8N1; `message` goes to `notifyWindow` when data waits. An
    // open port is closed first; FALSE leaves the object closed.
    virtual BOOL Open(int port, HWND notifyWindow, int threshold, UINT message);
    // Puts the default line settings into m_dcb and applies them.
    virtual BOOL ConfigurePort();

    // Edits only the flags of m_dcb; ApplyDCB applies them.
    BOOL SetHandshake(BOOL on);
    // Applies m_dcb. A baud rate the Open Receiver dialog does not offer (0 included) is refused
    // with a debug text and leaves the line as it was.
    BOOL ApplyDCB();
    // Up to `length` bytes out of the ring; 0 when closed.
    int Read(char* buffer, int length);
    // TRUE when all bytes went out within the write time-out.
    BOOL Write(const void* data, int length);
    // Stops the reader and closes the device; FALSE when it was not open.
    BOOL ClosePort();
    // ClosePort, then frees the buffers and forgets the window.
    void Shutdown();

    bool IsOpen() const { return m_fd >= 0; }

    // The text of comm error flags, never longer than maximum - 1 characters.
    static std::string DescribeCommErrors(DWORD flags, int maximum);

    // The settings ConfigurePort and ApplyDCB apply; callers may change the baud rate in between.
    DCB m_dcb;

private:
    struct SState;

    void ReadThread();
    bool ReadBurst(short revents);
    int ReadPort(BYTE* buffer, int length, bool& lost, bool& failed);
    void AppendToRing(int count);
    void Notify();
    void ReportDeviceLost();
    DWORD LineErrors();
    void WaitForStop(int ms);
    void WriteFailed(const char* tag, int err);

    int m_fd = -1;
    HWND m_notifyWindow = 0;
    UINT m_notifyMessage = 0;
    int m_threshold = 0;
    std::unique_ptr<SState> m_state; // exists from Open to Shutdown
};
