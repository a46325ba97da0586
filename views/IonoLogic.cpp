/*
 * Ionosphere view logic that runs without Qt. It converts the map's full scale between 1/16 m and
 * metres and runs a recompute countdown that decoder updates start and timer ticks advance. It
 * switches SBAS processing on at open and switches it off at close only while this view still owns
 * it. For the scale, custom borders and coverage dialogs it validates input before storing it. The
 * coverage dialog hands its rectangle to a CDlgIonoCustom, snaps what comes back to a zone or
 * keeps it as Custom, and on OK writes the choice to the coverage globals and saves it.
 */
#include "views/IonoLogic.h"

#include "platform/DataExchange.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"

#include <cmath>

// fullScale * 32 / 512 is fullScale / 16: for example, 256 gives 16.0 m.
double IonoScaleMetres(int fullScale) { return fullScale * 32.0 / 512.0; }

// metres * 512 * 0.03125 is metres * 16, rounded to the nearest integer for non-negative input:
// 4.0 m gives 64 and 32.0 m gives 512.
int IonoFullScaleOf(double metres) { return int(metres * 512 * 0.03125 + 0.5); }

std::string IonoTitleText(int fullScale)
{
    return Format("Iono Correctors (squares touch at %.1fm)", IonoScaleMetres(fullScale));
}

// ---- view state ------------------------------------------------------------------------------------

void CIonoViewState::OnDataObjectUpdate()
{
    // Only an idle counter is started. Updates that arrive while it counts do not restart it, so a
    // steady stream of updates still ends in a recompute.
    if (m_updateCounter == 0)
        m_updateCounter = 1;
}

BOOL CIonoViewState::OnTimer()
{
    if (m_updateCounter == 0)
        return FALSE;
    // From 1 the counter goes to 2, 3 and 4 on the first three ticks. The fourth tick makes it 5,
    // which resets it to idle and returns TRUE.
    if (++m_updateCounter <= 4)
        return FALSE;
    m_updateCounter = 0;
    return TRUE;
}

void CIonoViewState::OnOpen(const SWaasSwitch& waas)
{
    // Nothing happens when either callback is missing or processing is already on, so the view
    // claims only processing it switched on itself.
    if (!waas.isOn || !waas.set || waas.isOn())
        return;
    m_waasSwitched = TRUE;
    // The toggle count is kept so that OnClose can tell whether the user used the switch since.
    // Without that callback the count is 0.
    m_togglesAtOpen = waas.userToggles ? waas.userToggles() : 0;
    waas.set(TRUE);
}

void CIonoViewState::OnClose(const SWaasSwitch& waas)
{
    // The view owns the switch when it switched it on and the toggle count still matches, or
    // cannot be read. The flag is cleared either way, so a second close does nothing.
    const BOOL own = m_waasSwitched && (!waas.userToggles || waas.userToggles() == m_togglesAtOpen);
    m_waasSwitched = FALSE;
    if (own && waas.set)
        waas.set(FALSE);
}

// ---- scale dialog ----------------------------------------------------------------------------------

std::string CIonoScaleDlg::FormatValue() const { return Format("%.15g", m_value); }

bool CIonoScaleDlg::SaveAndValidate(const std::string& text, std::string& error)
{
    double v = 0.0;
    // ReadNumber writes error for unreadable text and CheckRange writes it for a value outside 4
    // to 32. m_value is left unchanged on any refusal.
    if (!ddx::ReadNumber(text, v, error) || !ddx::CheckRange(v, 4.0, 32.0, error))
        return false;
    m_value = v;
    return true;
}

// ---- custom borders --------------------------------------------------------------------------------

CDlgIonoCustom::CDlgIonoCustom(const SIonoCoverageRect& start)
    : m_top(std::fabs(double(start.top))), m_bottom(std::fabs(double(start.bottom))),
      m_left(std::fabs(double(start.left))), m_right(std::fabs(double(start.right))), m_leftWest(start.left < 0),
      m_rightWest(start.right < 0), m_bottomSouth(start.bottom < 0), m_topSouth(start.top < 0)
{
}

