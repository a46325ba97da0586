/*
 * Copies a decoder's newly stored history frames to a sink, skipping null entries and any that
 * fail CheckBinFrame.
 */
#include "logging/PhaseLog.h"

#include "decode/BinFrame.h"
#include "decode/DataObjectRoot.h"
#include "platform/ByteSink.h"

std::uint64_t WriteNewHistory(const CDataObjectRoot& decoder, CByteSink& sink, std::uint64_t& seen)
{
    return decoder.VisitNewHistory(seen, [&](const BYTE* entry) {
        if (entry != nullptr && CheckBinFrame(entry, std::size_t(decoder.BufferSize())))
            sink.WriteBytes(entry, std::size_t(decoder.MaxLen()));
    });
}
