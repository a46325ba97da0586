#pragma once
// Which decoder of the manager's table claims the head of the FIFO, found from the head's bytes
// instead of by asking every decoder in turn.
#include "platform/Types.h"

#include <cstdint>
#include <vector>

class CDataObjectRoot;
class CRxByteQueue;

class CClaimTable {
public:
    // From the heads of the table's decoders, slot by slot.
    void Build(CDataObjectRoot* const* decoders, int count);

    // The first slot from `from` on whose head the FIFO starts with, or -1: the slot a pass of the
    // scan that has reached `from` lets claim it.
    int Claimant(const CRxByteQueue& fifo, int from) const;
    // 256 flags by byte value: whether some head begins with the byte. A position whose byte is not
    // one of them is claimed by no slot.
    const bool* StartBytes() const { return m_starts; }
    // No two slots claim a common head, so one match answers for every pass position.
    bool Unique() const { return m_unique; }

private:
    static constexpr int kMaxHead = 24;
    struct SHead {
        int slot;
        int length;
        std::uint64_t value; // the first 8 bytes, as PeekWord reads them
        std::uint64_t mask;  // the bytes of those that belong to the head
        BYTE bytes[kMaxHead];
    };

    std::vector<SHead> m_heads; // by first byte, then by slot
    int m_group[257] = {};      // the heads of first byte b: m_group[b] to m_group[b + 1]
    bool m_starts[256] = {};
    bool m_unique = true;
};
