#pragma once
// The Data Flow dialog's logic (dialog 132 "Data Flow Control"): the on/off state of nine receiver
// messages (and of message 100, which has no control), refreshed once a second until the user
// touches a switch, and the Auto Configure switch. OK orders every state it shows.
#include "decode/MsgSlots.h"
#include "platform/Types.h"

class CDiagDataFlow {
public:
    static constexpr int kStateCount = 10;
    // The decoder-manager entries of the states, in member order.
    static constexpr int kEntries[kStateCount] = {kSlotDiag1, kSlotMsg1,  kSlotMsg2,  kSlotMsg99, kSlotMsg100,
                                                  kSlotMsg97, kSlotMsg98, kSlotMsg96, kSlotMsg95, kSlotMsg80};

    static constexpr UINT kTimerId = 2;
    static constexpr UINT kTimerMs = 1000;
    static constexpr int kIdAutoConfigure = 1021;

    // A radio group: Off and On buttons, label, and the state it shows.
    struct SRadioGroup {
        int offId;
        int onId;
        const char* label;
        int entry;
    };
    static constexpr int kGroupCount = 9;
    static const SRadioGroup kGroups[kGroupCount];

    // Auto configure from theAutoConfigure, the states from the decoder manager.
    CDiagDataFlow();

    // Each state := whether the decoder manager counts the message on (the user's recent orders win).
    void ReadStates();
    // Every second: true when the states were read again and the radios are to show them (not once
    // the user clicked one). The check box is never refreshed.
    bool OnTimer();
    // A radio was clicked: the display stops following the receiver.
    void OnRadioClicked() { m_userClicked = TRUE; }
    // The user's order for every state (sent only where it differs from the current state, and
    // counted as the user's for the next 6000 ms), then Auto Configure from the check box.
    void OnOK();

    // 0 = Off, 1 = On; -1 for an entry without a state.
    int GetState(int entry) const;
    void SetState(int entry, int state);

    int m_states[kStateCount] = {};
    BOOL m_autoConfigure;
    BOOL m_userClicked = FALSE;
    BOOL m_refreshing = FALSE;
};
