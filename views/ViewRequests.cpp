#include "views/ViewRequests.h"

#include "decode/DataObjectMgr.h"
#include "decode/DataObjectRoot.h"
#include "shell/CommandLine.h"

CViewRequests::CViewRequests(std::vector<int> requestSlots, int offSlot)
    : m_slots(std::move(requestSlots)), m_offSlot(offSlot)
{
}

CViewRequests::~CViewRequests() { OnDestroy(); }

void CViewRequests::Listen(HWND window, std::vector<CDataObjectRoot*> decoders)
{
    for (CDataObjectRoot* d : decoders)
        if (d)
            m_cookies.emplace_back(d, d->AddListener(window));
}

bool CViewRequests::IsOwnDecoder(LPARAM lParam) const
{
    for (const auto& c : m_cookies)
        if (reinterpret_cast<LPARAM>(c.first) == lParam)
            return true;
    return false;
}

void CViewRequests::OnTimer()
{
    if (m_countdown != 0) {
        --m_countdown;
        return;
    }
    m_countdown = 3;
    if (!theAutoConfigure)
        return;
    if (m_offSlot >= 0 && !theDataObjectMgr.IsMessageActive(m_offSlot, TRUE))
        m_switchedOn = TRUE;
    for (int slot : m_slots)
        theDataObjectMgr.EnsureMessage(slot, TRUE, FALSE);
}

void CViewRequests::OnDestroy()
{
    if (theAutoConfigure && m_switchedOn && m_offSlot >= 0) {
        theDataObjectMgr.SendOff(m_offSlot, FALSE);
        m_switchedOn = FALSE;
    }
    for (const auto& c : m_cookies)
        c.first->RemoveListener(c.second);
    m_cookies.clear();
}
