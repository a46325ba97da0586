#pragma once
// The message trace window's view: a read-only, bordered, vertically scrolling text.
#include "shell/Documents.h"

#include <QPlainTextEdit>

class CMsgTraceView : public QPlainTextEdit, public CViewBase {
public:
    explicit CMsgTraceView(QWidget* parent = nullptr);

    void OnClearTrace() { clear(); }

    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(CCmdUI& ui) override;
};

// Registers the view for the trace template (resource 130).
void RegisterMsgTraceView();
