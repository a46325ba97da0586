#include "views/ViewScatterPlot.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/MsgSlots.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "shell/App.h"
#include "shell/DocumentsViews.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"
#include "views/ChartDll.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

using namespace scatter;

namespace {

constexpr int kChartWidth = 440;
constexpr int kChartHeight = 360;

// Every call holds a reference to the library while it runs.
template <typename Call>
auto Held(Call call)
{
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
    void Invalidate(HCHART c) override { c->update(); } // no erase: the chart paints all of itself

private:
    QWidget* m_frame;
};

CViewScatterPlot::FileChooser& TheFileChooser()
{
    static CViewScatterPlot::FileChooser chooser;
    return chooser;
}

CMainWindow* MainWindow()
{
    CPelmoraApp* app = CPelmoraApp::Current();
    return app ? dynamic_cast<CMainWindow*>(app->GetMainWnd()) : nullptr;
}

QString Id(int id) { return QStringLiteral("id%1").arg(id); }

std::string Shortest(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

} // namespace

void CViewScatterPlot::SetFileChooser(FileChooser chooser) { TheFileChooser() = std::move(chooser); }

std::unique_ptr<IScatterChartOps> MakeBindingChartOps(QWidget* frame)
{
    return std::make_unique<CBindingChartOps>(frame);
}

CViewScatterPlot::CViewScatterPlot(const ChartOpsFactory& chartOps, QWidget* parent)
    : QWidget(parent), m_chartFrame(new QFrame(this))
{
    m_chartFrame->setObjectName(Id(kIdChartFrame));
    m_chartFrame->setFixedSize(kChartWidth, kChartHeight);

    auto readOnly = [this](int id) {
        auto* edit = new QLineEdit(this);
        edit->setReadOnly(true);
        edit->setObjectName(Id(id));
        m_controls[id] = edit;
        return edit;
    };
    auto* readouts = new QGridLayout;
    const std::pair<int, const char*> shown[] = {
        {kIdPowerSnr, "PELMORA SNR (dB)"}, {kIdTrueSnr, "True SNR (dB)"},       {kIdIVariance, "I Variance (dB)"},
        {kIdQVariance, "Q Variance (dB)"}, {kIdCurrentChannel, "Current Channel"}, {kIdCurrentSignal, "Current Signal Type"},
        {kIdCurrentDataPilot, "Current Data/Pilot"},
    };
    int row = 0;
    for (auto [id, label] : shown) {
        readouts->addWidget(new QLabel(label, this), row, 0);
        readouts->addWidget(readOnly(id), row++, 1);
    }

    auto* group = new QGroupBox("New Signal Selection", this);
    auto* selection = new QGridLayout(group);
    auto* channel = new QLineEdit(group);
    channel->setObjectName(Id(kIdChannel));
    m_controls[kIdChannel] = channel;
    auto combo = [&](int id, std::vector<std::string> items) {
        auto* box = new QComboBox(group);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setObjectName(Id(id));
        std::sort(items.begin(), items.end());
        for (const std::string& item : items)
            box->addItem(QString::fromStdString(item));
        m_controls[id] = box;
        return box;
    };
    selection->addWidget(new QLabel("Channel", group), 0, 0);
    selection->addWidget(channel, 0, 1);
    selection->addWidget(new QLabel("Signal Type", group), 1, 0);
    selection->addWidget(combo(kIdSignal, {std::begin(kSignalTexts), std::end(kSignalTexts)}), 1, 1);
    selection->addWidget(new QLabel("Data/Pilot", group), 2, 0);
    selection->addWidget(combo(kIdDataPilot, {std::begin(kDataPilotTexts), std::end(kDataPilotTexts)}), 2, 1);
    auto button = [this](int id, const char* text, QWidget* parentWidget) {
        auto* b = new QPushButton(text, parentWidget);
        b->setObjectName(Id(id));
        m_controls[id] = b;
        return b;
    };
    QPushButton* enter = button(kIdEnter, "Enter", group);
    selection->addWidget(enter, 3, 1);

    QPushButton* write = button(kIdWriteToFile, "Write To File", this);
    QPushButton* close = button(kIdCloseFile, "Close File", this);
    close->setEnabled(false);
    QPushButton* mode = button(kIdPlotMode, "Spectral Plot", this);

    auto* side = new QVBoxLayout;
    side->addLayout(readouts);
    side->addWidget(group);
    side->addWidget(write);
    side->addWidget(close);
    side->addWidget(mode);
    side->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addWidget(m_chartFrame, 0, Qt::AlignTop);
    top->addLayout(side);

    m_chartOps = chartOps ? chartOps(m_chartFrame) : MakeBindingChartOps(m_chartFrame);
    m_logic = std::make_unique<CScatterPlotLogic>(*this, *m_chartOps);
    QObject::connect(enter, &QPushButton::clicked, [this] { m_logic->OnEnter(); });
    QObject::connect(write, &QPushButton::clicked, [this] { m_logic->OnWriteToFile(); });
    QObject::connect(close, &QPushButton::clicked, [this] { m_logic->OnCloseFile(); });
    QObject::connect(mode, &QPushButton::clicked, [this] { m_logic->OnTogglePlotMode(); });
}

CViewScatterPlot::~CViewScatterPlot() { OnDestroy(); }

void CViewScatterPlot::OnInitialUpdate()
{
    m_cookie = theDataObjectBinaryMsg10.AddListener(GetSafeHwnd());
    m_logic->OnInitialUpdate();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->adjustSize();
            break;
        }
}

