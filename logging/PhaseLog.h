#pragma once
// The phase log's writer: the frames a decoder stored since the last call, taken from its history.
#include <cstdint>

class CByteSink;
class CDataObjectRoot;

// Writes, oldest first, every intact frame the decoder stored after `seen` (its stored count at the
// previous call) that its 64-entry history still holds, and sets `seen` to the stored count. Returns
// how many of those frames the history no longer held (overwritten before this call).
std::uint64_t WriteNewHistory(const CDataObjectRoot& decoder, CByteSink& sink, std::uint64_t& seen);
