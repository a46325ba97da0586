/*
 * Shows the ionosphere map as a cell scroll view fed by the binary message 80 decoder, and builds
 * the Qt scale, custom borders and coverage dialogs over the logic classes. A message 80 update
 * starts the view state's countdown, WM_TIMER ticks advance it, and all cells are recomputed when
 * it runs out. The two menu commands run the scale or coverage dialog; on OK the view takes the
 * new full scale or rebuilds the grid, then repaints. One static set of seams holds the area
 * source, the SBAS switch and the dialog runners, and the static setters replace them so tests can
 * answer in place of the MDI area, the main frame and the modal dialogs.
 */
#include "views/IonoView.h"

#include "decode/BinaryDecoders.h"
#include "elements/DrawIono.h"
#include "platform/Format.h"
#include "platform/LogFont.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "shell/AppCommand.h"
#include "shell/DocumentsViews.h"
#include "shell/MainFrame.h"
#include "shell/MainWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Object names of the form id<N> carry the resource control ids, so a control can be found by its
// id. The custom dialog's accept matches error.control this way.
QString IdName(int id) { return QStringLiteral("id%1").arg(id); }

CIonoViewState::SWaasSwitch MainFrameSwitch()
{
    CIonoViewState::SWaasSwitch waas;
    // Each callback looks up the main frame when it is called, not when the switch is built, so it
    // always acts on the frame that is current at that moment.
    waas.isOn = [] {
        // With no frame, reporting TRUE makes OnOpen treat processing as already on and leave it
        // alone.
        CMainFrame* f = CurrentMainFrame();
        return f ? f->IsProcessWaasOn() : TRUE; // no frame: nothing to switch
    };
    waas.set = [](BOOL on) {
        if (CMainFrame* f = CurrentMainFrame())
            f->SetProcessWaas(on);
    };
    waas.userToggles = [] {
        CMainFrame* f = CurrentMainFrame();
        return f ? f->GetWaasUserToggles() : 0;
    };
    return waas;
}

