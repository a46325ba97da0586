/*
 * Sets up the trace view's look and answers two commands, Clear Trace and Copy, returning FALSE
 * for any other id so the chain goes on to the next target.
 */
#include "shell/MsgTraceView.h"

#include "resources/Resources.h"
#include "shell/DocumentsViews.h"

CMsgTraceView::CMsgTraceView(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::Box);
    setLineWrapMode(QPlainTextEdit::WidgetWidth); // no horizontal scroll bar
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setObjectName("traceView");
}

BOOL CMsgTraceView::OnCommand(UINT id)
{
    switch (id) {
    case res::ID_CLEAR_TRACE:
        OnClearTrace();
        return TRUE;
    case res::ID_EDIT_COPY:
        copy();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CMsgTraceView::OnUpdateCommand(CCmdUI& ui)
{
    switch (ui.m_nID) {
    case res::ID_CLEAR_TRACE:
        // Claiming the id without touching its state leaves Clear Trace as the update found it and
        // stops later targets from setting it.
        return TRUE;
    case res::ID_EDIT_COPY:
        ui.Enable(textCursor().hasSelection());
        return TRUE;
    default:
        return FALSE;
    }
}

void RegisterMsgTraceView()
{
    RegisterViewFactory(res::IDR_TRACE, [](CDocument&) -> QWidget* { return new CMsgTraceView; });
}
