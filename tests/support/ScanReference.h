#pragma once
// The claiming scan in its plainest form, kept as the reference the manager's scan must agree with:
// every head of the FIFO is offered to every slot in table order, and a head nobody takes is dropped
// one byte at a time. With it, a run from the program's start that records everything the decoders
// leave behind, so two runs can be compared byte for byte (tests and the fuzz target).
#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/DataObjectRoot.h"
#include "decode/DecoderGlobals.h"
#include "decode/GpsTime.h"
#include "decode/RxByteQueue.h"
#include "decode/TextDecoders.h"
#include "platform/TestPump.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace scanreference {

class CReferenceScan {
public:
    // Every message is copied out of the FIFO, as the plain decoders do, whatever the manager spares.
    CReferenceScan() { m_fifo.DeclineTakesForTest(); }

    // The manager's slicing, so that a huge chunk meets the same FIFO states.
    void ProcessBytes(const BYTE* bytes, int n)
    {
        while (n > 0) {
            const int taken = m_fifo.Push(bytes, std::min(n, CDataObjectMgr::kMaxSlice));
            Scan();
            if (taken <= 0)
                break;
            bytes += taken;
            n -= taken;
        }
    }

    std::uint64_t Skipped() const { return m_skipped; }
    const CRxByteQueue& Fifo() const { return m_fifo; }
    const CDataObjectRoot* Active() const { return m_active; }

private:
    void Scan()
    {
        const CDataObjectMgr& mgr = theDataObjectMgr;
        if (m_active && !m_active->Continue(m_fifo))
            m_active = nullptr;
        if (m_active)
            return;
        while (m_fifo.Count() >= 2) {
            bool matched;
            do {
                matched = false;
                for (int k = 0; k < mgr.GetCount(); ++k) {
                    CDataObjectRoot* active = nullptr;
                    if (!mgr.GetDecoder(k)->TryStart(m_fifo, active))
                        continue;
                    matched = true;
                    if (theMsgAgeTick) {
                        ++theMsgAgeA;
                        ++theMsgAgeB;
                        theMsgAgeTick = 0;
                    }
                    if (active) {
                        m_active = active;
                        return;
                    }
                }
            } while (matched);
            if (m_fifo.Count() < mgr.GetLongestHeader())
                return;
            m_fifo.Skip1();
            ++m_skipped;
        }
    }

    CRxByteQueue m_fifo;
    std::uint64_t m_skipped = 0;
    CDataObjectRoot* m_active = nullptr;
};

// How a run feeds the stream: chunk sizes, the clock's step after each chunk, and how often the
// main frame's age tick is raised (every `ageTickEvery` chunks, 0 = never).
struct SFeedPlan {
    const int* chunks = nullptr; // cycled through
    std::size_t chunkCount = 0;
    DWORD clockStart = 0xF0000000u;
    DWORD clockStep = 0;
    int ageTickEvery = 0;
    void (*afterChunk)() = nullptr; // checks of the state between chunks
};

namespace detail {

inline void Put(std::string& out, const char* name, std::uint64_t v)
{
    out += name;
    out += ' ';
    out += std::to_string(v);
    out += '\n';
}

inline void PutBytes(std::string& out, const BYTE* bytes, std::size_t n)
{
    out.append(reinterpret_cast<const char*>(bytes), n);
    out += '\n';
}

} // namespace detail

