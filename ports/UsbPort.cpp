/*
 * Runs a USB receiver over an IUsbTransport with two threads that Start launches. The read thread
 * fills readQueue from the transport and posts WM_USB_DATA, WM_USB_OVERFLOW or WM_USB_DISCONNECTED
 * to the window. The write thread waits for Write's signal and drains writeQueue with Peek,
 * transport Write and Drop. The UI thread only touches the queues and the signal flags, which
 * share SState's mutex with stop. The destructor sets stop, wakes both threads and stops the
 * transport before joining them, so no thread is left waiting.
 */
#include "ports/UsbPort.h"

#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "ports/UsbByteQueue.h"
#include "ports/UsbPortTransport.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct CUsbPort::SState {
    HWND window = 0;
    std::unique_ptr<IUsbTransport> transport;
    CByteQueue writeQueue{kWriteQueueSize};
    CByteQueue readQueue{kReadQueueSize};
    int readSize = kReadBlock;

    std::atomic<bool> opened{false};
    std::atomic<int> status{0};
    std::atomic<DWORD> lastError{0};
    // Set by Read and Write on the calling thread and read back through LastCount.
    int lastCount = 0;
    bool writeFailureReported = false; // write thread only

    // Auto-reset signals: each wait consumes its flag.
    std::mutex lock;
    std::condition_variable readWake, writeWake;
    bool stop = false;
    // Set by Read and PurgeRx to wake a read thread that paused for lack of queue space.
    bool readResume = false;
    bool writeData = false;

    std::thread reader, writer;
};

CUsbPort::CUsbPort(HWND window, const std::string& devicePath) : m(std::make_unique<SState>())
{
    m->window = window;
    std::string failure;
    auto transport = OpenLibusbTransport(devicePath, &failure);
    // Start with a null transport leaves the port unopened: there are no threads and IsOpened is
    // FALSE.
    if (!transport)
        OutputDebugString(failure + "\n");
    Start(std::move(transport));
}

CUsbPort::CUsbPort(HWND window, std::unique_ptr<IUsbTransport> transport) : m(std::make_unique<SState>())
{
    m->window = window;
    Start(std::move(transport));
}

void CUsbPort::Start(std::unique_ptr<IUsbTransport> transport)
{
    // Without a transport, Write always returns kShortTransfer and Read only finds an empty queue.
    if (!transport)
        return;
    m->transport = std::move(transport);
    const int packet = std::clamp(m->transport->PacketSize(), 1, kReadQueueSize);
    // Example: packets of 64 give (256 + 63) / 64 * 64 = 256 and packets of 512 give 512, capped
    // at the read queue's size.
    m->readSize = std::min((kReadBlock + packet - 1) / packet * packet, kReadQueueSize);
    // This is set before the threads start, so a read failure's false cannot be overwritten by it.
    m->opened = true;
    m->reader = std::thread([this] { ReadThread(); });
    m->writer = std::thread([this] { WriteThread(); });
}

CUsbPort::~CUsbPort()
{
    m->opened = false;
    {
        std::lock_guard lock(m->lock);
        m->stop = true;
    }
    m->readWake.notify_all();
    m->writeWake.notify_all();
    // Stop ends a transfer the read thread is waiting in, which the stop flag alone does not
    // reach.
    if (m->transport)
        m->transport->Stop();
    if (m->writer.joinable())
        m->writer.join();
    if (m->reader.joinable())
        m->reader.join();
    // The transport is released only after both threads are joined, since both call into it.
    m->transport.reset();
}

BOOL CUsbPort::IsOpened() const
{
    return m->opened ? TRUE : FALSE;
}

int CUsbPort::ReadSize() const
{
    return m->readSize;
}

int CUsbPort::Status() const
{
    return m->status;
}

DWORD CUsbPort::LastError() const
{
    return m->lastError;
}

int CUsbPort::LastCount() const
{
    return m->lastCount;
}

int CUsbPort::Read(char* buffer, unsigned length)
{
    // A failed write does not stop reception: the bytes that arrive are still the receiver's.
    const int n = buffer ? m->readQueue.Pop(buffer, length) : 0;
    // This relies on the caller's buffer holding length + 1 bytes.
    if (buffer)
        buffer[n] = 0;
    m->lastCount = n;
    {
        std::lock_guard lock(m->lock);
        m->readResume = true;
    }
    m->readWake.notify_one();
    // Example: length 100 with 40 queued gives n 40, LastCount 40 and kShortTransfer.
    return static_cast<unsigned>(n) == length ? 0 : kShortTransfer;
}

