/*
 * Passes only Trace On and its check mark to the document; other ids return FALSE so the chain
 * goes on.
 */
#include "shell/MsgTrace.h"

#include "resources/Resources.h"

BOOL CMsgTraceDoc::OnCommand(UINT id)
{
    if (id != res::ID_TRACE_ON)
        return FALSE;
    OnTraceOn();
    return TRUE;
}

BOOL CMsgTraceDoc::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.m_nID != res::ID_TRACE_ON)
        return FALSE;
    OnUpdateTraceOn(ui);
    return TRUE;
}
