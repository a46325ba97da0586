#pragma once
// The serial port's receive ring and its notification rule, apart from any thread or device so that
// the rule can be checked step by step. The reader thread appends and ends bursts; the UI thread reads.
#include "platform/Types.h"

#include <atomic>
#include <memory>
#include <mutex>

class CSerialRing {
public:
    static constexpr int kSize = 65536;

    CSerialRing();

    // Empties the ring and forgets any notification. The threshold is clamped to 0 .. kSize; a ring
    // without a window to notify never asks for a notification.
    void Reset(int threshold, bool notifies);

    // Keeps what fits and drops the rest. True when the caller must send the notification now: none
    // is outstanding and at least the threshold waits (a full ring included).
    bool Append(const BYTE* bytes, int n);
    // The line went quiet. True when the caller must send the notification now: none is outstanding
    // and any byte waits.
    bool EndOfBurst();
    // The notification asked for could not be posted; the next arrival or burst end asks again.
    void NotifyFailed();

    // Ends the outstanding notification, then takes up to n of the oldest bytes.
    int Read(BYTE* dest, int n);

    int Count() const;
    int Threshold() const { return m_threshold; }
    bool NotifyPending() const { return m_notifyPending.load(); }

private:
    bool ClaimNotification();

    mutable std::mutex m_lock; // guards the bytes, head, tail and count; held for the copy only
    std::unique_ptr<BYTE[]> m_ring;
    int m_head = 0;
    int m_tail = 0;
    int m_count = 0;
    int m_threshold = 0;
    bool m_notifies = false;
    // Set when a notification is posted, cleared by Read; at most one is outstanding.
    std::atomic<bool> m_notifyPending{false};
};
