#pragma once
// The scatter and spectrum view ("ScatterVw", dialog 165): the form around CScatterPlotLogic, the
// chart's frame, and the binding to the charting library.
#include "views/FormView.h"
#include "views/ScatterPlotLogic.h"

#include <functional>
#include <memory>

class CMainFrame;
struct SAppSeams;

class CViewScatterPlot : public CFormView, public IScatterForm {
public:
    // What the chart calls go through, given the chart's frame; by default the library's binding.
    using ChartOpsFactory = std::function<std::unique_ptr<IScatterChartOps>(QWidget* frame)>;
    explicit CViewScatterPlot(const ChartOpsFactory& chartOps = {}, QWidget* parent = nullptr);
    ~CViewScatterPlot() override;

    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange& dx) override;

    CScatterPlotLogic& Logic() { return *m_logic; }
    QWidget* ChartFrame() const { return Control(scatter::kIdChartFrame); }

    // IScatterForm
    std::string GetControlText(int id) override;
    void SetControlText(int id, const std::string& text) override;
    void EnableControl(int id, bool enable) override;
    void ShowReadouts(const SScatterReadouts& readouts) override;
    int MessageBox(const std::string& text, const std::string& caption, UINT type) override;
    bool ChooseSampleFile(std::string& path) override;
    bool RefuseTakenFile(const CWrittenFile& asking, const std::string& path) override;
    bool SendToReceiver(const std::string& command, bool showBox) override;
    void SwitchMessage10(bool on) override;
    RECT ChartFrameRect() override;
    COLORREF ButtonFaceColour() override;

protected:
    // New samples (the logic asks for message 10 again after a connect's reset).
    void OnDataObjectUpdate(WPARAM wParam, LPARAM lParam) override;
    // Message 10 off, the listener, the file, then the chart: before Qt deletes the frame's children.
    void OnDestroy() override;

private:
    SScatterReadouts m_shown; // the exchange's members
    std::unique_ptr<IScatterChartOps> m_chartOps;
    std::unique_ptr<CScatterPlotLogic> m_logic;
    int m_cookie = 0;
};

// Every call holds a reference to the library while it runs.
std::unique_ptr<IScatterChartOps> MakeBindingChartOps(QWidget* frame);

// The view class of "ScatterVw".
void RegisterScatterView();
// The application's chart functions: the binding's reference and whether the library is loaded.
void InstallChartSeams(SAppSeams& seams);