QMdiSubWindow* SubWindowOf(const QWidget* view)
{
    // Walks up every ancestor, so the nearest QMdiSubWindow is found at any nesting depth. Returns
    // nullptr when there is none.
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

QSize MdiViewport(const QWidget* view)
{
    QMdiSubWindow* sub = SubWindowOf(view);
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // Outside an MDI area the room is an empty size, so a map of positive size counts as not
    // fitting.
    return area ? area->viewport()->size() : QSize();
}

// The defaults are the MDI viewport and the main frame switch. Empty runners mean the real modal
// dialogs run.
struct SIonoSeams {
    CViewIono::AreaSource area = MdiViewport;
    CIonoViewState::SWaasSwitch waas = MainFrameSwitch();
    CViewIono::ScaleRunner scale;
    CViewIono::CoverageRunner coverage;
    CIonoCoverageDialog::CustomRunner custom;
};

SIonoSeams& Seams()
{
    // A function-local static, built on first use and shared by every view and dialog in this
    // file.
    static SIonoSeams seams;
    return seams;
}

void ShowBox(QWidget* parent, const std::string& text)
{
    QMessageBox::warning(parent, "Pelmora", QString::fromStdString(text));
}

QDialogButtonBox* OkCancel(QDialog* dialog)
{
    // The button box is a child of the dialog. OK goes through accept, which each dialog here
    // overrides to validate before closing.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(IdName(IDOK));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(IdName(IDCANCEL));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

// ---- view ------------------------------------------------------------------------------------------

CViewIono::AreaSource CViewIono::SetAreaSource(AreaSource source)
{
    // An empty source restores the MDI viewport. The previous source is returned so the caller can
    // put it back.
    return std::exchange(Seams().area, source ? std::move(source) : AreaSource(MdiViewport));
}

CIonoViewState::SWaasSwitch CViewIono::SetWaasSwitch(CIonoViewState::SWaasSwitch waas)
{
    // A switch without isOn would make OnOpen do nothing, so an empty argument restores the main
    // frame switch instead.
    if (!waas.isOn)
        waas = MainFrameSwitch();
    return std::exchange(Seams().waas, std::move(waas));
}

void CViewIono::SetDialogRunners(ScaleRunner scale, CoverageRunner coverage)
{
    // Passing empty runners brings the real dialogs back.
    Seams().scale = std::move(scale);
    Seams().coverage = std::move(coverage);
}

CViewIono::CViewIono(QWidget* parent)
    : CCellScrollView(kViewIonoId, {&theDataObjectBinaryMsg80}, {}, parent)
{
    setObjectName("ionoView");
    SIonoCoverageRect rc;
    GetIonoCoverage(&rc);
    // The grid is built from the stored coverage in the constructor, so GetTotalSize has a real
    // size before the first layout.
    CDrawIono::BuildGrid(rc.left, rc.top, rc.right, rc.bottom);
}

// DestroyWindow is called from this destructor, where virtual calls still reach CViewIono's own
// overrides.
CViewIono::~CViewIono() { DestroyWindow(); }

// The cells live in CDrawIono's static state, not in this view object.
void CViewIono::DestroyCells() { CDrawIono::DestroyAll(); }

SIZE CViewIono::GetTotalSize() { return CDrawIono::GetTotalSize(); }

void CViewIono::OnInitialUpdate()
{
    CCellScrollView::OnInitialUpdate();
    // The base update runs first. Then SBAS processing is switched on if it is off, and the view
    // remembers that it did so.
    m_state.OnOpen(Seams().waas);
}

void CViewIono::ResizeParentToFit()
{
    // A map larger than the room opens at the default share of the MDI area, as other views do; the
    // frame as it comes from the MDI area is only a few pixels.
    const SIZE total = GetTotalSize();
    const QSize room = Seams().area ? Seams().area(this) : QSize();
    // The map fits only when it is strictly smaller in both directions: 600x400 fits an 800x600
    // viewport, but 800x400 does not. The flag is set before the base call so the base sees this
    // map's fit.
    m_fitsParent = total.cx < room.width() && total.cy < room.height();
    CCellScrollView::ResizeParentToFit();
}

void CViewIono::OnDestroy()
{
    CCellScrollView::OnDestroy();
    // The base is torn down first. Processing is then switched off only if this view still owns
    // it.
    m_state.OnClose(Seams().waas);
}

void CViewIono::OnDataObjectUpdate(LPARAM decoder)
{
    // The decoder arrives in LPARAM as its CDataObjectRoot pointer. Casting the global to that
    // same base gives the same value, so updates from any other decoder are ignored.
    if (decoder == reinterpret_cast<LPARAM>(static_cast<CDataObjectRoot*>(&theDataObjectBinaryMsg80)))
        m_state.OnDataObjectUpdate();
}

LRESULT CViewIono::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The view asks for no message: the main frame keeps message 80 on while it processes SBAS.
    if (message == WM_TIMER) {
        // Every tick advances the countdown, but the cells are recomputed only on the tick that
        // ends it. The timer message is consumed either way.
        if (m_state.OnTimer())
            CDrawIono::UpdateAll(this);
        return 0;
    }
    return CCellScrollView::OnWindowMessage(message, wParam, lParam);
}

BOOL CViewIono::OnCommand(UINT id)
{
    // Any other id returns FALSE so it is handled elsewhere.
    if (id == kIdMapScale)
        OnMapScale();
    else if (id == kIdCoverageZone)
        OnCoverageZone();
    else
        return FALSE;
    return TRUE;
}

BOOL CViewIono::OnUpdateCommand(CCmdUI& ui)
{
    if (ui.m_nID != kIdMapScale && ui.m_nID != kIdCoverageZone)
        return FALSE;
    // Both commands are enabled without any condition. Other ids return FALSE and are left to
    // other handlers.
    ui.Enable(TRUE);
    return TRUE;
}

void CViewIono::OnMapScale()
{
    CIonoScaleDlg logic;
    // The dialog opens on the current full scale in metres; for example, 256 is shown as 16.
    logic.m_value = IonoScaleMetres(CDrawIono::GetFullScale());
    int result = IDCANCEL;
    // A seam runner answers in place of the modal dialog. For the real dialog, Accepted maps to
    // IDOK and anything else to IDCANCEL.
    if (Seams().scale)
        result = Seams().scale(logic);
    else {
        CIonoScaleDialog dialog(logic, this);
        result = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    }
    if (result != IDOK)
        return;
    // The metres go back to 1/16 m. The cells are not rebuilt, only repainted, and the title picks
    // up the new scale.
    CDrawIono::SetFullScale(IonoFullScaleOf(logic.m_value));
    Canvas()->update();
}

void CViewIono::OnCoverageZone()
{
    int result = IDCANCEL;
    if (Seams().coverage)
        result = Seams().coverage(this);
    else {
        // On OK this dialog writes the coverage globals itself, so the view only reads them back
        // afterwards.
        CIonoCoverageDialog dialog(this);
        result = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    }
    if (result != IDOK)
        return;
    SIonoCoverageRect rc;
    GetIonoCoverage(&rc);
    // The old cells are destroyed and the grid is rebuilt for the new rectangle. The scroll sizes
    // then follow the new total size.
    CDrawIono::DestroyAll();
    CDrawIono::BuildGrid(rc.left, rc.top, rc.right, rc.bottom);
    CDrawDevice dc(this, TRUE);
    dc.SetScrollSizes(CDrawIono::GetTotalSize());
    Canvas()->update();
}

void CViewIono::DrawCells(CDrawDevice& dc, const RECT& clip)
{
    IDrawSurface* s = dc.Surface();
    if (!s)
        return;
    // The title is drawn first and the axes last, so the ticks, edges and labels lie on top of the
    // cells.
    DrawTitle(*s);
    CDrawIono::DrawAll(dc, clip);
    DrawAxes(*s);
}

void CViewIono::DrawTitle(IDrawSurface& dc)
{
    LOGFONT font;
    MakeArialLogFont(&font, 20, 0, TRUE);
    // The alignment and font are swapped in and restored afterwards, so the cells and axes start
    // from the surface's earlier settings.
    const UINT oldAlign = dc.SetTextAlign(TA_CENTER | TA_TOP);
    const LOGFONT oldFont = dc.SelectFont(font);
    // The title is centred over the map's full total width, 8 units below the top.
    dc.TextOut(CDrawIono::GetTotalSize().cx / 2, 8, IonoTitleText(CDrawIono::GetFullScale()));
    dc.SelectFont(oldFont);
    dc.SetTextAlign(oldAlign);
}

void CViewIono::DrawAxes(IDrawSurface& dc)
{
    LOGFONT font;
    MakeArialLogFont(&font, 14, 0, FALSE);
    const LOGFONT oldFont = dc.SelectFont(font);
    RECT m;
    CDrawIono::GetMapRect(&m);
    // A 16-unit cross is drawn at each of the map's four corners, then the left and top edges as
    // full lines.
    const POINT corners[4] = {{m.left, m.top}, {m.right, m.top}, {m.left, m.bottom}, {m.right, m.bottom}};
    for (const POINT& p : corners) {
        dc.MoveTo(p.x - 8, p.y);
        dc.LineTo(p.x + 8, p.y);
        dc.MoveTo(p.x, p.y - 8);
        dc.LineTo(p.x, p.y + 8);
    }
    dc.MoveTo(m.left, m.top);
    dc.LineTo(m.left, m.bottom);
    dc.MoveTo(m.left, m.top);
    dc.LineTo(m.right, m.top);

    // The degree sign is one Latin-1 byte.
    const UINT oldAlign = dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    POINT at;
    int degrees = 0;
    // NextLatitudeLine is first called with first TRUE, then with FALSE, until it returns FALSE.
    // Each line gets an 8-unit tick to the left of its point, with the label right-aligned on the
    // tick's baseline.
    for (BOOL first = TRUE; CDrawIono::NextLatitudeLine(first, &at, &degrees); first = FALSE) {
        dc.MoveTo(at.x - 8, at.y);
        dc.LineTo(at.x, at.y);
        dc.TextOut(at.x - 8, at.y, Format("%d\xB0", degrees));
    }
    dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    // Longitude ticks rise 8 units above their point, and their labels are centred above the
    // ticks.
    for (BOOL first = TRUE; CDrawIono::NextLongitudeLine(first, &at, &degrees); first = FALSE) {
        dc.MoveTo(at.x, at.y - 8);
        dc.LineTo(at.x, at.y);
        dc.TextOut(at.x, at.y - 8, Format("%d\xB0", degrees));
    }
    dc.SetTextAlign(oldAlign);
    dc.SelectFont(oldFont);
}

// ---- scale dialog ----------------------------------------------------------------------------------

CIonoScaleDialog::CIonoScaleDialog(CIonoScaleDlg& logic, QWidget* parent) : QDialog(parent), m_logic(logic)
{
    // The dialog's name and the edit's name carry the resource ids 153 and kIdValue.
    setObjectName(IdName(153));
    setWindowTitle("Iono Map Scale");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Iono Scale Value", this);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(new QLabel("Enter the value at which the Iono map squares will touch", group));
    m_edit = new QLineEdit(QString::fromStdString(m_logic.FormatValue()), group);
    m_edit->setObjectName(IdName(CIonoScaleDlg::kIdValue));
    inner->addWidget(m_edit);
    layout->addWidget(group);
    layout->addWidget(OkCancel(this));
    // The default hook shows a warning box. SetMessageBoxHook can replace the hook, and an empty
    // hook shows nothing.
    m_box = [this](const std::string& text) { ShowBox(this, text); };
}

void CIonoScaleDialog::accept()
{
    std::string error;
    // A refused value keeps the dialog open with the edit focused and its text selected. On
    // success m_logic.m_value holds the number for the caller.
    if (!m_logic.SaveAndValidate(m_edit->text().toStdString(), error)) {
        if (m_box)
            m_box(error);
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    QDialog::accept();
}

// ---- custom borders dialog -------------------------------------------------------------------------

CIonoCustomDialog::CIonoCustomDialog(CDlgIonoCustom& logic, QWidget* parent) : QDialog(parent), m_logic(logic)
{
    setObjectName(IdName(151));
    setWindowTitle("Configure Iono Map Borders");
    auto* layout = new QVBoxLayout(this);
    struct SRow {
        int edit;
        int firstRadio;
        const char* label;
        const char* first;
        const char* second;
        double value;
        int secondOn;
    };
    // Each row copies the logic's starting value and hemisphere flag. The rows follow the order of
    // m_edits: top, bottom, left, right.
    const SRow rows[4] = {
        {CDlgIonoCustom::kIdTop, CDlgIonoCustom::kIdTopNorth, "Latitude (degrees)", "North", "South", m_logic.m_top,
         m_logic.m_topSouth},
        {CDlgIonoCustom::kIdBottom, CDlgIonoCustom::kIdBottomNorth, "Latitude (degrees)", "North", "South",
         m_logic.m_bottom, m_logic.m_bottomSouth},
        {CDlgIonoCustom::kIdLeft, CDlgIonoCustom::kIdLeftEast, "Longitude (degrees)", "East", "West", m_logic.m_left,
         m_logic.m_leftWest},
        {CDlgIonoCustom::kIdRight, CDlgIonoCustom::kIdRightEast, "Longitude (degrees)", "East", "West",
         m_logic.m_right, m_logic.m_rightWest},
    };
    QGridLayout* grids[2];
    for (int g = 0; g < 2; ++g) {
        auto* group = new QGroupBox(g == 0 ? "Upper Left Corner" : "Lower Right Corner", this);
        grids[g] = new QGridLayout(group);
        layout->addWidget(group);
    }
    // Upper left: top latitude and left longitude; lower right: bottom latitude and right longitude.
    const int groupOf[4] = {0, 1, 0, 1};
    // rowIn puts latitudes on row 0 and longitudes on row 1 of each group; for example, i = 2
    // (left) lands in group 0, row 1.
    const int rowIn[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const SRow& r = rows[i];
        QGridLayout* grid = grids[groupOf[i]];
        QWidget* owner = grid->parentWidget();
        // %.15g prints whole numbers without decimals, so 45 shows as "45".
        m_edits[i] = new QLineEdit(QString::fromStdString(Format("%.15g", r.value)), owner);
        m_edits[i]->setObjectName(IdName(r.edit));
        auto* first = new QRadioButton(r.first, owner);
        first->setObjectName(IdName(r.firstRadio));
        m_second[i] = new QRadioButton(r.second, owner);
        // The second radio's id is always the first radio's id plus one.
        m_second[i]->setObjectName(IdName(r.firstRadio + 1));
        // Each row has its own QButtonGroup, so its two radios are exclusive with each other but
        // not with other rows.
        auto* buttons = new QButtonGroup(this);
        buttons->addButton(first);
        buttons->addButton(m_second[i]);
        (r.secondOn ? m_second[i] : first)->setChecked(true);
        grid->addWidget(new QLabel(r.label, owner), rowIn[i], 0);
        grid->addWidget(m_edits[i], rowIn[i], 1);
        grid->addWidget(first, rowIn[i], 2);
        grid->addWidget(m_second[i], rowIn[i], 3);
    }
    layout->addWidget(OkCancel(this));
    m_box = [this](const std::string& text) { ShowBox(this, text); };
}

void CIonoCustomDialog::accept()
{
    CDlgIonoCustom::SExchangeError error;
    // The numbers are checked first. The radios are read into the logic only once all four edits
    // pass.
    if (!m_logic.SaveAndValidate(m_edits[0]->text().toStdString(), m_edits[1]->text().toStdString(),
                                 m_edits[2]->text().toStdString(), m_edits[3]->text().toStdString(), error)) {
        if (m_box)
            m_box(error.text);
        // Focus goes to the edit whose object name matches the control id in error.control.
        for (QLineEdit* edit : m_edits)
            if (edit->objectName() == IdName(error.control)) {
                edit->setFocus();
                edit->selectAll();
            }
        return;
    }
    // A checked second radio (South or West) stores 1, and the first radio stores 0.
    m_logic.m_topSouth = m_second[0]->isChecked();
    m_logic.m_bottomSouth = m_second[1]->isChecked();
    m_logic.m_leftWest = m_second[2]->isChecked();
    m_logic.m_rightWest = m_second[3]->isChecked();
    // Edges on one and the same multiple of 10 degrees would leave the map nothing to divide.
    if (const std::string refusal = m_logic.CheckArea(); !refusal.empty()) {
        if (m_box)
            m_box(refusal);
        return;
    }
    QDialog::accept();
}

// ---- coverage dialog -------------------------------------------------------------------------------

CIonoCoverageDialog::CustomRunner CIonoCoverageDialog::SetCustomRunner(CustomRunner run)
{
    // Returns the previous runner. An empty runner means the real CIonoCustomDialog runs.
    return std::exchange(Seams().custom, std::move(run));
}

CIonoCoverageDialog::CIonoCoverageDialog(QWidget* parent) : QDialog(parent)
{
    // By the time this body runs, m_logic has already read the stored coverage and Extend Map, so
    // LoadControls at the end shows them.
    setObjectName(IdName(155));
    setWindowTitle("Iono Map Coverage");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Zones", this);
    auto* zones = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(this);
    const char* names[5] = {"WAAS North America", "EGNOS Europe", "MSAS Japan", "GAGAN India", "Custom"};
    for (int i = 0; i < 5; ++i) {
        m_zones[i] = new QRadioButton(names[i], group);
        m_zones[i]->setObjectName(IdName(DlgIonoCoverage::kIdFirstZone + i));
        // Button id i is the zone index that OnZone receives. The matching object name is
        // kIdFirstZone + i.
        buttons->addButton(m_zones[i], i);
        zones->addWidget(m_zones[i]);
    }
    connect(buttons, &QButtonGroup::idClicked, this, [this](int zone) { OnZone(zone); });
    layout->addWidget(group);
    m_defineCustom = new QPushButton("Define &Custom ...", this);
    m_defineCustom->setObjectName(IdName(DlgIonoCoverage::kIdDefineCustom));
    connect(m_defineCustom, &QPushButton::clicked, this, [this] { OnDefineCustom(); });
    layout->addWidget(m_defineCustom);
    m_extendMap = new QCheckBox("Extend Map", this);
    m_extendMap->setObjectName(IdName(DlgIonoCoverage::kIdExtendMap));
    layout->addWidget(m_extendMap);
    auto* text = new QLabel("Extend Map to allow Pelmora to extrapolate ionosphere 5 to 10 degrees beyond grid points",
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(OkCancel(this));
    LoadControls();
}

void CIonoCoverageDialog::LoadControls()
{
    // A zone index outside 0 to 4 leaves every radio unchecked.
    if (m_logic.m_zone >= 0 && m_logic.m_zone < 5)
        m_zones[m_logic.m_zone]->setChecked(true);
    m_extendMap->setChecked(m_logic.m_extendMap != FALSE);
    m_defineCustom->setEnabled(m_logic.IsDefineCustomEnabled() != FALSE);
}

void CIonoCoverageDialog::OnZone(int zone)
{
    // The checkbox is copied into the logic before each logic call, so the logic always holds the
    // state the user sees.
    m_logic.m_extendMap = m_extendMap->isChecked();
    m_logic.OnZone(zone);
    m_defineCustom->setEnabled(m_logic.IsDefineCustomEnabled() != FALSE);
}

void CIonoCoverageDialog::OnDefineCustom()
{
    // This copy matters here because a reload below sets the checkbox from the logic.
    m_logic.m_extendMap = m_extendMap->isChecked();
    const BOOL reload = m_logic.OnDefineCustom([this](CDlgIonoCustom& custom) {
        // The runner seam is checked on every run, with a modal CIonoCustomDialog as the fallback.
        if (Seams().custom)
            return Seams().custom(custom, this);
        CIonoCustomDialog dialog(custom, this);
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    m_defineCustom->setEnabled(m_logic.IsDefineCustomEnabled() != FALSE);
    // The controls are reloaded only when the custom corners matched a zone, so that zone's radio
    // is checked.
    if (reload)
        LoadControls();
}

void CIonoCoverageDialog::accept()
{
    m_logic.m_extendMap = m_extendMap->isChecked();
    // OnOK writes the coverage and Extend Map to the globals and saves them before the dialog
    // closes.
    m_logic.OnOK();
    QDialog::accept();
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterIonoViews()
{
    // Every view of kind kViewIonoId is a new CViewIono. The document is not used.
    RegisterViewFactory(kViewIonoId, [](CDocument&) -> QWidget* { return new CViewIono; });
}
