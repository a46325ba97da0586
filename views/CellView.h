#pragma once
// The scroll view that every cell view is: a QScrollArea holding a canvas of the drawing's fixed
// size that paints through the drawing surface, the view's place among the documents, and the
// listener, timer and message-request pattern (CViewRequests). The family's cells go with the view's
// destroy handling (its frame closing), never with the later deletion of the widget: a view of the
// same kind opened in between owns the family's list by then.
#include "elements/DrawingElement.h"
#include "shell/Documents.h"
#include "views/ViewRequests.h"

#include <QScrollArea>

#include <memory>
#include <vector>

class CDataObjectRoot;
class CCellCanvas;

class CCellScrollView : public QScrollArea, public CViewBase, public IDrawWindow {
public:
    // `templateId`: the view kind, whose row gives the off rule; `decoders`: the ones listened to;
    // `requestSlots`: asked for on the timer.
    CCellScrollView(int templateId, std::vector<CDataObjectRoot*> decoders, std::vector<int> requestSlots,
                    QWidget* parent = nullptr);
    ~CCellScrollView() override;

    // Scroll size from the family, subscriptions, then the child frame fitted to the view (or not).
    void OnInitialUpdate() override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // IDrawWindow
    std::unique_ptr<IDrawSurface> GetDC() override;
    void InvalidateRect(const RECT& rc, BOOL erase) override;
    void SetScrollSizes(int mapMode, SIZE total) override;

    QWidget* Canvas() const;
    const CViewRequests& Requests() const { return m_requests; }
    CViewRequests& Requests() { return m_requests; }
    QSize sizeHint() const override;

    // The family's part, called by the canvas and the messages.
    virtual SIZE GetTotalSize() = 0;
    virtual void DrawCells(CDrawDevice& dc, const RECT& clip) = 0;

protected:
    // A message of a decoder this view listens to was completed (or the decoder reset).
    virtual void OnDataObjectUpdate(LPARAM decoder) = 0;
    // The off-command and the subscriptions go, then the cells (DestroyCells). A view's destructor
    // calls DestroyWindow() for the case that it never had a frame.
    void OnDestroy() override;
    // The family's DestroyAll.
    virtual void DestroyCells() = 0;
    // The child frame fitted to the drawing.
    virtual void ResizeParentToFit();

    // Whether OnInitialUpdate fits the child frame to the drawing; if not, the frame takes a default
    // share of the MDI area and the view scrolls.
    bool m_fitsParent = true;

private:

    std::vector<CDataObjectRoot*> m_decoders;
    CViewRequests m_requests;
    CCellCanvas* m_canvas;
};
