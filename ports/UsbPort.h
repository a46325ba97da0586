#pragma once
// A receiver on USB. A read thread moves received blocks into a 64 KiB read queue and posts
// WM_USB_DATA for each; a write thread drains an 8 KiB write queue to the device in blocks of at most
// 500 bytes. The UI thread only takes bytes out and puts commands in.
#include "platform/Types.h"
#include "ports/UsbPortInterface.h"

#include <memory>
#include <string>

class IUsbTransport;

class CUsbPort final : public IUsbPort {
public:
    static constexpr int kReadQueueSize = 65536;
    static constexpr int kWriteQueueSize = 8192;
    static constexpr int kReadBlock = 256;  // rounded up to whole packets
    static constexpr int kWriteBlock = 500;

    // Status after a failed write (Status); 0 when none. A negative one refuses every later Write and
    // PurgeTx; reading goes on while the device answers.
    static constexpr int kFileNotFound = -199;
    static constexpr int kAccessDenied = -198;
    static constexpr int kInvalidHandle = 6;
    static constexpr int kOtherError = -197;

    // Opens the device at `devicePath` through libusb; IsOpened tells whether it worked.
    CUsbPort(HWND window, const std::string& devicePath);
    // Runs over `transport`; null is a port that did not open.
    CUsbPort(HWND window, std::unique_ptr<IUsbTransport> transport);
    ~CUsbPort() override;
    CUsbPort(const CUsbPort&) = delete;
    CUsbPort& operator=(const CUsbPort&) = delete;

    BOOL IsOpened() const override;
    int Read(char* buffer, unsigned length) override;
    // A command that does not fit in the write queue is refused whole (kShortTransfer, nothing queued).
    int Write(const char* data, int length) override;
    int LastCount() const override;
    int PurgeRx();
    int PurgeTx();

    int Status() const;
    DWORD LastError() const; // errno of the last failed write
    // Bytes per read: kReadBlock rounded up to the transport's packets.
    int ReadSize() const;

private:
    struct SState;
    void Start(std::unique_ptr<IUsbTransport> transport);
    void ReadThread();
    void WriteThread();
    void DrainWriteQueue();
    int SetError(int err);

    std::unique_ptr<SState> m;
};