void CViewScatterPlot::OnDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // The chart goes here, before Qt deletes the frame's children.
    m_logic->OnDestroy();
    if (m_cookie) {
        theDataObjectBinaryMsg10.RemoveListener(m_cookie);
        m_cookie = 0;
    }
}

LRESULT CViewScatterPlot::OnWindowMessage(UINT message, WPARAM, LPARAM lParam)
{
    // Compared, never followed: only message 10's decoder counts.
    if (message == WM_DATAOBJECT_UPDATE && !m_destroyed &&
        lParam == reinterpret_cast<LPARAM>(static_cast<CDataObjectRoot*>(&theDataObjectBinaryMsg10)))
        m_logic->OnDataObjectUpdate();
    return 0;
}

QWidget* CViewScatterPlot::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

std::string CViewScatterPlot::GetControlText(int id)
{
    QWidget* w = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text().toStdString();
    if (auto* box = qobject_cast<QComboBox*>(w))
        return box->currentText().toStdString();
    if (auto* button = qobject_cast<QPushButton*>(w))
        return button->text().toStdString();
    return {};
}

void CViewScatterPlot::SetControlText(int id, const std::string& text)
{
    QWidget* w = Control(id);
    const QString t = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(t);
    else if (auto* box = qobject_cast<QComboBox*>(w))
        box->setCurrentText(t);
    else if (auto* button = qobject_cast<QPushButton*>(w))
        button->setText(t);
}

void CViewScatterPlot::EnableControl(int id, bool enable)
{
    if (QWidget* w = Control(id))
        w->setEnabled(enable);
}

void CViewScatterPlot::ShowReadouts(const SScatterReadouts& r)
{
    SetControlText(kIdCurrentChannel, std::to_string(r.channel));
    SetControlText(kIdPowerSnr, Shortest(r.powerSnr));
    SetControlText(kIdQVariance, Shortest(r.qVariance));
    SetControlText(kIdIVariance, Shortest(r.iVariance));
    SetControlText(kIdTrueSnr, Shortest(r.trueSnr));
    SetControlText(kIdCurrentSignal, r.signal);
    SetControlText(kIdCurrentDataPilot, r.dataPilot);
}

int CViewScatterPlot::MessageBox(const std::string& text, const std::string& caption, UINT type)
{
    if (CMainWindow* main = MainWindow())
        return main->MessageBox(text, caption, type);
    QMessageBox::critical(this, QString::fromStdString(caption), QString::fromStdString(text));
    return IDOK;
}

bool CViewScatterPlot::ChooseSampleFile(std::string& path)
{
    if (TheFileChooser())
        return TheFileChooser()(this, path);
    // A save dialog asks before it replaces a file; no filter, no default extension.
    const QString chosen = QFileDialog::getSaveFileName(this);
    path = chosen.toStdString();
    return !chosen.isEmpty();
}

void CViewScatterPlot::SendToReceiver(const std::string& command)
{
    if (CMainWindow* main = MainWindow())
        main->Frame().SendToReceiver(command.data(), int(command.size()), TRUE);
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
    const QRect r = m_chartFrame->rect();
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

COLORREF CViewScatterPlot::ButtonFaceColour()
{
    const QColor c = palette().color(QPalette::Button);
    return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
}

void RegisterScatterView()
{
    RegisterViewFactory("ScatterVw", [](CDocument&) -> QWidget* { return new CViewScatterPlot; });
}

void InstallChartSeams(SAppSeams& seams)
{
    seams.chartDllAddRef = [] { ChartDllAddRef(); };
    seams.chartDllRelease = [] { ChartDllRelease(); };
    seams.isChartDllLoaded = [] { return IsChartDllLoaded(); };
}
