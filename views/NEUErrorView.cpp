/*
 * Shows north, east and up position errors as three fixed-size charts, with the current errors and
 * DOPs as labels, all taken from the shared NEU store. On first show the view loads the user
 * location, builds the charts by replaying the store and hands the store its window handle. Each
 * later update message adds only the points not yet drawn. If the store's reader was lapped, the
 * update replays everything instead. The location and graph dialogs run through replaceable
 * function objects, and the graph dialog validates both fields before applying them.
 */
#include "views/NEUErrorView.h"

#include "decode/MsgSlots.h"
#include "decode/UserLocation.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtDrawSurface.h"
#include "shell/DocumentsViews.h"
#include "shell/UserLocationDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

// ---- the chart widget -------------------------------------------------------------------------------

CGenPlotWidget::CGenPlotWidget(int width, int height, QWidget* parent) : QWidget(parent)
{
    // Qt skips erasing the background; paintEvent fills the exposed rectangle white itself before
    // the chart draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The chart keeps pixel positions, not values: a resize would break its trace.
    setFixedSize(width, height);
    m_plot.Attach(this);
}

RECT CGenPlotWidget::GetClientRect() const { return {0, 0, width(), height()}; }

void CGenPlotWidget::InvalidateRect(const RECT* rc, BOOL)
{
    // A RECT's right and bottom become a width and height, and null means the whole widget; the
    // erase flag is unused since every paint fills white.
    const QRect r = rc ? QRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top) : rect();
    // m_dirty collects requested areas until paintEvent subtracts what Qt actually repainted.
    m_dirty += r;
    update(r);
}

void CGenPlotWidget::paintEvent(QPaintEvent* event)
{
    m_dirty -= event->region();
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    platform::CQtDrawSurface surface(painter, event->rect());
    m_plot.OnPaint(surface);
}

void CGenPlotWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_plot.OnSize(0, width(), height());
}

// ---- the view ---------------------------------------------------------------------------------------

namespace {

constexpr int kCurrentGroup = -1;
constexpr int kDopGroup = -2;

// The form's controls; the negative ids name the two group boxes so their labels can refer to
// them.
constexpr SFormControl kControls[] = {
    {EFormControl::Frame, CViewNEUerrors::kIdNorthChart, "", 0, 0, 2, 1, 0, CViewNEUerrors::kChartWidth,
     CViewNEUerrors::kChartHeight},
    {EFormControl::Frame, CViewNEUerrors::kIdEastChart, "", 2, 0, 2, 1, 0, CViewNEUerrors::kChartWidth,
     CViewNEUerrors::kChartHeight},
    {EFormControl::Frame, CViewNEUerrors::kIdUpChart, "", 4, 0, 2, 1, 0, CViewNEUerrors::kChartWidth,
     CViewNEUerrors::kChartHeight},
    {EFormControl::Group, kCurrentGroup, "Current Errors", 0, 1, 2, 1},
    {EFormControl::Label, 0, "North", 0, 0, 1, 1, kCurrentGroup},
    {EFormControl::Label, 1043, "", 0, 1, 1, 1, kCurrentGroup, 90},
    {EFormControl::Label, 0, "m", 0, 2, 1, 1, kCurrentGroup},
    {EFormControl::Label, 0, "East", 1, 0, 1, 1, kCurrentGroup},
    {EFormControl::Label, 1044, "", 1, 1, 1, 1, kCurrentGroup, 90},
    {EFormControl::Label, 0, "m", 1, 2, 1, 1, kCurrentGroup},
    {EFormControl::Label, 0, "Up", 2, 0, 1, 1, kCurrentGroup},
    {EFormControl::Label, 1045, "", 2, 1, 1, 1, kCurrentGroup, 90},
    {EFormControl::Label, 0, "m", 2, 2, 1, 1, kCurrentGroup},
    {EFormControl::Group, kDopGroup, "DOPs", 2, 1, 2, 1},
    {EFormControl::Label, 0, "P-DOP", 0, 0, 1, 1, kDopGroup},
    {EFormControl::Label, 1046, "", 0, 1, 1, 1, kDopGroup, 90},
    {EFormControl::Label, 0, "H-DOP", 1, 0, 1, 1, kDopGroup},
    {EFormControl::Label, 1047, "", 1, 1, 1, 1, kDopGroup, 90},
    {EFormControl::Label, 0, "V-DOP", 2, 0, 1, 1, kDopGroup},
    {EFormControl::Label, 1048, "", 2, 1, 1, 1, kDopGroup, 90},
    {EFormControl::Label, CViewNEUerrors::kIdUnits, "Meters x 10", 4, 1},
    {EFormControl::Button, CViewNEUerrors::kIdOk, "OK", 5, 1},
};

constexpr SDialogTemplate kTemplate{147, kControls};

CViewNEUerrors::DialogRunner& LocationDialogRunner()
{
    // Built once on first use and replaceable through SetLocationDialogRunner; the dialog result
    // is reduced to IDOK or IDCANCEL.
    static CViewNEUerrors::DialogRunner runner = [](QWidget* parent) {
        return RunUserLocationDialog(parent) == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    return runner;
}

CViewNEUerrors::DialogRunner& GraphDialogRunner()
{
    static CViewNEUerrors::DialogRunner runner = [](QWidget* parent) {
        CNEUGraphDlg dlg(parent);
        return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    };
    return runner;
}

} // namespace

void CViewNEUerrors::SetLocationDialogRunner(DialogRunner runner) { LocationDialogRunner() = std::move(runner); }

void CViewNEUerrors::SetGraphDialogRunner(DialogRunner runner) { GraphDialogRunner() = std::move(runner); }

CViewNEUerrors::CViewNEUerrors(QWidget* parent)
    : CFormView(kTemplate, parent), m_requests(kViewNeuId, {kSlotMsg1, kSlotMsg2})
{
    setObjectName("neuErrorView");
    const int ids[3] = {kIdNorthChart, kIdEastChart, kIdUpChart};
    for (int i = 0; i < 3; ++i) {
        // Each chart is made without a parent and put in place of its frame control, and its size
        // is fixed again after the swap.
        m_charts[i] = new CGenPlotWidget(kChartWidth, kChartHeight);
        ReplaceControl(ids[i], m_charts[i]);
        m_charts[i]->setFixedSize(kChartWidth, kChartHeight);
    }
    if (auto* ok = Control<QPushButton>(kIdOk))
        QObject::connect(ok, &QPushButton::clicked, this, [this] {
            for (QWidget* w = parentWidget(); w; w = w->parentWidget())
                if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                    sub->close();
                    return;
                }
        });
}

