/*
 * Builds the scatter-plot form from a control table and fills its combo boxes. It creates the
 * chart operations for the chart frame and hands form and operations to CScatterPlotLogic,
 * connecting each button to a logic handler. The view implements the logic's form interface:
 * control text and enabling, readouts through data exchange, dialogs, receiver commands and
 * switching message 10. Message 10's decoder is listened to from OnInitialUpdate until OnDestroy,
 * and only its updates reach the logic. CBindingChartOps forwards each chart operation to the
 * library while holding a library reference.
 */
#include "views/ViewScatterPlot.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/MsgSlots.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "shell/DocumentsViews.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "views/ChartDll.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstddef>

using namespace scatter;

namespace {

constexpr int kChartWidth = 440;
constexpr int kChartHeight = 360;

// Every call holds a reference to the library while it runs.
template <typename Call>
auto Held(Call call)
{
    // The reference lives until Held returns, so it covers the whole library call.
    CChartDllRef ref;
    return call();
}

class CBindingChartOps : public IScatterChartOps {
public:
    explicit CBindingChartOps(QWidget* frame) : m_frame(frame) {}

    bool IsLibraryLoaded() override { return IsChartDllLoaded(); }
    HCHART Create(int type, DWORD style, const RECT& rc, int id) override
    {
        return Held([&] { return ChartCreate(type, style, &rc, m_frame, id); });
    }
    void Destroy(HCHART c) override { Held([&] { return ChartDestroy(c); }); }
    void SetInt(HCHART c, int p, int v) override { Held([&] { return ChartSetInt(c, p, v); }); }
    int GetInt(HCHART c, int p) override { return Held([&] { return ChartGetInt(c, p); }); }
    void SetCellEx(HCHART c, int p, int a, int b, int v) override
    {
        // The library gets the address of the local copy of v, which is only valid for the
        // duration of this call.
        Held([&] { return ChartSetCellEx(c, p, a, b, &v); });
    }
    void SetText(HCHART c, int p, const std::string& t) override { Held([&] { return ChartSetText(c, p, t.c_str()); }); }
    void SetCell(HCHART c, int p, int cell, int v) override { Held([&] { return ChartSetCell(c, p, cell, &v); }); }
    void SetArray(HCHART c, int p, const void* values, int count) override
    {
        Held([&] { return ChartSetArray(c, p, values, count); });
    }
    void Reinitialize(HCHART c) override { Held([&] { return ChartReinitialize(c); }); }
    void ResetImage(HCHART c, int w, int h) override { Held([&] { return ChartResetImage(c, w, h); }); }
    // Only the chart widget is repainted, so no library reference is taken here.
    void Invalidate(HCHART c) override { c->update(); } // no erase: the chart paints all of itself

private:
    QWidget* m_frame;
};

// Controls whose group field is kSelectionGroup are placed by row and column inside the "New
// Signal Selection" group.
constexpr int kSelectionGroup = -1;
using K = EFormControl;
// The frame takes column 0 across twelve rows, beside the label/readout rows 0 to 10 in columns 1
// and 2.
constexpr SFormControl kControls[] = {
    {K::Frame, kIdChartFrame, "", 0, 0, 12, 1, 0, kChartWidth, kChartHeight},
    {K::Label, 0, "PELMORA SNR (dB)", 0, 1},
    {K::ReadOnlyEdit, kIdPowerSnr, "", 0, 2},
    {K::Label, 0, "True SNR (dB)", 1, 1},
    {K::ReadOnlyEdit, kIdTrueSnr, "", 1, 2},
    {K::Label, 0, "I Variance (dB)", 2, 1},
    {K::ReadOnlyEdit, kIdIVariance, "", 2, 2},
    {K::Label, 0, "Q Variance (dB)", 3, 1},
    {K::ReadOnlyEdit, kIdQVariance, "", 3, 2},
    {K::Label, 0, "Current Channel", 4, 1},
    {K::ReadOnlyEdit, kIdCurrentChannel, "", 4, 2},
    {K::Label, 0, "Current Signal Type", 5, 1},
    {K::ReadOnlyEdit, kIdCurrentSignal, "", 5, 2},
    {K::Label, 0, "Current Data/Pilot", 6, 1},
    {K::ReadOnlyEdit, kIdCurrentDataPilot, "", 6, 2},
    {K::Group, kSelectionGroup, "New Signal Selection", 7, 1, 1, 2},
    {K::Label, 0, "Channel", 0, 0, 1, 1, kSelectionGroup},
    {K::Edit, kIdChannel, "", 0, 1, 1, 1, kSelectionGroup},
    {K::Label, 0, "Signal Type", 1, 0, 1, 1, kSelectionGroup},
    {K::ComboBox, kIdSignal, "", 1, 1, 1, 1, kSelectionGroup},
    {K::Label, 0, "Data/Pilot", 2, 0, 1, 1, kSelectionGroup},
    {K::ComboBox, kIdDataPilot, "", 2, 1, 1, 1, kSelectionGroup},
    {K::Button, kIdEnter, "Enter", 3, 1, 1, 1, kSelectionGroup},
    {K::Button, kIdWriteToFile, "Write To File", 8, 1, 1, 2},
    {K::Button, kIdCloseFile, "Close File", 9, 1, 1, 2},
    {K::Button, kIdPlotMode, "Spectral Plot", 10, 1, 1, 2},
};
constexpr SDialogTemplate kScatterTemplate = {165, kControls};

} // namespace

