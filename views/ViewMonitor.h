#pragma once
// The receiver test view: template 145 with its report, five lamps and Reset Test. The test itself
// is CMonitorTest; the form shows it and passes it the view's messages.
#include "views/FormView.h"
#include "views/MonitorTest.h"
#include "views/ViewRequests.h"

class CLEDButtonWidget;

class CViewMonitor : public CFormView, private IMonitorWindow {
public:
    static constexpr int kTemplateId = 145;
    static constexpr int kIdReport = 1036;
    static constexpr int kIdResetTest = 1035;

    explicit CViewMonitor(QWidget* parent = nullptr);
    ~CViewMonitor() override;

    // Listeners on messages 1 and 99 and the diagnostic line, the frame fitted, the STATUS lamp
    // square, then the test starts over.
    void OnInitialUpdate() override;
    void OnResetTest();

    // Copy only, from the report, while it has a selection.
    bool HandlesEditCommand(UINT id) const override;
    void OnEditCopy() override;
    void OnUpdateEditCopy(CCmdUI& ui) override;

    CMonitorTest& Test() { return m_test; }
    CViewRequests& Requests() { return m_requests; }
    CLEDButtonWidget* Lamp(int id) const;

protected:
    void OnTimer() override;
    void OnDataObjectUpdate(WPARAM wParam, LPARAM lParam) override;
    // The normal frame icon and the listeners go; no off-command.
    void OnDestroy() override;

private:
    // IMonitorWindow
    void ShowStatusText(const std::string& text) override;
    void SetLampColour(int controlId, COLORREF colour) override;
    void SetFrameIcon(BOOL failed) override;
    std::string GetUnitText() const override;

    CViewRequests m_requests;
    CMonitorTest m_test;
};

void RegisterMonitorView();
