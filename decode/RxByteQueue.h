#pragma once
// The receive FIFO: a fixed 4096-byte ring that holds received bytes until a decoder claims them.
#include "platform/Types.h"

#include <cstdint>
#include <cstring>

class CRxByteQueue {
public:
    static constexpr int kSize = 4096;

    CRxByteQueue() { Init(); }

    void Init();
    // Keeps what fits and returns how many bytes it took.
    int Push(const BYTE* bytes, int n);
    // Moves up to n of the oldest bytes to dest; returns how many.
    int Pop(BYTE* dest, int n);
    BOOL Skip1();
    // Drops up to n of the oldest bytes; returns how many.
    int Drop(int n);
    // The length of the bytes from the oldest on up to and including the first terminator that
    // starts at offset `from` or later, when it ends within maxN bytes and within the ring's run from
    // the oldest byte; else 0.
    int RunUntil(int from, int maxN, const BYTE* terminator, int termLen) const;
    // When the n oldest bytes lie in one run of the ring, drops them and returns where they are, else
    // null and nothing changes. They stay there until the next Push or Unread.
    const BYTE* TakeContiguous(int n);
    // The next 8 bytes from the oldest on, first byte lowest in memory order; those past the count
    // are stale, so a caller compares only as many as Count() holds.
    std::uint64_t PeekWord() const
    {
        if (m_read > kSize - 8)
            return PeekWordAcrossEnd();
        std::uint64_t word;
        std::memcpy(&word, m_buffer + m_read, sizeof word);
        return word;
    }
    // How many of the oldest bytes, at most limit, lie outside the set (256 flags by byte value).
    int SpanNotIn(const bool* set, int limit) const;
    BOOL StartsWith(const BYTE* bytes, int n) const;
    // Moves bytes up to and including the first terminator, at most maxN of them; `found` tells
    // whether the terminator was among them. Without a terminator everything but the last
    // termLen - 1 bytes moves, as they may begin a terminator still on its way.
    int PopUntil(BYTE* dest, int maxN, const BYTE* terminator, int termLen, BOOL& found);
    // Puts bytes back in front of the oldest one, as if they had never been taken. When they do not
    // all fit, the ones nearest the head are kept so the stream stays contiguous; returns how many.
    // They may be bytes just taken by TakeContiguous, which are then already in place.
    int Unread(const BYTE* bytes, int n);
    // Empties the FIFO. The read index moves up to the write index: left behind, it would hand the
    // dropped bytes out again ahead of the next ones pushed.
    void Clear()
    {
        m_count = 0;
        m_read = m_write;
    }

    int Count() const { return m_count; }
    int ReadIndex() const { return m_read; }

    // Places an empty FIFO's indices at `index` (tests reach the wrap this way).
    void SetIndicesForTest(int index);
    // TakeContiguous always declines, so every message is copied out (the tests' reference scan).
    void DeclineTakesForTest() { m_declineTakes = true; }

private:
    std::uint64_t PeekWordAcrossEnd() const;
    BYTE At(int offset) const { return m_buffer[(m_read + offset) % kSize]; }
    bool MatchAt(int offset, const BYTE* bytes, int n) const;

    BYTE m_buffer[kSize];
    int m_count = 0;
    int m_write = 0;
    int m_read = 0;
    bool m_declineTakes = false;
};
