/*
 * Implements IUsbTransport with libusb over a usbfs node. Open opens the node, wraps the
 * descriptor with libusb_wrap_sys_device, finds the bulk pipes in the active configuration and
 * claims their interface. Read and Write are synchronous bulk transfers limited to kWaitMs. Stop
 * only sets a flag that is checked before each transfer, so a transfer already waiting ends within
 * kWaitMs. libusb errors are turned into errno values, which the port maps to its status.
 */
#include "ports/UsbPortTransport.h"

#include "platform/Format.h"

#include <libusb.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Short waits, so Stop is seen within this time; data that arrived before a time-out still counts.
constexpr unsigned kWaitMs = 100;

// Any code not listed, LIBUSB_ERROR_IO for instance, becomes EIO.
int ToErrno(int libusbError)
{
    switch (libusbError) {
    case LIBUSB_ERROR_ACCESS:
        return EACCES;
    case LIBUSB_ERROR_NO_DEVICE:
        return ENODEV;
    case LIBUSB_ERROR_NOT_FOUND:
        return ENOENT;
    case LIBUSB_ERROR_BUSY:
        return EBUSY;
    case LIBUSB_ERROR_INVALID_PARAM:
        return EINVAL;
    case LIBUSB_ERROR_NO_MEM:
        return ENOMEM;
    case LIBUSB_ERROR_PIPE:
        return EPIPE;
    case LIBUSB_ERROR_OVERFLOW:
        return EOVERFLOW;
    default:
        return EIO;
    }
}

struct SBulkPipes {
    int interfaceNumber = -1;
    unsigned char in = 0, out = 0;
    // The IN endpoint's packet size, which becomes PacketSize.
    int inPacket = 0;
};

// The first interface setting with a bulk IN and a bulk OUT endpoint: pipe 0 and pipe 1.
SBulkPipes FindBulkPipes(const libusb_config_descriptor* config)
{
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& itf = config->interface[i];
        for (int a = 0; a < itf.num_altsetting; ++a) {
            const libusb_interface_descriptor& d = itf.altsetting[a];
            SBulkPipes pipes;
            for (int e = 0; e < d.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& ep = d.endpoint[e];
                if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                    continue;
                if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                    // Only the first bulk endpoint found in each direction is kept.
                    if (pipes.in == 0) {
                        pipes.in = ep.bEndpointAddress;
                        // The low 11 bits are the packet size; the bits above them are dropped.
                        // Example: 0x0200 gives 512.
                        pipes.inPacket = ep.wMaxPacketSize & 0x7FF;
                    }
                } else if (pipes.out == 0) {
                    pipes.out = ep.bEndpointAddress;
                }
            }
            // Only alternate setting 0 is accepted, and the interface is claimed without selecting
            // another setting.
            if (pipes.in != 0 && pipes.out != 0 && a == 0) {
                pipes.interfaceNumber = d.bInterfaceNumber;
                return pipes;
            }
        }
    }
    // interfaceNumber -1 tells Open that no interface qualified.
    return SBulkPipes{};
}

class CLibusbTransport final : public IUsbTransport {
public:
    // Each step is guarded because Open may have stopped part-way; the handle goes before the
    // context, and the descriptor last.
    ~CLibusbTransport() override
    {
        if (m_handle) {
            if (m_claimed)
                libusb_release_interface(m_handle, m_pipes.interfaceNumber);
            libusb_close(m_handle);
        }
        if (m_context)
            libusb_exit(m_context);
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // "" when open, else why not.
    std::string Open(const std::string& devicePath)
    {
        if (devicePath.empty())
            return "No USB device path.";
        // usbfs transfers need the node opened read-write.
        m_fd = ::open(devicePath.c_str(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0)
            return Format("open %s failed. (err=%lx)", devicePath.c_str(), static_cast<unsigned long>(errno));
        int rc = libusb_init(&m_context);
        if (rc != 0) {
            // Kept null so the destructor does not call libusb_exit for a context that failed.
            m_context = nullptr;
            return Format("libusb_init failed. (err=%d)", rc);
        }
        rc = libusb_wrap_sys_device(m_context, static_cast<intptr_t>(m_fd), &m_handle);
        if (rc != 0) {
            m_handle = nullptr;
            return Format("libusb_wrap_sys_device %s failed. (err=%d)", devicePath.c_str(), rc);
        }
        libusb_config_descriptor* config = nullptr;
        rc = libusb_get_active_config_descriptor(libusb_get_device(m_handle), &config);
        if (rc != 0)
            return Format("libusb_get_active_config_descriptor failed. (err=%d)", rc);
        m_pipes = FindBulkPipes(config);
        libusb_free_config_descriptor(config);
        if (m_pipes.interfaceNumber < 0)
            return "The USB device has no interface with bulk IN and OUT endpoints.";
        // With auto-detach, a bound kernel driver is detached on claim so the claim can succeed.
        libusb_set_auto_detach_kernel_driver(m_handle, 1);
        rc = libusb_claim_interface(m_handle, m_pipes.interfaceNumber);
        if (rc != 0)
            return Format("libusb_claim_interface failed. (err=%d)", rc);
        m_claimed = true;
        return std::string();
    }

    // 64 when the descriptor gave no packet size.
    int PacketSize() const override { return m_pipes.inPacket > 0 ? m_pipes.inPacket : 64; }

    int Read(BYTE* buffer, int length) override { return Transfer(m_pipes.in, buffer, length); }

    int Write(const BYTE* data, int length) override
    {
        // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
        return Transfer(m_pipes.out, const_cast<BYTE*>(data), length);
    }

    void Stop() override { m_stop = true; }

private:
    int Transfer(unsigned char endpoint, BYTE* buffer, int length)
    {
        // After Stop no new transfer starts, so each later call returns 0 without touching the
        // device.
        if (m_stop)
            return 0;
        int done = 0;
        const int rc = libusb_bulk_transfer(m_handle, endpoint, buffer, length, &done, kWaitMs);
        // Bytes already moved are reported even when rc tells of a time-out or an error; a lasting
        // error shows on the next call.
        if (done > 0)
            return done;
        // A time-out or an interruption with nothing moved means "ask again".
        if (rc == 0 || rc == LIBUSB_ERROR_TIMEOUT || rc == LIBUSB_ERROR_INTERRUPTED)
            return 0;
        return -ToErrno(rc);
    }

    int m_fd = -1;
    libusb_context* m_context = nullptr;
    libusb_device_handle* m_handle = nullptr;
    SBulkPipes m_pipes;
    bool m_claimed = false;
    std::atomic<bool> m_stop{false};
};

} // namespace

std::unique_ptr<IUsbTransport> OpenLibusbTransport(const std::string& devicePath, std::string* failure)
{
    auto transport = std::make_unique<CLibusbTransport>();
    std::string why = transport->Open(devicePath);
    // On failure the transport is destroyed here, and its destructor releases whatever Open had
    // acquired.
    if (why.empty())
        return transport;
    if (failure)
        *failure = std::move(why);
    return nullptr;
}
