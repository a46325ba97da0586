#pragma once
// What every data view does besides drawing: listening to its decoders and keeping the receiver
// messages it needs switched on. The first WM_TIMER call and every fourth after it ask the decoder
// manager for the view's slots (while Auto Configure is on). A view that switches its message off
// again on closing does so only when it found the message silent and asked for it.
#include "platform/Types.h"

#include <utility>
#include <vector>

class CDataObjectRoot;

class CViewRequests {
public:
    // `requestSlots`: asked for on the timer, in this order. `offSlot`: the slot switched off on closing
    // when this view switched it on (-1: none).
    explicit CViewRequests(std::vector<int> requestSlots, int offSlot = -1);
    ~CViewRequests();
    CViewRequests(const CViewRequests&) = delete;
    CViewRequests& operator=(const CViewRequests&) = delete;

    // Subscribes `window` to each decoder; the cookies are kept.
    void Listen(HWND window, std::vector<CDataObjectRoot*> decoders);
    // Whether lParam names one of the decoders listened to (compared, never followed).
    bool IsOwnDecoder(LPARAM lParam) const;
    void OnTimer();
    // The off-command (when due), then the subscriptions go. Once only.
    void OnDestroy();

    int Countdown() const { return m_countdown; }
    BOOL SwitchedOn() const { return m_switchedOn; }

private:
    std::vector<int> m_slots;
    int m_offSlot;
    std::vector<std::pair<CDataObjectRoot*, int>> m_cookies;
    int m_countdown = 0;
    BOOL m_switchedOn = FALSE;
};