std::unique_ptr<IScatterChartOps> MakeBindingChartOps(QWidget* frame)
{
    return std::make_unique<CBindingChartOps>(frame);
}

CViewScatterPlot::CViewScatterPlot(const ChartOpsFactory& chartOps, QWidget* parent)
    : CFormView(kScatterTemplate, parent)
{
    // The chart fills the frame's inside; a fixed frame gives it its rectangle before the first layout.
    ChartFrame()->setFixedSize(kChartWidth, kChartHeight);
    // Top-left alignment keeps the fixed-size frame from being moved about within its layout cell.
    Form()->layout()->setAlignment(ChartFrame(), Qt::AlignTop | Qt::AlignLeft);
    // The lists are shown sorted.
    auto fill = [this](int id, std::vector<std::string> items) {
        // The items vector is taken by value, so sorting does not touch the source text tables.
        std::sort(items.begin(), items.end());
        for (const std::string& item : items)
            Control<QComboBox>(id)->addItem(QString::fromLatin1(item.c_str()));
    };
    fill(kIdSignal, {std::begin(kSignalTexts), std::end(kSignalTexts)});
    fill(kIdDataPilot, {std::begin(kDataPilotTexts), std::end(kDataPilotTexts)});
    // Close File starts disabled.
    Control(kIdCloseFile)->setEnabled(false);

    // An empty factory falls back to the library binding. The ops must exist first because the
    // logic keeps a reference to them. m_logic is declared after m_chartOps, so it is destroyed
    // before them.
    m_chartOps = chartOps ? chartOps(ChartFrame()) : MakeBindingChartOps(ChartFrame());
    m_logic = std::make_unique<CScatterPlotLogic>(*this, *m_chartOps);
    auto onClick = [this](int id, void (CScatterPlotLogic::*handler)()) {
        // The handler is looked up through m_logic at click time, so each button calls the logic
        // object that exists when it is clicked.
        QObject::connect(Control<QPushButton>(id), &QPushButton::clicked, [this, handler] { (m_logic.get()->*handler)(); });
    };
    onClick(kIdEnter, &CScatterPlotLogic::OnEnter);
    onClick(kIdWriteToFile, &CScatterPlotLogic::OnWriteToFile);
    onClick(kIdCloseFile, &CScatterPlotLogic::OnCloseFile);
    onClick(kIdPlotMode, &CScatterPlotLogic::OnTogglePlotMode);
}

CViewScatterPlot::~CViewScatterPlot() { DestroyWindow(); }

void CViewScatterPlot::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    ResizeParentToFit();
    // The cookie is stored so OnDestroy can remove this window's listener. The logic is
    // initialised only after the listener is in place.
    m_cookie = theDataObjectBinaryMsg10.AddListener(GetSafeHwnd());
    m_logic->OnInitialUpdate();
}

void CViewScatterPlot::DoDataExchange(CDataExchange& dx)
{
    dx.Text(kIdCurrentChannel, m_shown.channel);
    dx.Text(kIdPowerSnr, m_shown.powerSnr);
    dx.Text(kIdQVariance, m_shown.qVariance);
    dx.Text(kIdIVariance, m_shown.iVariance);
    dx.Text(kIdTrueSnr, m_shown.trueSnr);
    dx.Text(kIdCurrentSignal, m_shown.signal);
    dx.Text(kIdCurrentDataPilot, m_shown.dataPilot);
}

void CViewScatterPlot::OnDestroy()
{
    // The logic shuts down before the listener goes. The cookie is zeroed so a second call does
    // not remove the listener again.
    m_logic->OnDestroy();
    if (m_cookie) {
        theDataObjectBinaryMsg10.RemoveListener(m_cookie);
        m_cookie = 0;
    }
}

