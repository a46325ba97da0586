#pragma once
// The producer's side of the shared playback block: fills the ring and wakes the consumer.
#include "platform/Types.h"
#include "ports/PlaybackBlock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class CPlaybackProducer {
public:
    explicit CPlaybackProducer(std::string name = playback::kBlockName);
    ~CPlaybackProducer();
    CPlaybackProducer(const CPlaybackProducer&) = delete;
    CPlaybackProducer& operator=(const CPlaybackProducer&) = delete;

    // Same opening rules as the consumer: the first holder starts from an empty block. Refused while
    // another producer has the block open, in this process or another.
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return m_view != nullptr; }
    // Why the last Open was refused because of another producer; empty when it was not.
    const std::string& Refusal() const { return m_refusal; }

    // Puts what fits now into the ring (never onto the read index), then wakes an attached consumer;
    // returns how many bytes went in.
    std::size_t WriteSome(const void* data, std::size_t count);
    // Puts all of `data` into the ring, waiting for room; with `drop` what does not fit at once is
    // counted as dropped instead. Returns early, unwritten bytes neither written nor dropped, once
    // `stop` becomes true or the indices are bad (no room will ever come).
    std::size_t Write(const void* data, std::size_t count, bool drop,
                      const std::atomic<bool>* stop = nullptr);
    // An index in the block lies outside the ring (reported once as a debug line).
    bool IndicesBad() const;
    // Waits until a consumer is attached; false after `timeoutMs` or on `stop`.
    bool WaitForConsumer(unsigned timeoutMs, const std::atomic<bool>* stop = nullptr);

    // The attached consumer's process id, 0 for none.
    DWORD Consumer() const;
    // Bytes in the ring that the consumer has not taken yet; 0 when the indices are bad.
    std::size_t Waiting() const;

    std::uint64_t Written() const { return m_written; }
    std::uint64_t Dropped() const { return m_dropped; }
    std::uint64_t Notified() const { return m_notified; }

private:
    bool Indices(DWORD& write, DWORD& read) const;
    void Notify(DWORD pid);
    // Wakes a consumer that attached since the last wake-up while bytes wait for it.
    void NotifyNewConsumer();

    std::string m_name;
    int m_mapping = -1;
    BYTE* m_view = nullptr;
    int m_socket = -1;
    DWORD m_notifiedPid = 0;
    mutable bool m_badIndexReported = false;
    std::string m_refusal;
    std::uint64_t m_written = 0;
    std::uint64_t m_dropped = 0;
    std::uint64_t m_notified = 0;
};
