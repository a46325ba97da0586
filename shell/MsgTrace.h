#pragma once
// The message trace window's document: a "Trace On" switch. Its view (shell/MsgTraceView.h) is a
// read-only text that "Clear Trace " empties.
#include "shell/Documents.h"

class CMsgTraceDoc : public CDocument {
public:
    BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }

    void OnTraceOn() { m_traceOn = !m_traceOn; }
    void OnUpdateTraceOn(CCmdUI& ui) const { ui.SetCheck(m_traceOn ? 1 : 0); }
    BOOL IsTraceOn() const { return m_traceOn; }

    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(CCmdUI& ui) override;

private:
    BOOL m_traceOn = TRUE;
};
