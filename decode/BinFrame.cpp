/*
 * Checks and builds the receiver's "$BIN" frames. CheckBinFrame reads the payload length at offset
 * 6, bounds it by the bytes held, then compares the stored sum and the CR LF. MakeBinFrame writes
 * the same layout, so a frame it builds passes the check when given its whole size.
 */
#include "decode/BinFrame.h"

#include "platform/LittleEndian.h"

WORD BinChecksum(const BYTE* payload, std::size_t n)
{
    WORD sum = 0;
    // The WORD cast wraps the running sum: 65535 plus a byte of 2 gives 1.
    for (std::size_t i = 0; i < n; ++i)
        sum = WORD(sum + payload[i]);
    return sum;
}

BOOL CheckBinFrame(const BYTE* frame, std::size_t available)
{
    if (frame == nullptr || available < std::size_t(kBinFrameOverhead))
        return FALSE;
    const std::size_t n = le::U16(frame, 6);
    // The length is tested against available before the checksum and trailer at 8 + n through 11 +
    // n are read.
    if (n + kBinFrameOverhead > available)
        return FALSE;
    if (le::U16(frame, 8 + n) != BinChecksum(frame + 8, n))
        return FALSE;
    return frame[10 + n] == 0x0D && frame[11 + n] == 0x0A;
}

std::vector<BYTE> MakeBinFrame(WORD id, const BYTE* payload, WORD n)
{
    std::vector<BYTE> f(std::size_t(n) + kBinFrameOverhead);
    f[0] = '$';
    f[1] = 'B';
    f[2] = 'I';
    f[3] = 'N';
    le::PutU16(f.data(), 4, id);
    le::PutU16(f.data(), 6, n);
    for (WORD i = 0; i < n; ++i)
        f[8 + i] = payload ? payload[i] : 0;
    le::PutU16(f.data(), 8 + std::size_t(n), BinChecksum(f.data() + 8, n));
    f[10 + std::size_t(n)] = 0x0D;
    f[11 + std::size_t(n)] = 0x0A;
    return f;
}
