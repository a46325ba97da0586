#pragma once
// The debug-message view with its debug log, and the heading view's compass.
#include "views/CellView.h"
#include "views/DebugLog.h"
#include "views/HeadingCompass.h"

class CMainFrame;

class CViewDbgMsg : public CCellScrollView {
public:
    static constexpr UINT kIdLogDebug = 32799;
    static constexpr UINT kIdConfigureLogDebug = 32800;

    explicit CViewDbgMsg(QWidget* parent = nullptr);
    ~CViewDbgMsg() override;

    void OnInitialUpdate() override;
    SIZE GetTotalSize() override;
    void DrawCells(CDrawDevice& dc, const RECT& clip) override;
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(CCmdUI& ui) override;
    void OnLogDebug();
    void OnConfigureLogDebug();
    const CDebugLog& Log() const { return m_log; }

protected:
    void OnDataObjectUpdate(LPARAM decoder) override;
    void OnDestroy() override;
    void DestroyCells() override;

private:
    // The program around the log: the frame's refusals and failure reports, the main window's box.
    CDebugLog::SHost Host();

    CDebugLog m_log;
    // The frame that refuses its files and tells its failures; the views go before it when the
    // program quits.
    CMainFrame* m_frame = nullptr;
};

class CViewHeading : public CCellScrollView {
public:
    explicit CViewHeading(QWidget* parent = nullptr);
    ~CViewHeading() override;

    void OnInitialUpdate() override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    SIZE GetTotalSize() override;
    void DrawCells(CDrawDevice& dc, const RECT& clip) override;
    const CHeadingCompass& Compass() const { return m_compass; }

protected:
    void OnDataObjectUpdate(LPARAM decoder) override;
    void OnDestroy() override;
    void DestroyCells() override {}

private:
    // Its commands go through the frame, which outlives the view even when the program quits.
    CHeadingCompass::Sender Sender() const;

    CHeadingCompass m_compass;
    CMainFrame* m_frame = nullptr;
};

// Their view classes, for the program's start-up.
void RegisterDebugViews();