// Everything a run leaves behind: what the scan kept and dropped, every slot's buffers, history,
// counts and time, the notifications in order, and the globals the decoders set.
inline std::string Outcome(std::uint64_t skipped, const CRxByteQueue& fifo, const CDataObjectRoot* active,
                           const platform::CRecordingWindow& window)
{
    using detail::Put;
    using detail::PutBytes;
    const CDataObjectMgr& mgr = theDataObjectMgr;
    std::string out;
    Put(out, "skipped", skipped);
    CRxByteQueue left = fifo;
    BYTE held[CRxByteQueue::kSize];
    const int n = left.Pop(held, CRxByteQueue::kSize);
    Put(out, "held", std::uint64_t(n));
    PutBytes(out, held, std::size_t(n));
    Put(out, "active", std::uint64_t(mgr.FindSlot(active) + 1));
    Put(out, "ageA", theMsgAgeA);
    Put(out, "ageB", theMsgAgeB);
    Put(out, "ageTick", theMsgAgeTick);
    Put(out, "utc", std::uint64_t(std::int64_t(theGpsUtcOffset)));
    Put(out, "ack", theDataObjectNMEA.GetLastAckTick());
    for (int slot = 0; slot < mgr.GetCount(); ++slot) {
        const CDataObjectRoot* d = mgr.GetDecoder(slot);
        Put(out, "slot", std::uint64_t(slot));
        Put(out, "stored", d->StoredCount());
        Put(out, "next", std::uint64_t(d->HistoryNext()));
        Put(out, "collected", std::uint64_t(d->Collected()));
        Put(out, "since", d->GetMsSinceLast());
        const std::size_t size = std::size_t(d->BufferSize());
        for (const BYTE* buffer : {d->Data(), d->Data2(), d->Data3()})
            if (buffer)
                PutBytes(out, buffer, size);
        // Entries never written are zero in both runs when the stored counts agree.
        const int written = int(std::min<std::uint64_t>(d->StoredCount(), CDataObjectRoot::kHistoryDepth));
        for (int i = 1; d->HasHistory() && i <= written; ++i)
            PutBytes(out, d->HistoryEntry(d->HistoryNext() - i), size);
    }
    for (int i = 0; i < CDataObjectDebug::kLines; ++i) {
        Put(out, "debug", std::uint64_t(unsigned(theDataObjectDebug.GetChangeCount(i))));
        out += theDataObjectDebug.GetLineText(i) + '\n';
    }
    for (int sv = 0; sv < 32; ++sv)
        if (const BYTE* entry = theDataObjectBinaryMsg98.GetSvEntry(sv))
            PutBytes(out, entry, 8);
    for (const MSG& m : window.received) {
        const int slot = mgr.FindSlot(reinterpret_cast<const CDataObjectRoot*>(m.lParam));
        Put(out, "post", (std::uint64_t(m.message) << 32) | std::uint64_t(std::uint32_t(slot)));
    }
    return out;
}

// Feeds the stream from the program's start through the reference scan or the manager and returns
// the outcome. The clock must be a fake one: the NMEA decoder reads it while it validates.
inline std::string RunFromStart(bool reference, const BYTE* stream, std::size_t length, const SFeedPlan& plan,
                                platform::CFakeClock& clock)
{
    ResetDecodersToStart();
    clock.Set(plan.clockStart);
    platform::CTestPump pump;
    platform::CRecordingWindow window;
    for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot)
        theDataObjectMgr.GetDecoder(slot)->AddListener(window.Handle());

    CReferenceScan scan;
    std::size_t fed = 0;
    for (std::size_t i = 0; fed < length; ++i) {
        const int chunk = plan.chunkCount ? plan.chunks[i % plan.chunkCount] : 1024;
        const std::size_t n = std::min<std::size_t>(std::size_t(std::max(chunk, 1)), length - fed);
        if (plan.ageTickEvery > 0 && i % std::size_t(plan.ageTickEvery) == 0)
            theMsgAgeTick = 1;
        if (reference)
            scan.ProcessBytes(stream + fed, int(n));
        else
            theDataObjectMgr.ProcessBytes(stream + fed, int(n));
        fed += n;
        clock.Advance(plan.clockStep);
        pump.DrainAll();
        if (plan.afterChunk && !reference)
            plan.afterChunk();
    }
    pump.DrainAll();
    return reference ? Outcome(scan.Skipped(), scan.Fifo(), scan.Active(), window)
                     : Outcome(theDataObjectMgr.GetSkippedBytes(), theDataObjectMgr.GetFifo(),
                               theDataObjectMgr.GetActiveDecoder(), window);
}

} // namespace scanreference
