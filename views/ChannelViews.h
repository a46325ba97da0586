#pragma once
// The channel views: the GPS L1 channel view and its Adjust Residuals command.
#include "views/CellView.h"

#include <QDialog>

#include <functional>
#include <string>

class QRadioButton;

class CViewChannel : public CCellScrollView {
public:
    static constexpr UINT kIdAdjustResiduals = 32801;

    explicit CViewChannel(QWidget* parent = nullptr);
    ~CViewChannel() override;

    SIZE GetTotalSize() override;
    void DrawCells(CDrawDevice& dc, const RECT& clip) override;
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(CCmdUI& ui) override;
    void OnAdjustResiduals();

protected:
    void OnDataObjectUpdate(LPARAM decoder) override;
    void DestroyCells() override;
};

// Dialog 157: which kind of receiver to adjust for.
class CDlgAdjustResiduals : public QDialog {
public:
    explicit CDlgAdjustResiduals(QWidget* parent = nullptr);
    // -1 (none), 0 normal receivers, 1 RTK receivers reporting residuals x 10.
    int m_radio = -1;
    int DoModal();

    // Exchange with the radio group.
    void Load();
    void Store();

private:
    QRadioButton* m_normal;
    QRadioButton* m_rtk;
};

// The Adjust Residuals command's steps: `askStop` shows "Stop Adjusting?" (IDYES / IDNO);
// `runDialog` runs the dialog with the radio index given and returns IDOK / IDCANCEL.
void RunAdjustResiduals(const std::function<int(const std::string& text)>& askStop,
                        const std::function<int(int& radio)>& runDialog);

// The view classes of the channel view kinds and the almanac (TableViews.h), and what the cells need from the application: the
// cell font on the screen and the user location for the residual adjuster.
void RegisterChannelViews();
