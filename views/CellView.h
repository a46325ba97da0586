#pragma once
// The scroll view that every cell view is: a QScrollArea holding a canvas of the drawing's fixed
// size that paints through the drawing surface, the view's place among the documents, and the
// listener, timer and message-request pattern (CViewRequests).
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
    // `requestSlots`, `offSlot`: as CViewRequests takes them; `decoders`: the ones listened to.
    CCellScrollView(std::vector<CDataObjectRoot*> decoders, std::vector<int> requestSlots, int offSlot = -1,
                    QWidget* parent = nullptr);
    ~CCellScrollView() override;

    // Scroll size from the family, subscriptions, then the child frame fitted to the view.
    void OnInitialUpdate() override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // IDrawWindow
    std::unique_ptr<IDrawSurface> GetDC() override;
    void InvalidateRect(const RECT& rc, BOOL erase) override;
    void SetScrollSizes(int mapMode, SIZE total) override;

    QWidget* Canvas() const;
    const CViewRequests& Requests() const { return m_requests; }
    QSize sizeHint() const override;

    // The family's part, called by the canvas and the messages.
    virtual SIZE GetTotalSize() = 0;
    virtual void DrawCells(CDrawDevice& dc, const RECT& clip) = 0;

protected:
    // A message of a decoder this view listens to was completed (or the decoder reset).
    virtual void OnDataObjectUpdate(LPARAM decoder) = 0;
    // Subscriptions and the off-command go; derived destructors call it before deleting cells.
    void OnDestroy() { m_requests.OnDestroy(); }

private:
    void ResizeParentToFit();

    std::vector<CDataObjectRoot*> m_decoders;
    CViewRequests m_requests;
    CCellCanvas* m_canvas;
};