CViewNEUerrors::~CViewNEUerrors() { DestroyWindow(); }

void CViewNEUerrors::DoDataExchange(CDataExchange& dx) { dx.Text(kIdUnits, m_unitLabel); }

void CViewNEUerrors::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // A stored location is tried silently first, and the plots are then built without asking.
    if (!theUserLocation.loaded)
        LoadUserLocation();
    SetupPlots(false);
    ShowCurrent();
    ResizeParentToFit();
    // The User Location dialog, when one is needed, comes once the view is on the screen.
    if (!theUserLocation.loaded)
        QTimer::singleShot(0, this, [this] {
            if (!IsWindowDestroyed() && !theUserLocation.loaded)
                SetupPlots(true);
        });
}

void CViewNEUerrors::SetupPlots(bool askLocation)
{
    // Loops until a location loads or the dialog is cancelled; each accepted dialog is followed by
    // another load attempt.
    while (askLocation && !theUserLocation.loaded) {
        if (LoadUserLocation())
            break;
        if (LocationDialogRunner()(this) != IDOK)
            break;
    }
    // UpdateData(FALSE) below copies this label into the units control through DoDataExchange.
    m_unitLabel = NEUPlotAxes(theNEUSaver).unitLabel;
    Replay();
    UpdateData(FALSE);
    theNEUSaver.SetView(GetSafeHwnd());
}

// The charts emptied and set up from the store, then everything it holds added.
void CViewNEUerrors::Replay()
{
    const SNEUPlotAxes axes = NEUPlotAxes(theNEUSaver);
    const char* titles[3] = {"North Error", "East Error", "Up Error"};
    for (int i = 0; i < 3; ++i)
        m_charts[i]->Plot().SetParams((titles[i] + axes.titleSuffix).c_str(), axes.legend.c_str(),
                                      unsigned(theNEUSaver.Capacity()), unsigned(theNEUSaver.Range()),
                                      unsigned(theNEUSaver.Scale()), axes.pointsPerTick, unsigned(axes.yTick), FALSE);
    // Reading restarts from the oldest point, so the charts receive everything the store holds,
    // and each is repainted whole afterwards.
    theNEUSaver.ResetReadIndex();
    SNEUPoint p;
    while (theNEUSaver.ReadNext(&p)) {
        m_charts[0]->Plot().AddPoint(p.north, FALSE);
        m_charts[1]->Plot().AddPoint(p.east, FALSE);
        m_charts[2]->Plot().AddPoint(p.up, FALSE);
    }
    for (CGenPlotWidget* chart : m_charts)
        chart->InvalidateRect(nullptr, TRUE);
}

