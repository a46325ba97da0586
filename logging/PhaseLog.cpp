#include "logging/PhaseLog.h"

#include "decode/BinFrame.h"
#include "decode/DataObjectRoot.h"
#include "platform/ByteSink.h"

std::uint64_t WriteNewHistory(const CDataObjectRoot& decoder, CByteSink& sink, std::uint64_t& seen)
{
    const std::uint64_t stored = decoder.StoredCount();
    // Rebuilt decoders count from zero again.
    if (stored < seen || !decoder.HasHistory()) {
        seen = stored;
        return 0;
    }
    const std::uint64_t fresh = stored - seen;
    seen = stored;
    const std::uint64_t depth = CDataObjectRoot::kHistoryDepth;
    const std::uint64_t held = fresh < depth ? fresh : depth;
    const int next = decoder.HistoryNext();
    for (std::uint64_t k = held; k > 0; --k) {
        const BYTE* entry = decoder.HistoryEntry(next - int(k));
        if (entry != nullptr && CheckBinFrame(entry, std::size_t(decoder.BufferSize())))
            sink.WriteBytes(entry, std::size_t(decoder.MaxLen()));
    }
    return fresh - held;
}
