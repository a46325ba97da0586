/*
 * Passes on each line the decoder stored after the last read, copied through one reused text
 * buffer. Start takes the decoder's stored count as already seen, and ReadNew visits the decoder's
 * history from that count while adding up the lines the decoder reports lost.
 */
#include "views/HistoryLines.h"

#include "decode/DataObjectRoot.h"
#include "platform/DebugOutput.h"
#include "platform/Format.h"

#include <algorithm>

CHistoryLines::CHistoryLines(const CDataObjectRoot& decoder, int bufferSize, std::string name)
    : m_decoder(&decoder), m_buffer(std::size_t(std::max(bufferSize, 1))), m_name(std::move(name))
{
    Start();
}

void CHistoryLines::Start() { m_seen = m_decoder->StoredCount(); }

void CHistoryLines::ReadNew(const std::function<void(std::string_view)>& take)
{
    const std::uint64_t lost = m_decoder->VisitNewHistory(m_seen, [&](const BYTE* entry) {
        const int n = m_decoder->EntryText(entry, m_buffer.data(), int(m_buffer.size()));
        take(std::string_view(m_buffer.data(), std::size_t(n)));
    });
    if (lost == 0)
        return;
    m_lost += lost;
    OutputDebugString(Format("<%s> %llu lines lost\n", m_name.c_str(), static_cast<unsigned long long>(lost)));
}
