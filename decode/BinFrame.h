#pragma once
// The receiver's binary frame: "$BIN", id, payload length n, payload, 16-bit sum of the payload
// bytes, CR LF; every field little-endian. A frame is n + 12 bytes long.
#include "platform/Types.h"

#include <cstddef>
#include <vector>

constexpr int kBinHeaderLength = 8;
constexpr int kBinFrameOverhead = 12;

// True when the frame at `frame` is intact: its checksum and its closing CR LF. `available` is how
// many bytes the caller holds from `frame` on; a length that points beyond them fails the check.
BOOL CheckBinFrame(const BYTE* frame, std::size_t available);

// Sum of the payload bytes modulo 65536, as the receiver computes it.
WORD BinChecksum(const BYTE* payload, std::size_t n);

// A whole, valid frame around a payload (tests and tools build their input with it).
std::vector<BYTE> MakeBinFrame(WORD id, const BYTE* payload, WORD n);
