#pragma once
// The I/O under the USB port: one bulk IN and one bulk OUT pipe. Read and Write each wait only a
// little (or until Stop), so the port's threads can be stopped at any time.
#include "platform/Types.h"

#include <memory>
#include <string>

class IUsbTransport {
public:
    virtual ~IUsbTransport() = default;

    // The IN endpoint's packet size; a read asks for whole packets so none is cut.
    virtual int PacketSize() const = 0;
    // > 0: bytes read; 0: nothing yet, ask again; < 0: -errno, the device is gone.
    virtual int Read(BYTE* buffer, int length) = 0;
    // Bytes taken (0 when none could be taken yet); < 0: -errno.
    virtual int Write(const BYTE* data, int length) = 0;
    // From any thread: every wait in Read and Write ends at once, now and later (both return 0).
    virtual void Stop() = 0;
};

// A receiver's usbfs node (/dev/bus/usb/BBB/DDD) through libusb: the first interface with a bulk IN
// and a bulk OUT endpoint, claimed (a kernel driver on it is detached). Null when that fails;
// `failure` then says why.
std::unique_ptr<IUsbTransport> OpenLibusbTransport(const std::string& devicePath, std::string* failure = nullptr);

// Two file descriptors standing in for the pipes (tests, simulators). Takes both (they may be one);
// end of file on readFd counts as the device gone.
std::unique_ptr<IUsbTransport> MakeFdTransport(int readFd, int writeFd, int packetSize = 64);
