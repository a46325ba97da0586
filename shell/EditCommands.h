#pragma once
// The Edit commands (Copy, Cut, Paste) as a view takes them. The main window hands these commands
// from the toolbar and the accelerators, and their command-UI updates, to the active view when the
// view has this interface. A command the view does not handle goes on along the chain, and so ends
// disabled when nothing else takes it.
#include "resources/Resources.h"
#include "shell/AppCommand.h"

class IEditCommands {
public:
    virtual ~IEditCommands() = default;
    // Which of ID_EDIT_COPY, ID_EDIT_CUT and ID_EDIT_PASTE the view handles.
    virtual bool HandlesEditCommand(UINT id) const = 0;
    virtual void OnEditCopy() {}
    virtual void OnEditCut() {}
    virtual void OnEditPaste() {}
    // Update handlers of the handled commands; one left alone keeps its command enabled.
    virtual void OnUpdateEditCopy(CCmdUI&) {}
    virtual void OnUpdateEditCut(CCmdUI&) {}
    virtual void OnUpdateEditPaste(CCmdUI&) {}
};

// Puts a view's Edit handlers into a command chain, ahead of the view's other commands.
class CEditCommandRouter : public CCmdTarget {
public:
    explicit CEditCommandRouter(IEditCommands* view) : m_view(view) {}

    BOOL OnCommand(UINT id) override
    {
        if (!m_view || !IsEditCommand(id) || !m_view->HandlesEditCommand(id))
            return FALSE;
        if (id == res::ID_EDIT_COPY)
            m_view->OnEditCopy();
        else if (id == res::ID_EDIT_CUT)
            m_view->OnEditCut();
        else
            m_view->OnEditPaste();
        return TRUE;
    }
    BOOL OnUpdateCommand(CCmdUI& ui) override
    {
        if (!m_view || !IsEditCommand(ui.m_nID) || !m_view->HandlesEditCommand(ui.m_nID))
            return FALSE;
        if (ui.m_nID == res::ID_EDIT_COPY)
            m_view->OnUpdateEditCopy(ui);
        else if (ui.m_nID == res::ID_EDIT_CUT)
            m_view->OnUpdateEditCut(ui);
        else
            m_view->OnUpdateEditPaste(ui);
        return TRUE;
    }

    static bool IsEditCommand(UINT id)
    {
        return id == res::ID_EDIT_COPY || id == res::ID_EDIT_CUT || id == res::ID_EDIT_PASTE;
    }

private:
    IEditCommands* m_view;
};
