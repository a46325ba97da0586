#pragma once
// The scatter and spectrum view ("ScatterVw", dialog 165): the form around CScatterPlotLogic, the
// chart's frame, and the binding to the charting library.
#include "shell/Documents.h"
#include "views/ScatterPlotLogic.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

struct SAppSeams;

class CViewScatterPlot : public QWidget, public CViewBase, public IScatterForm {
public:
    // What the chart calls go through, given the chart's frame; by default the library's binding.
    using ChartOpsFactory = std::function<std::unique_ptr<IScatterChartOps>(QWidget* frame)>;
    explicit CViewScatterPlot(const ChartOpsFactory& chartOps = {}, QWidget* parent = nullptr);
    ~CViewScatterPlot() override;

    void OnInitialUpdate() override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    CScatterPlotLogic& Logic() { return *m_logic; }
    QWidget* ChartFrame() const { return m_chartFrame; }

    // The sample file's dialog; tests answer it. False when cancelled.
    using FileChooser = std::function<bool(QWidget* parent, std::string& path)>;
    static void SetFileChooser(FileChooser chooser);

protected:
    // IScatterForm
    std::string GetControlText(int id) override;
    void SetControlText(int id, const std::string& text) override;
    void EnableControl(int id, bool enable) override;
    void ShowReadouts(const SScatterReadouts& readouts) override;
    int MessageBox(const std::string& text, const std::string& caption, UINT type) override;
    bool ChooseSampleFile(std::string& path) override;
    void SendToReceiver(const std::string& command) override;
    void SwitchMessage10(bool on) override;
    RECT ChartFrameRect() override;
    COLORREF ButtonFaceColour() override;

private:
    void OnDestroy();
    QWidget* Control(int id) const;

    QWidget* m_chartFrame; // a plain frame the chart fills
    std::map<int, QWidget*> m_controls;
    std::unique_ptr<IScatterChartOps> m_chartOps;
    std::unique_ptr<CScatterPlotLogic> m_logic;
    int m_cookie = 0;
    bool m_destroyed = false;
};

// Every call holds a reference to the library while it runs.
std::unique_ptr<IScatterChartOps> MakeBindingChartOps(QWidget* frame);

// The view class of "ScatterVw".
void RegisterScatterView();
// The application's chart functions: the binding's reference and whether the library is loaded.
void InstallChartSeams(SAppSeams& seams);
