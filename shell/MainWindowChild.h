#pragma once
// The child frame of every template: one MDI sub-window holding one view of one document. Closing it
// parts the view from its document, and the document goes with its last view.
#include "shell/AppCommand.h"

#include <QMdiSubWindow>

class CDocTemplate;
class CDocument;

class CChildFrame : public QMdiSubWindow, public CCmdTarget {
public:
    CChildFrame(CDocTemplate& tmpl, CDocument& document, QWidget* view);
    ~CChildFrame() override;

    CDocTemplate& Template() const { return m_template; }
    CDocument* Document() const { return m_document; }
    QWidget* View() const { return m_view; }

protected:
    // The document closes with its frame at once; the widgets go later.
    void closeEvent(QCloseEvent* event) override;

private:
    void Release();

    CDocTemplate& m_template;
    CDocument* m_document;
    QWidget* m_view;
};