void CDlgIonoCustom::GetBorders(SIonoCoverageRect* out) const
{
    // A null out is ignored.
    if (!out)
        return;
    // The magnitudes are validated to 0-90 and 0-180, so they fit an int.
    auto edge = [](double magnitude, int negative) {
        // int() truncates toward zero: 45.7 with the west flag set gives -45.
        const int v = int(magnitude);
        return negative ? -v : v;
    };
    out->left = edge(m_left, m_leftWest);
    out->top = edge(m_top, m_topSouth);
    out->right = edge(m_right, m_rightWest);
    out->bottom = edge(m_bottom, m_bottomSouth);
}

bool CDlgIonoCustom::SaveAndValidate(const std::string& top, const std::string& bottom, const std::string& left,
                                     const std::string& right, SExchangeError& error)
{
    // Each entry holds references to its text and its member, so a single loop validates and
    // stores all four edits.
    struct SEdit {
        int id;
        const std::string& text;
        double& value;
        double max;
    };
    const SEdit edits[] = {{kIdTop, top, m_top, 90.0},
                           {kIdBottom, bottom, m_bottom, 90.0},
                           {kIdLeft, left, m_left, 180.0},
                           {kIdRight, right, m_right, 180.0}};
    for (const SEdit& e : edits) {
        double v = 0.0;
        if (!ddx::ReadNumber(e.text, v, error.text) || !ddx::CheckRange(v, 0.0, e.max, error.text)) {
            // The failing edit's id goes back so the dialog can focus that control.
            error.control = e.id;
            return false;
        }
        e.value = v;
    }
    return true;
}

std::string CDlgIonoCustom::CheckArea() const
{
    SIonoCoverageRect rc;
    GetBorders(&rc);
    // The borders are truncated to whole degrees and snapped just as OnDefineCustom will do, so
    // the check sees the rectangle the coverage dialog would keep.
    SnapIonoCoverage(&rc);
    if (!IsIonoCoverageEmpty(rc))
        return {};
    return "Neither the two latitudes nor the two longitudes may be the same multiple of 10 degrees; "
           "fractions of a degree are dropped.";
}

// ---- coverage dialog -------------------------------------------------------------------------------

DlgIonoCoverage::DlgIonoCoverage()
{
    // The dialog starts from the current coverage, and m_zone is whatever zone index FindIonoZone
    // reports for it.
    GetIonoCoverage(&m_custom);
    m_zone = FindIonoZone(&m_custom);
    m_extendMap = theIonoExtendMap;
}

void DlgIonoCoverage::OnZone(int zone)
{
    // An index outside 0 to kIonoCustomZone is ignored.
    if (zone < 0 || zone > kIonoCustomZone)
        return;
    m_zone = zone;
    // Define Custom starts from the zone last chosen.
    if (zone < kIonoZoneCount)
        m_custom = theIonoZoneTable[zone];
}

BOOL DlgIonoCoverage::OnDefineCustom(const std::function<int(CDlgIonoCustom&)>& run)
{
    CDlgIonoCustom dialog(m_custom);
    // A missing runner counts as a cancel, and m_custom then stays as it was.
    if (!run || run(dialog) != IDOK)
        return FALSE;
    dialog.GetBorders(&m_custom);
    SnapIonoCoverage(&m_custom);
    m_zone = FindIonoZone(&m_custom);
    // A rectangle that snaps to no zone stays Custom and is marked defined so that OnOK takes it.
    // No reload is needed then. A rectangle that matches a zone returns TRUE so the controls show
    // that zone.
    if (m_zone == kIonoCustomZone) {
        m_customDefined = TRUE;
        return FALSE;
    }
    return TRUE;
}

void DlgIonoCoverage::OnOK()
{
    // A zone choice writes its table entry. Custom writes m_custom only when a rectangle was
    // defined in this dialog, so Custom without one leaves the coverage as it was. Extend Map is
    // stored in every case.
    const bool zone = m_zone >= 0 && m_zone < kIonoZoneCount;
    // A custom rectangle the custom dialog let through is never empty; the check keeps it so.
    const bool custom = m_zone == kIonoCustomZone && m_customDefined && !IsIonoCoverageEmpty(m_custom);
    if (zone || custom) {
        theIonoCoverage = zone ? theIonoZoneTable[m_zone] : m_custom;
        SaveIonoCoverageRect(theIonoCoverage);
    }
    theIonoExtendMap = m_extendMap;
    SaveIonoExtendMap(m_extendMap);
}
