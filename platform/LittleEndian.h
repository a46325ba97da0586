/*
 * Reads and writes fixed-width little-endian fields at any byte offset of a buffer, whatever the
 * host's byte order. Every accessor goes through detail::Read or detail::Write, which copy bytes
 * with memcpy so the offset need not be aligned, and FromLittle puts them in order. The caller
 * must keep off plus the field's size inside the buffer; nothing here checks it.
 */
#pragma once
// Little-endian fields at a byte offset, read and written through memcpy: never a cast into a buffer.
#include "platform/Types.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace le {

namespace detail {
template <typename T>
inline T FromLittle(T v)
{
    // On a little-endian host this block is compiled out and the value passes through unchanged;
    // on a big-endian one the bytes are reversed, so bytes 34 12 read as U16 0x1234 on both.
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
            unsigned char t = b[i];
            b[i] = b[sizeof(T) - 1 - i];
            b[sizeof(T) - 1 - i] = t;
        }
        std::memcpy(&v, b, sizeof(T));
    }
    return v;
}

template <typename T>
inline T Read(const void* base, std::size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(base) + offset, sizeof(T));
    return FromLittle(v);
}

template <typename T>
inline void Write(void* base, std::size_t offset, T v)
{
    v = FromLittle(v); // the swap is its own inverse
    std::memcpy(static_cast<unsigned char*>(base) + offset, &v, sizeof(T));
}
} // namespace detail

inline std::uint8_t U8(const void* p, std::size_t off) { return detail::Read<std::uint8_t>(p, off); }
inline std::int8_t S8(const void* p, std::size_t off) { return detail::Read<std::int8_t>(p, off); }
inline std::uint16_t U16(const void* p, std::size_t off) { return detail::Read<std::uint16_t>(p, off); }
inline std::int16_t S16(const void* p, std::size_t off) { return detail::Read<std::int16_t>(p, off); }
inline std::uint32_t U32(const void* p, std::size_t off) { return detail::Read<std::uint32_t>(p, off); }
inline std::int32_t S32(const void* p, std::size_t off) { return detail::Read<std::int32_t>(p, off); }
inline std::uint64_t U64(const void* p, std::size_t off) { return detail::Read<std::uint64_t>(p, off); }
inline float F32(const void* p, std::size_t off)
{
    // Floats travel as their integer bit pattern, so they get the same byte reordering as U32 and
    // U64.
    return std::bit_cast<float>(detail::Read<std::uint32_t>(p, off));
}
inline double F64(const void* p, std::size_t off)
{
    return std::bit_cast<double>(detail::Read<std::uint64_t>(p, off));
}

inline void PutU8(void* p, std::size_t off, std::uint8_t v) { detail::Write(p, off, v); }
inline void PutU16(void* p, std::size_t off, std::uint16_t v) { detail::Write(p, off, v); }
inline void PutU32(void* p, std::size_t off, std::uint32_t v) { detail::Write(p, off, v); }
inline void PutU64(void* p, std::size_t off, std::uint64_t v) { detail::Write(p, off, v); }
inline void PutS8(void* p, std::size_t off, std::int8_t v) { detail::Write(p, off, v); }
inline void PutS16(void* p, std::size_t off, std::int16_t v) { detail::Write(p, off, v); }
inline void PutS32(void* p, std::size_t off, std::int32_t v) { detail::Write(p, off, v); }
// The bit_cast to an integer makes PutF32 write exactly the four bytes F32 reads back.
inline void PutF32(void* p, std::size_t off, float v) { detail::Write(p, off, std::bit_cast<std::uint32_t>(v)); }
inline void PutF64(void* p, std::size_t off, double v) { detail::Write(p, off, std::bit_cast<std::uint64_t>(v)); }

} // namespace le
