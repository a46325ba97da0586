#pragma once
// The USB port as the main frame sees it: it only reads, writes and deletes it.
#include "platform/Types.h"

// A USB receiver connection as the main frame uses it. Made with the frame's window and the
// device path of the selected port-list row; its threads post WM_USB_* to that window.
class IUsbPort {
public:
    // Read's and Write's result when they moved fewer bytes than asked (LastCount says how many);
    // every other negative result is the port's failure status.
    static constexpr int kShortTransfer = -99;

    virtual ~IUsbPort() = default;
    // TRUE once the port runs; FALSE when it did not open or a read failed.
    virtual BOOL IsOpened() const = 0;
    // Up to `length` bytes out of the read queue; `buffer` holds length + 1 bytes (a 0 byte follows
    // the data). 0 when all were taken, kShortTransfer when fewer, else a negative status.
    virtual int Read(char* buffer, unsigned length) = 0;
    // 0 when the write queue took all bytes, kShortTransfer when fewer, else a negative status.
    virtual int Write(const char* data, int length) = 0;
    // Bytes moved by the last Read or Write.
    virtual int LastCount() const = 0;
};
