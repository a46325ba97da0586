#pragma once
// The receive FIFO: a fixed 4096-byte ring that holds received bytes until a decoder claims them.
#include "platform/Types.h"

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
    BOOL StartsWith(const BYTE* bytes, int n) const;
    // Moves bytes up to and including the first terminator, at most maxN of them; `found` tells
    // whether the terminator was among them. Without a terminator everything but the last
    // termLen - 1 bytes moves, as they may begin a terminator still on its way.
    int PopUntil(BYTE* dest, int maxN, const BYTE* terminator, int termLen, BOOL& found);
    // Puts bytes back in front of the oldest one, as if they had never been taken. When they do not
    // all fit, the ones nearest the head are kept so the stream stays contiguous; returns how many.
    int Unread(const BYTE* bytes, int n);
    // Empties the FIFO; the indices stay where they are.
    void Clear() { m_count = 0; }

    int Count() const { return m_count; }
    int ReadIndex() const { return m_read; }

    // Places an empty FIFO's indices at `index` (tests reach the wrap this way).
    void SetIndicesForTest(int index);

private:
    BYTE At(int offset) const { return m_buffer[(m_read + offset) % kSize]; }
    bool MatchAt(int offset, const BYTE* bytes, int n) const;

    BYTE m_buffer[kSize];
    int m_count = 0;
    int m_write = 0;
    int m_read = 0;
};
