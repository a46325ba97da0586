#pragma once
// Builds valid 250-bit SBAS messages (preamble, type, fields, CRC-24Q) and packs them into the
// receiver's message-80 frame: eight 32-bit words, message bit 0 the top bit of word 0.
// The CRC here is computed bit by bit, apart from the decoder's table.
#include "decode/BinFrame.h"
#include "platform/LittleEndian.h"
#include "platform/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sbas_test {

inline std::uint32_t Crc24qStep(std::uint32_t crc, int bit)
{
    crc ^= std::uint32_t(bit & 1) << 23;
    crc <<= 1;
    if (crc & 0x1000000)
        crc ^= 0x864CFB;
    return crc & 0xFFFFFF;
}

inline std::uint32_t Crc24q(const BYTE* data, std::size_t n)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (int b = 7; b >= 0; --b)
            crc = Crc24qStep(crc, (data[i] >> b) & 1);
    return crc;
}

constexpr BYTE kPreambles[3] = {0x53, 0x9A, 0xC6};

class CSbasMessage {
public:
    explicit CSbasMessage(int type, BYTE preamble = 0x53)
    {
        Set(0, 8, preamble);
        Set(8, 6, std::uint32_t(type));
    }

    CSbasMessage& Set(int offset, int width, std::uint32_t value)
    {
        for (int k = 0; k < width; ++k)
            m_bits[std::size_t(offset + k)] = BYTE((value >> (width - 1 - k)) & 1);
        return *this;
    }
    std::uint32_t Get(int offset, int width) const
    {
        std::uint32_t v = 0;
        for (int k = 0; k < width; ++k)
            v = (v << 1) | m_bits[std::size_t(offset + k)];
        return v;
    }
    CSbasMessage& Preamble(BYTE p) { return Set(0, 8, p); }

    // Bits 226 .. 249 take the CRC of bits 0 .. 225.
    CSbasMessage& Seal()
    {
        std::uint32_t crc = 0;
        for (int b = 0; b < 226; ++b)
            crc = Crc24qStep(crc, m_bits[std::size_t(b)]);
        return Set(226, 24, crc);
    }

    std::array<DWORD, 8> Words() const
    {
        std::array<DWORD, 8> w{};
        for (int b = 0; b < 256; ++b)
            if (m_bits[std::size_t(b)])
                w[std::size_t(b / 32)] |= DWORD(1) << (31 - b % 32);
        return w;
    }

    // A whole message-80 frame; sealed first unless the caller keeps its own CRC bits.
    std::vector<BYTE> Frame(WORD prn, std::int32_t second, bool seal = true) const
    {
        CSbasMessage m = *this;
        if (seal)
            m.Seal();
        BYTE payload[40] = {};
        le::PutU16(payload, 0, prn);
        le::PutS32(payload, 4, second);
        const auto w = m.Words();
        for (std::size_t k = 0; k < 8; ++k)
            le::PutU32(payload, 8 + 4 * k, w[k]);
        return MakeBinFrame(80, payload, 40);
    }

private:
    std::array<BYTE, 256> m_bits{};
};

// Type 1: the PRN mask (numbers 1 .. 210) and its IODP.
inline CSbasMessage PrnMask(const std::vector<int>& prns, int iodp)
{
    CSbasMessage m(1);
    for (int prn : prns)
        m.Set(14 + prn - 1, 1, 1);
    m.Set(224, 2, std::uint32_t(iodp));
    return m;
}

// Type 18: the IGP mask of one band (0-based positions).
inline CSbasMessage IgpMask(int band, int iodi, const std::vector<int>& positions, int bandCount = 1)
{
    CSbasMessage m(18);
    m.Set(14, 4, std::uint32_t(bandCount));
    m.Set(18, 4, std::uint32_t(band));
    m.Set(22, 2, std::uint32_t(iodi));
    for (int p : positions)
        m.Set(24 + p, 1, 1);
    return m;
}

// A 13-bit grid value: delay in 0.125 m units, then GIVEI.
inline std::uint32_t GridValue(int delay, int givei = 0)
{
    return (std::uint32_t(delay) << 4) | std::uint32_t(givei);
}

// Type 26: up to 15 grid values of one block of a band's mask.
inline CSbasMessage IonoDelays(int band, int block, int iodi, const std::vector<std::uint32_t>& values)
{
    CSbasMessage m(26);
    m.Set(14, 4, std::uint32_t(band));
    m.Set(18, 4, std::uint32_t(block));
    for (std::size_t k = 0; k < values.size() && k < 15; ++k)
        m.Set(22 + 13 * int(k), 13, values[k]);
    m.Set(217, 2, std::uint32_t(iodi));
    return m;
}

} // namespace sbas_test
