/*
 * Hosts a family of drawn cells in a scroll area. The canvas widget paints by handing its dirty
 * rectangle to the view's DrawCells through a Qt drawing surface, and the view maps the
 * drawing-window calls onto that canvas. OnInitialUpdate sizes the canvas from GetTotalSize,
 * starts listening to the decoders and fits the MDI frame. Window messages send timer ticks to the
 * requests and decoder updates to OnDataObjectUpdate. OnDestroy stops the requests before the
 * cells go.
 */
#include "views/CellView.h"

#include "platform/Messages.h"
#include "platform/qt/QtDrawSurface.h"

#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QPainter>

class CCellCanvas : public QWidget {
public:
    explicit CCellCanvas(CCellScrollView& view) : QWidget(nullptr), m_view(view)
    {
        // The paint handler fills its whole rectangle itself, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setObjectName("cellCanvas");
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // Filled before the destroyed check, so a closed view paints plain white.
        painter.fillRect(event->rect(), Qt::white);
        // A closed view's cells are gone; the family's list may be a newer view's by now.
        if (m_view.IsWindowDestroyed())
            return;
        platform::CQtDrawSurface surface(painter, event->rect());
        CDrawDevice dc(surface, &m_view);
        m_view.DrawCells(dc, dc.GetClipBox());
    }

private:
    CCellScrollView& m_view;
};

// The canvas starts without a parent; setWidget hands it to the scroll area, which then owns it.
CCellScrollView::CCellScrollView(int templateId, std::vector<CDataObjectRoot*> decoders, std::vector<int> requestSlots,
                                 QWidget* parent)
    : QScrollArea(parent), m_decoders(std::move(decoders)), m_requests(templateId, std::move(requestSlots)),
      m_canvas(new CCellCanvas(*this))
{
    setWidget(m_canvas);
    // Not resizable, so the canvas keeps the fixed size SetScrollSizes gives it, and scroll bars
    // appear when the viewport is smaller.
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    QPalette p = viewport()->palette();
    p.setColor(QPalette::Base, Qt::white);
    viewport()->setPalette(p);
}

CCellScrollView::~CCellScrollView() = default;

void CCellScrollView::OnDestroy()
{
    m_requests.OnDestroy();
    DestroyCells();
}

QWidget* CCellScrollView::Canvas() const { return m_canvas; }

void CCellScrollView::OnInitialUpdate()
{
    CDrawDevice dc(this, TRUE);
    dc.SetScrollSizes(GetTotalSize());
    m_requests.Listen(GetSafeHwnd(), m_decoders);
    ResizeParentToFit();
}

LRESULT CCellScrollView::OnWindowMessage(UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        m_requests.OnTimer();
        return 0;
    case WM_DATAOBJECT_UPDATE:
        // Updates from decoders this view does not listen to are ignored.
        if (m_requests.IsOwnDecoder(lParam))
            OnDataObjectUpdate(lParam);
        return 0;
    default:
        return 0;
    }
}

std::unique_ptr<IDrawSurface> CCellScrollView::GetDC() { return std::make_unique<platform::CQtDrawSurface>(); }

void CCellScrollView::InvalidateRect(const RECT& rc, BOOL)
{
    // RECT has an exclusive right and bottom, so {10, 20, 110, 70} becomes a 100 × 50 QRect at
    // (10, 20).
    m_canvas->update(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
}

// The map mode is ignored; the total size becomes the canvas's fixed size.
void CCellScrollView::SetScrollSizes(int, SIZE total) { m_canvas->setFixedSize(total.cx, total.cy); }

QSize CCellScrollView::sizeHint() const
{
    const int frame = 2 * frameWidth();
    return m_canvas->size() + QSize(frame, frame);
}

void CCellScrollView::ResizeParentToFit()
{
    // Climbs to the nearest MDI subwindow; without one, nothing is resized.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->adjustSize(); // the view's size hint is the drawing's size, so no scroll bars
            return;
        }
}
