/*
 * Passes a command, or its menu update, along the chain in order, skipping null targets; the first
 * target that takes it ends the walk.
 */
#include "shell/AppCommand.h"

BOOL RouteCommand(std::initializer_list<CCmdTarget*> chain, UINT id)
{
    for (CCmdTarget* target : chain)
        if (target && target->OnCommand(id))
            return TRUE;
    return FALSE;
}

void RouteCommandUI(std::initializer_list<CCmdTarget*> chain, CCmdUI& ui)
{
    for (CCmdTarget* target : chain)
        if (target && target->OnUpdateCommand(ui))
            return;
    ui.Enable(FALSE);
}
