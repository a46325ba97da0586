/*
 * Keeps the Data Flow dialog's states. It reads each message's on/off state from theDataObjectMgr
 * and rereads them on every timer tick until a radio is clicked. On OK it orders every state and
 * writes Auto Configure back to the global.
 */
#include "shell/DataFlow.h"

#include "decode/DataObjectMgr.h"
#include "shell/AutoConfigure.h"

// Each row pairs the Off and On button ids with a label and the entry whose state the pair shows;
// message 100 has no row.
const CDiagDataFlow::SRadioGroup CDiagDataFlow::kGroups[kGroupCount] = {
    {1001, 1002, "GPS Pos (bin msg 1)", kSlotMsg1},
    {1003, 1004, "Dops (bin msg 2)", kSlotMsg2},
    {1005, 1006, "GPS Diag (bin msg 99)", kSlotMsg99},
    {1007, 1008, "Sats/Almanac (bin msg 98)", kSlotMsg98},
    {1009, 1010, "Process Stats (bin msg 97)", kSlotMsg97},
    {1011, 1012, "Cd/Cr Phase (bin msg 96)", kSlotMsg96},
    {1013, 1014, "Ephemeris (bin msg 95)", kSlotMsg95},
    {1015, 1016, "WAAS Binary (bin msg 80)", kSlotMsg80},
    {1017, 1018, "L-Band Diag1 (asc msg D1)", kSlotDiag1},
};

namespace {

// The order OK sends in.
constexpr int kApplyOrder[CDiagDataFlow::kStateCount] = {kSlotDiag1, kSlotMsg1,  kSlotMsg2,  kSlotMsg99, kSlotMsg100,
                                                          kSlotMsg98, kSlotMsg97, kSlotMsg96, kSlotMsg95, kSlotMsg80};

int IndexOf(int entry)
{
    for (int i = 0; i < CDiagDataFlow::kStateCount; ++i)
        if (CDiagDataFlow::kEntries[i] == entry)
            return i;
    return -1;
}

} // namespace

CDiagDataFlow::CDiagDataFlow() : m_autoConfigure(theAutoConfigure) { ReadStates(); }

void CDiagDataFlow::ReadStates()
{
    for (int i = 0; i < kStateCount; ++i)
        m_states[i] = theDataObjectMgr.IsMessageActive(kEntries[i], FALSE) ? 1 : 0;
}

bool CDiagDataFlow::OnTimer()
{
    if (m_userClicked)
        return false;
    ReadStates();
    return true;
}

void CDiagDataFlow::OnOK()
{
    m_userClicked = TRUE;
    // OK sends in kApplyOrder, not kEntries order: message 98 goes before 97.
    for (int entry : kApplyOrder)
        theDataObjectMgr.EnsureMessage(entry, GetState(entry) == 1 ? TRUE : FALSE, TRUE);
    theAutoConfigure = m_autoConfigure;
}

int CDiagDataFlow::GetState(int entry) const
{
    const int i = IndexOf(entry);
    // An entry not in kEntries gives -1 here, and SetState ignores it.
    return i < 0 ? -1 : m_states[i];
}

void CDiagDataFlow::SetState(int entry, int state)
{
    const int i = IndexOf(entry);
    if (i >= 0)
        m_states[i] = state != 0 ? 1 : 0;
}