int CUsbPort::Write(const char* data, int length)
{
    // status is set by the write thread's SetError.
    if (const int status = m->status; status < 0)
        return status;
    // A port that never opened has no one to send the bytes: a short transfer, not a status, since
    // no write failed. Half a command would reach the receiver as a different one.
    if (!m->transport || length < 0 || !m->writeQueue.PushAll(data, length)) {
        m->lastCount = 0;
        return kShortTransfer;
    }
    m->lastCount = length;
    {
        std::lock_guard lock(m->lock);
        m->writeData = true;
    }
    m->writeWake.notify_one();
    return 0;
}

int CUsbPort::PurgeRx()
{
    // The read thread may be paused for space, so it is woken to look again.
    m->readQueue.Clear();
    {
        std::lock_guard lock(m->lock);
        m->readResume = true;
    }
    m->readWake.notify_one();
    return 0;
}

int CUsbPort::PurgeTx()
{
    if (const int status = m->status; status < 0)
        return status;
    // Clear bumps the generation, so the Drop for a block already taken by the write thread is
    // ignored.
    m->writeQueue.Clear();
    return 0;
}

void CUsbPort::ReadThread()
{
    std::vector<BYTE> block(static_cast<size_t>(m->readSize));
    for (;;) {
        {
            // A resume that came before this look at the free space is answered by it.
            std::lock_guard lock(m->lock);
            if (m->stop)
                return;
            m->readResume = false;
        }
        // The thread pauses while a whole block would not fit. Example: readSize 256 with 200 free
        // posts WM_USB_OVERFLOW and waits for Read or PurgeRx; the overflow is posted again on
        // each look that still finds too little room.
        if (m->readQueue.Free() < m->readSize) {
            PostMessage(m->window, WM_USB_OVERFLOW, 0, 0);
            std::unique_lock lock(m->lock);
            m->readWake.wait(lock, [this] { return m->stop || m->readResume; });
            continue;
        }
        // The transport waits only briefly; 0 loops back to check stop and the free space again.
        const int n = m->transport->Read(block.data(), m->readSize);
        if (n > 0) {
            // Only this thread pushes, so the free space seen above is still there.
            const int stored =
                m->readQueue.Push(reinterpret_cast<const char*>(block.data()), std::min(n, m->readSize));
            // wParam is the number of bytes stored and lParam the free space left after them.
            PostMessage(m->window, WM_USB_DATA, static_cast<WPARAM>(stored), m->readQueue.Free());
        } else if (n < 0) {
            // stop is checked and the wait begun under one lock, so the destructor's notify cannot
            // slip in between.
            std::unique_lock lock(m->lock);
            if (m->stop)
                return;
            m->opened = false;
            PostMessage(m->window, WM_USB_DISCONNECTED, 0, 0);
            // No read is issued again; queued bytes can still be taken.
            m->readWake.wait(lock, [this] { return m->stop; });
            return;
        }
    }
}

void CUsbPort::WriteThread()
{
    for (;;) {
        {
            std::unique_lock lock(m->lock);
            // The predicate covers a signal sent before the wait began, and clearing writeData
            // below consumes it.
            m->writeWake.wait(lock, [this] { return m->stop || m->writeData; });
            if (m->stop)
                return;
            m->writeData = false;
        }
        DrainWriteQueue();
    }
}

void CUsbPort::DrainWriteQueue()
{
    char block[kWriteBlock];
    for (;;) {
        {
            // stop is checked between blocks, so the destructor does not wait for the whole queue
            // to drain.
            std::lock_guard lock(m->lock);
            if (m->stop)
                return;
        }
        std::uint64_t generation = 0;
        const int n = m->writeQueue.Peek(block, kWriteBlock, generation);
        if (n <= 0)
            return;
        // A result of 0 (nothing taken yet) loops back and peeks the same bytes again.
        const int written = m->transport->Write(reinterpret_cast<const BYTE*>(block), n);
        if (written > 0) {
            // A partial write leaves the rest of the block at the front of the queue.
            m->writeQueue.Drop(std::min(written, n), generation);
        } else if (written < 0) {
            SetError(-written);
            // The debug line is written once per port, while Status and LastError follow each
            // failure.
            if (!m->writeFailureReported) {
                m->writeFailureReported = true;
                OutputDebugString(Format("USB write failed. (err=%lx)\n", static_cast<unsigned long>(-written)));
            }
            return; // the bytes stay queued for the next Write's signal
        }
    }
}

int CUsbPort::SetError(int err)
{
    m->lastError = static_cast<DWORD>(err);
    int status = kOtherError;
    // Example: EACCES gives kAccessDenied (-198), and EBUSY falls to kOtherError.
    switch (err) {
    case ENOENT:
    case ENODEV:
        status = kFileNotFound;
        break;
    case EACCES:
    case EPERM:
        status = kAccessDenied;
        break;
    case EBADF:
        status = kInvalidHandle;
        break;
    default:
        break;
    }
    m->status = status;
    return status;
}
