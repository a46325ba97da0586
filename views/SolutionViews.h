#pragma once
// The GPS solution view (five boxes over messages 1, 2 and 99, and the Show NEU Errors command) and
// the L-band view (three boxes over the "$RD1," diagnostic line).
#include "views/CellView.h"

#include <functional>

class CDrawGPSPos;

class CViewGPS : public CCellScrollView {
public:
    static constexpr UINT kIdShowNeuErrors = 32790;

    explicit CViewGPS(QWidget* parent = nullptr);
    ~CViewGPS() override;

    SIZE GetTotalSize() override;
    void DrawCells(CDrawDevice& dc, const RECT& clip) override;
    // The requests, then, while message 1 is silent, the boxes refreshed on every call.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Either way, while message 1 is silent, "$JPOS\r" asks the receiver for a position.
    void OnActivateView(BOOL activate, CViewBase* activateView, CViewBase* deactiveView) override;
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(CCmdUI& ui) override;
    void OnShowNeuErrors();

    CDrawGPSPos* PositionBox() const { return m_position; }

    // Where the view's own command goes (bytes, count; TRUE when sent): the main frame's port
    // without the no-port box, unless a test replaces it.
    using Sender = std::function<BOOL(const char* bytes, int count)>;
    void SetSender(Sender send) { m_send = std::move(send); }
    // The User Location dialog (IDOK / IDCANCEL), unless a test replaces it.
    void SetLocationDialogRunner(std::function<int()> run) { m_runLocationDialog = std::move(run); }

protected:
    void OnDataObjectUpdate(LPARAM decoder) override;
    void DestroyCells() override;

private:
    CDrawGPSPos* m_position = nullptr; // the family's list owns it
    Sender m_send;
    std::function<int()> m_runLocationDialog;
};

class CViewLBand : public CCellScrollView {
public:
    explicit CViewLBand(QWidget* parent = nullptr);
    ~CViewLBand() override;

    SIZE GetTotalSize() override;
    void DrawCells(CDrawDevice& dc, const RECT& clip) override;

protected:
    void OnDataObjectUpdate(LPARAM decoder) override;
    void DestroyCells() override;
};

// The view classes of the GPS solution and L-band view kinds.
void RegisterSolutionViews();
