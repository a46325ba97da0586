/*
 * Tracks one view's decoder subscriptions and, from the timer, keeps the receiver messages it asks
 * for switched on. When the view is destroyed it sends its kind's off-command if that is due, then
 * drops every subscription. OnDestroy does its work once, whether the view or the destructor calls
 * it first; after that, Listen and OnTimer do nothing.
 */
#include "views/ViewRequests.h"

#include "decode/DataObjectMgr.h"
#include "decode/DataObjectRoot.h"
#include "shell/AutoConfigure.h"

namespace {

// A template id with no view-kind row gets a default-constructed rule.
SOffRule RuleOf(int templateId)
{
    const SViewKind* k = FindViewKind(templateId);
    return k ? k->off : SOffRule{};
}

} // namespace

CViewRequests::CViewRequests(std::vector<int> requestSlots, SOffRule off) : m_slots(std::move(requestSlots)), m_off(off)
{
}

CViewRequests::CViewRequests(int templateId, std::vector<int> requestSlots)
    : CViewRequests(std::move(requestSlots), RuleOf(templateId))
{
}

CViewRequests::~CViewRequests() { OnDestroy(); }

void CViewRequests::Listen(HWND window, std::vector<CDataObjectRoot*> decoders)
{
    // Subscribing after OnDestroy would leave cookies that nothing removes, so it is refused.
    if (m_destroyed)
        return;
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
    if (m_destroyed)
        return;
    // The countdown runs 0, reload to 3, then 2, 1, 0. The call that finds 0 does the work, so
    // work happens on calls 1, 5, 9 and so on.
    if (m_countdown != 0) {
        --m_countdown;
        return;
    }
    // The reload comes before the Auto Configure check, so the cadence is kept while it is off.
    m_countdown = 3;
    if (!theAutoConfigure)
        return;
    // A message found inactive here is one this view is about to switch on, so the view owes its
    // off-command. Once set, the flag stays until OnDestroy.
    if (m_off.rule == EOffRule::kIfSwitchedOn && m_off.slot >= 0 && !theDataObjectMgr.IsMessageActive(m_off.slot, TRUE))
        m_switchedOn = TRUE;
    for (int slot : m_slots)
        theDataObjectMgr.EnsureMessage(slot, TRUE, FALSE);
}

void CViewRequests::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // A negative slot means the rule names no message, so nothing is sent.
    if (theAutoConfigure && m_off.slot >= 0) {
        // kAlways sends unconditionally; kIfSwitchedOn sends only if OnTimer marked the message as
        // switched on by this view.
        const bool due = m_off.rule == EOffRule::kAlways || (m_off.rule == EOffRule::kIfSwitchedOn && m_switchedOn);
        if (due)
            theDataObjectMgr.SendOff(m_off.slot, FALSE);
    }
    m_switchedOn = FALSE;
    for (const auto& c : m_cookies)
        c.first->RemoveListener(c.second);
    m_cookies.clear();
}
