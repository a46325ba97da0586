#pragma once
// What every data view does besides drawing: listening to its decoders and keeping the receiver
// messages it needs switched on. The first WM_TIMER call and every fourth after it ask the decoder
// manager for the view's slots (while Auto Configure is on). What the view switches off when it is
// destroyed is its kind's rule in the view-kind table.
#include "platform/Types.h"
#include "shell/Documents.h"

#include <utility>
#include <vector>

class CDataObjectRoot;

class CViewRequests {
public:
    // `requestSlots`: asked for on the timer, in this order.
    explicit CViewRequests(std::vector<int> requestSlots, SOffRule off = {});
    // The off rule of the view kind with template id `templateId` (none for an id without a row).
    CViewRequests(int templateId, std::vector<int> requestSlots);
    ~CViewRequests();
    CViewRequests(const CViewRequests&) = delete;
    CViewRequests& operator=(const CViewRequests&) = delete;

    // Subscribes `window` to each decoder; the cookies are kept.
    void Listen(HWND window, std::vector<CDataObjectRoot*> decoders);
    // Whether lParam names one of the decoders listened to (compared, never followed).
    bool IsOwnDecoder(LPARAM lParam) const;
    void OnTimer();
    // The off-command (when the rule asks for it), then the subscriptions go. Once only.
    void OnDestroy();

    int Countdown() const { return m_countdown; }
    BOOL SwitchedOn() const { return m_switchedOn; }
    const SOffRule& OffRule() const { return m_off; }

private:
    std::vector<int> m_slots;
    SOffRule m_off;
    std::vector<std::pair<CDataObjectRoot*, int>> m_cookies;
    int m_countdown = 0;
    BOOL m_switchedOn = FALSE;
    bool m_destroyed = false;
};
