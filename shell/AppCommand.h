#pragma once
// Commands by id, routed along a chain of targets (active view, its document, child frame, main
// frame, application). A command that no target of the chain handles is disabled.
#include "platform/Types.h"

#include <initializer_list>
#include <string>

// The state a command's update handler sets on its menu item, toolbar button or pane.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}

    void Enable(BOOL on = TRUE) { m_enabled = on != FALSE; }
    void SetCheck(int check = 1) { m_checked = check != 0; }
    void SetText(const std::string& text)
    {
        m_text = text;
        m_textSet = true;
    }

    UINT m_nID;
    bool m_enabled = true;
    bool m_checked = false;
    bool m_textSet = false;
    std::string m_text;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // TRUE when this target has a handler for the command (and ran it).
    virtual BOOL OnCommand(UINT /*id*/) { return FALSE; }
    // TRUE when this target knows the command: it has an update handler (which ran on `ui`) or a
    // command handler (the command stays enabled).
    virtual BOOL OnUpdateCommand(CCmdUI& /*ui*/) { return FALSE; }
};

// The first target of the chain that handles the command runs it; FALSE when none does. Null
// targets are skipped.
BOOL RouteCommand(std::initializer_list<CCmdTarget*> chain, UINT id);
// The first target that knows the command decides its state; with none it is disabled.
void RouteCommandUI(std::initializer_list<CCmdTarget*> chain, CCmdUI& ui);

// The update handler of a command that is always disabled.
inline void DisableCommandUI(CCmdUI& ui) { ui.Enable(FALSE); }
