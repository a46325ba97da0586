#pragma once
// A byte FIFO of fixed capacity with its own lock, shared by one producing and one consuming thread.
#include <cstdint>
#include <deque>
#include <mutex>

class CByteQueue {
public:
    explicit CByteQueue(int capacity) : m_capacity(capacity < 0 ? 0 : capacity) {}

    // Appends min(length, free space) bytes; returns that count.
    int Push(const char* data, int length);
    // Appends all `length` bytes, or none when they do not fit; returns whether it did.
    bool PushAll(const char* data, int length);
    // Removes and copies up to `length` bytes from the front; returns the count.
    int Pop(char* buffer, unsigned length);
    // Copies up to `length` bytes from the front without removing them, and tells which filling of
    // the queue they belong to, for Drop.
    int Peek(char* buffer, unsigned length, std::uint64_t& generation) const;
    // Removes `count` bytes from the front, unless Clear ran since the Peek of `generation`.
    void Drop(int count, std::uint64_t generation);
    void Clear();
    int Free() const;
    int Size() const;

private:
    const int m_capacity;
    mutable std::mutex m_lock;
    std::deque<char> m_bytes;
    std::uint64_t m_generation = 0;
};