void CViewNEUerrors::ShowCurrent()
{
    const SNEUCurrentTexts texts = NEUCurrentTexts(theNEUSaver);
    // The six value labels are reached as consecutive ids from kIdNorth, and a label is set only
    // when its text changed.
    for (int i = 0; i < 6; ++i) {
        auto* field = Control<QLabel>(kIdNorth + i);
        const QString text = QString::fromLatin1(texts.values[i].c_str());
        if (field && field->text() != text)
            field->setText(text);
    }
}

// The posted pointer is never followed: the ring it points into may have been replaced since. The
// store says which points this view has not drawn yet.
void CViewNEUerrors::OnDataObjectUpdate(WPARAM, LPARAM lParam)
{
    // A zero lParam carries no update and is ignored.
    if (lParam == 0)
        return;
    // When the store overwrote points this reader had not read, the charts are rebuilt from
    // scratch; otherwise only unread points are added, each drawn as one new segment.
    if (theNEUSaver.ReaderLapped()) {
        Replay();
    } else {
        SNEUPoint p;
        while (theNEUSaver.ReadNext(&p)) {
            const int values[3] = {p.north, p.east, p.up};
            for (int i = 0; i < 3; ++i) {
                m_charts[i]->Plot().AddPoint(values[i], FALSE);
                m_charts[i]->Plot().DrawLastSegment();
            }
        }
    }
    ShowCurrent();
}

void CViewNEUerrors::OnTimer() { m_requests.OnTimer(); }

void CViewNEUerrors::OnDestroy()
{
    // Another view may have registered since, so the store is cleared only if it still holds this
    // view's handle.
    if (theNEUSaver.GetView() == GetSafeHwnd())
        theNEUSaver.SetView(0);
    m_requests.OnDestroy();
}

BOOL CViewNEUerrors::OnCommand(UINT id)
{
    // Other command ids return FALSE, as not handled here.
    if (id != kIdConfigureGraph)
        return FALSE;
    OnConfigureGraph();
    return TRUE;
}

BOOL CViewNEUerrors::OnUpdateCommand(CCmdUI& ui) { return ui.m_nID == kIdConfigureGraph ? TRUE : FALSE; }

void CViewNEUerrors::OnConfigureGraph()
{
    if (GraphDialogRunner()(this) != IDOK)
        return;
    // The store is reconfigured from theNEUPlotMinutes and theNEUPlotMaxTenths, then SetupPlots
    // replays it and may ask for a location again.
    theNEUSaver.Configure(16, theNEUPlotMinutes, theNEUPlotMaxTenths);
    SetupPlots(true);
}

// ---- the graph dialog -------------------------------------------------------------------------------

CNEUGraphDlg::CNEUGraphDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("id149");
    setWindowTitle("Configure NEU Graph");
    auto* grid = new QGridLayout(this);
    m_minutes = new QLineEdit(QString::fromStdString(m_logic.MinutesText()), this);
    // Object names are "id" plus the control id, so the edits and buttons can be found by name.
    m_minutes->setObjectName(QStringLiteral("id%1").arg(CDlgCnfigNEUGraph::kIdMinutes));
    m_meters = new QLineEdit(QString::fromStdString(m_logic.MetersText()), this);
    m_meters->setObjectName(QStringLiteral("id%1").arg(CDlgCnfigNEUGraph::kIdMeters));
    grid->addWidget(new QLabel("Minutes Along X-Axis:", this), 0, 0);
    grid->addWidget(m_minutes, 0, 1);
    grid->addWidget(new QLabel("Meters For Y-Axis:", this), 1, 0);
    grid->addWidget(m_meters, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("id1");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("id2");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 2, 0, 1, 2);
    // Warnings go through m_box; accept checks that it is set before calling it.
    m_box = [this](const std::string& text) { QMessageBox::warning(this, "Pelmora", QString::fromStdString(text)); };
}

void CNEUGraphDlg::accept()
{
    CDlgCnfigNEUGraph::SExchangeError error;
    // Both texts are passed as Latin-1, meters first; on failure the dialog stays open with the
    // edit the error names (meters, else minutes) focused and selected.
    if (!m_logic.SaveAndValidate(m_meters->text().toLatin1().toStdString(), m_minutes->text().toLatin1().toStdString(),
                                 error)) {
        if (m_box)
            m_box(error.text);
        QLineEdit* edit = error.control == CDlgCnfigNEUGraph::kIdMeters ? m_meters : m_minutes;
        edit->setFocus();
        edit->selectAll();
        return;
    }
    // Apply runs only after both values validated, before the dialog closes as accepted.
    m_logic.Apply();
    QDialog::accept();
}

// ---- registration -----------------------------------------------------------------------------------

void RegisterNEUViews()
{
    // The factory ignores the document, and each call makes a new view.
    RegisterViewFactory(kViewNeuId, [](CDocument&) -> QWidget* { return new CViewNEUerrors; });
}