void CViewScatterPlot::OnDataObjectUpdate(WPARAM, LPARAM lParam)
{
    // Compared, never followed: only message 10's decoder counts.
    if (lParam != reinterpret_cast<LPARAM>(static_cast<CDataObjectRoot*>(&theDataObjectBinaryMsg10)))
        return;
    m_logic->OnDataObjectUpdate();
}

std::string CViewScatterPlot::GetControlText(int id)
{
    // Edits, combo boxes and buttons are read as Latin-1. Any other widget, or an unknown id,
    // yields an empty string.
    QWidget* w = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().toLatin1().toStdString();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText().toLatin1().toStdString();
    if (auto* button = qobject_cast<QPushButton*>(w))
        return button->text().toLatin1().toStdString();
    return {};
}

void CViewScatterPlot::SetControlText(int id, const std::string& text)
{
    QWidget* w = Control(id);
    const QString t = QString::fromLatin1(text.c_str());
    // On a non-editable combo box, setCurrentText selects only an existing matching item;
    // otherwise the selection stays as it is.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(t);
    else if (auto* box = qobject_cast<QComboBox*>(w))
        box->setCurrentText(t);
    else if (auto* button = qobject_cast<QPushButton*>(w))
        button->setText(t);
}

void CViewScatterPlot::EnableControl(int id, bool enable)
{
    // An id with no control is ignored.
    if (QWidget* w = Control(id))
        w->setEnabled(enable);
}

void CViewScatterPlot::ShowReadouts(const SScatterReadouts& r)
{
    // The stored readouts are the data-exchange members, so UpdateData(FALSE) pushes them into the
    // read-only edits.
    m_shown = r;
    UpdateData(FALSE);
}

int CViewScatterPlot::MessageBox(const std::string& text, const std::string& caption, UINT type)
{
    if (CMainWindow* main = RunningMainWindow())
        return main->MessageBox(text, caption, type);
    // Without a running main window, the fallback box ignores type and always reports IDOK.
    QMessageBox::critical(this, QString::fromLatin1(caption.c_str()), QString::fromLatin1(text.c_str()));
    return IDOK;
}

bool CViewScatterPlot::ChooseSampleFile(std::string& path)
{
    // A save dialog asks before it replaces a file; no filter, no default extension.
    const QString chosen = QFileDialog::getSaveFileName(this);
    // path is overwritten even when the dialog is cancelled; the return value tells the caller
    // whether to use it.
    path = QFile::encodeName(chosen).toStdString(); // the file system's own encoding
    return !chosen.isEmpty();
}

bool CViewScatterPlot::RefuseTakenFile(const CWrittenFile& asking, const std::string& path)
{
    CMainFrame* frame = CurrentMainFrame();
    // With no current main frame, the file is never refused.
    return frame && frame->RefuseTakenLogFile(asking, path);
}

bool CViewScatterPlot::SendToReceiver(const std::string& command, bool showBox)
{
    CMainWindow* main = RunningMainWindow();
    // The length is passed explicitly, so the command need not be NUL-terminated. Without a main
    // window nothing is sent and the result is false.
    return main && main->Frame().SendToReceiver(command.data(), int(command.size()), showBox ? TRUE : FALSE);
}

void CViewScatterPlot::SwitchMessage10(bool on)
{
    if (on)
        theDataObjectMgr.SendOn(kSlotMsg10, TRUE, FALSE);
    else
        theDataObjectMgr.SendOff(kSlotMsg10, FALSE);
}

RECT CViewScatterPlot::ChartFrameRect()
{
    const QRect r = static_cast<QFrame*>(ChartFrame())->contentsRect();
    // contentsRect excludes the frame's border. RECT takes exclusive right and bottom edges: for
    // example, contents at (1,1) of size 438×358 become {1, 1, 439, 359}.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

COLORREF CViewScatterPlot::ButtonFaceColour()
{
    const QColor c = palette().color(QPalette::Button);
    // Alpha is dropped; only red, green and blue are kept.
    return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
}

void RegisterScatterView()
{
    // The document is not used, and each view gets the default chart binding.
    RegisterViewFactory(kViewScatterId, [](CDocument&) -> QWidget* { return new CViewScatterPlot; });
}

void InstallChartSeams(SAppSeams& seams)
{
    // These seams let the application add and release library references and query the library's
    // load state.
    seams.chartDllAddRef = [] { ChartDllAddRef(); };
    seams.chartDllRelease = [] { ChartDllRelease(); };
    seams.isChartDllLoaded = [] { return IsChartDllLoaded(); };
}
