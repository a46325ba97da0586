#pragma once
// The North/East/Up error view: three strip charts of the store's points (replayed when the view
// opens, then each new one), the current errors and the DOPs; its Setup menu runs the graph dialog.
#include "elements/GenPlot.h"
#include "shell/NEUSaver.h"
#include "views/FormView.h"
#include "views/ViewRequests.h"

#include <QDialog>
#include <QRegion>

#include <functional>
#include <string>

class QLineEdit;

// A strip chart in a static control's place, of that control's fixed size.
class CGenPlotWidget : public QWidget, public IGenPlotWindow {
public:
    CGenPlotWidget(int width, int height, QWidget* parent = nullptr);

    CGenPlot& Plot() { return m_plot; }
    // What is waiting to be painted since the last paint (tests compare a partial paint with a full one).
    const QRegion& Dirty() const { return m_dirty; }

    RECT GetClientRect() const override;
    void InvalidateRect(const RECT* rc, BOOL erase) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CGenPlot m_plot;
    QRegion m_dirty;
};

class CViewNEUerrors : public CFormView {
public:
    static constexpr int kIdNorthChart = 1040;
    static constexpr int kIdEastChart = 1041;
    static constexpr int kIdUpChart = 1042;
    static constexpr int kIdNorth = 1043; // 1043-1045 the errors, 1046-1048 P-, H- and V-DOP
    static constexpr int kIdOk = 1049;
    static constexpr int kIdUnits = 1056;
    static constexpr UINT kIdConfigureGraph = 32798;
    static constexpr int kChartWidth = 520;
    static constexpr int kChartHeight = 150;

    explicit CViewNEUerrors(QWidget* parent = nullptr);
    ~CViewNEUerrors() override;

    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnCommand(UINT id) override;
    BOOL OnUpdateCommand(CCmdUI& ui) override;

    // Charts configured from the store and its points replayed; `askLocation` lets it ask the user
    // for a location when none can be loaded.
    void SetupPlots(bool askLocation);
    void ShowCurrent();
    void OnConfigureGraph();

    CGenPlotWidget* Chart(int index) const { return m_charts[index]; }
    const std::string& UnitLabel() const { return m_unitLabel; }
    const CViewRequests& Requests() const { return m_requests; }

    // The dialogs the view runs, replaced by tests: the User Location dialog and the graph dialog,
    // each returning IDOK or IDCANCEL.
    using DialogRunner = std::function<int(QWidget* parent)>;
    static void SetLocationDialogRunner(DialogRunner runner);
    static void SetGraphDialogRunner(DialogRunner runner);

protected:
    void OnTimer() override;
    void OnDataObjectUpdate(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void Replay();

    std::string m_unitLabel;
    CGenPlotWidget* m_charts[3] = {};
    CViewRequests m_requests;
};

// "Configure NEU Graph" (template 149) over CDlgCnfigNEUGraph: applies and stores only on an OK
// whose every field is accepted.
class CNEUGraphDlg : public QDialog {
public:
    using BoxHook = std::function<void(const std::string& text)>;

    explicit CNEUGraphDlg(QWidget* parent = nullptr);
    CDlgCnfigNEUGraph& Logic() { return m_logic; }
    void SetMessageBoxHook(BoxHook hook) { m_box = std::move(hook); }
    void accept() override;

private:
    CDlgCnfigNEUGraph m_logic;
    QLineEdit* m_minutes;
    QLineEdit* m_meters;
    BoxHook m_box;
};

// The N/E/U error view's class.
void RegisterNEUViews();
