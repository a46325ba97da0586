/*
 * Fills the GPS channel table: rows 1 to 12 from message 99 and rows 13 to 15 from message 89, one
 * cell per row and column, all in the family list. SetPosition binds each cell to its row's record
 * and unit flag, and each column's Update formats one field of that record. The CH header cell
 * writes which used-satellite messages are active into shared flags that the CH rows read for
 * their colour, so it must update before them, which the CreateColumn order gives.
 * Residual-adjustment flags, set by the free functions, decide where the position-residual column
 * gets its values.
 */
#include "elements/DrawChan.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/MsgLayouts.h"
#include "decode/MsgSlots.h"
#include "elements/ResidualAdjuster.h"
#include "platform/Format.h"

// Set by the CH header cell's update and read by the CH rows.
BOOL CDrawChanBase::theChanMsg2Active = FALSE;
BOOL CDrawChanBase::theChanMsg89Active = FALSE;
// Changed only through SetAdjustResiduals.
BOOL CDrawChanBase::theAdjustResidualsActive = FALSE;
BOOL CDrawChanBase::theAdjustResidualsRtkX10 = FALSE;

CGridLayout& CDrawChanBase::Layout()
{
    // Block end 12 draws a line under row 12, between the message 99 rows and the message 89 rows.
    static CGridLayout layout({40, 30, 40, 40, 55, 55, 50, 30, 70, 70, 70, 40, 60}, 20, kRows, {12});
    return layout;
}

CDrawChanBase::CDrawChanBase() { List().Add(this); }

CDrawChanBase::~CDrawChanBase() { List().Remove(this); }

void CDrawChanBase::SetPosition(int row, int column)
{
    m_row = row;
    // Row 0 and rows past 15 get no record.
    if (row >= 1 && row <= 12) {
        const BYTE* d = theDataObjectBinaryMsg99.Data();
        m_record.Set(layout::msg99::Record(d, row - 1), layout::msg99::IsResidualInMm(d));
    } else if (row >= 13 && row <= 15) {
        const BYTE* d = theDataObjectBinaryMsg89.Data();
        // Row 13 takes message 89's record 0.
        m_record.Set(layout::msg89::Record(d, row - 13), layout::msg89::IsResidualInMm(d));
    }
    Place(Layout(), row, column);
}

bool CDrawChanBase::IsRecordValid() const
{
    const SGpsChanRecord r = Rec();
    // An empty record, or one with PRN 0, is not valid.
    if (r.IsNull() || r.Prn() == 0)
        return false;
    if (r.Channel() == m_row - 1)
        return true;
    // Receivers number message 89's records either after their GPS channels (12-14) or within the
    // message (0-2); an SBAS row takes both.
    return m_row >= 13 && m_row <= 15 && r.Channel() == m_row - 13;
}

// ---- columns ---------------------------------------------------------------------------------------

BOOL CDrawChan::Update()
{
    // The header cell never reports a change, but it refreshes the active flags on every update.
    if (m_row < 1) {
        m_text = " CH";
        m_fresh = TRUE;
        theChanMsg2Active = theDataObjectMgr.IsMessageActive(kSlotMsg2, FALSE);
        theChanMsg89Active = theDataObjectMgr.IsMessageActive(kSlotMsg89, FALSE);
        return FALSE;
    }
    const SGpsChanRecord r = Rec();
    const int prn = r.Prn();
    COLORREF colour = RGB(0, 0, 255);
    // The first match wins: no PRN is black, used in message 89 is green, used in message 2 is
    // green on GPS rows only, the State1 and Flag1 test gives cyan, and anything else is blue.
    if (prn == 0)
        colour = RGB(0, 0, 0);
    else if (theChanMsg89Active && theDataObjectBinaryMsg89.IsPrnUsed(prn))
        colour = RGB(0, 127, 0);
    else if (theChanMsg2Active && theDataObjectBinaryMsg2.IsPrnUsed(prn) && m_row <= 12)
        colour = RGB(0, 127, 0);
    else if ((r.State1() & 3) == 2 && r.Flag1() == 0)
        colour = RGB(0, 255, 255);
    return StoreText(Format("%c %2d", m_record.GetStatusLetter(), m_row), colour);
}

BOOL CDrawSV::Update() { return UpdateValue("SV", [&] { return Format("%2d", Rec().Prn()); }); }
BOOL CDrawElev::Update() { return UpdateValue("ELV", [&] { return Format("%d", Rec().Elevation()); }); }
// Azimuth is shown as twice the stored value.
BOOL CDrawAzim::Update() { return UpdateValue("AZI", [&] { return Format("%d", Rec().Azimuth() * 2); }); }
BOOL CDrawDoppler::Update() { return UpdateValue("Dopp", [&] { return Format("%d", Rec().Doppler()); }); }
BOOL CDrawNCO::Update() { return UpdateValue("NCO", [&] { return Format("%d", Rec().Nco()); }); }
BOOL CDrawUERE::Update() { return UpdateValue("UERE", [&] { return Format("%.1lf", m_record.GetUraMetres()); }); }
BOOL CDrawSF::Update() { return UpdateValue("SF", [&] { return Format("%d", Rec().Subframe()); }); }
// Velocity residuals are scaled by 0.1 and DiffC values by 0.01, each shown with one decimal.
BOOL CDrawVRerr::Update() { return UpdateValue("VelRes", [&] { return Format("%.1lf", Rec().VelResidual() * 0.1); }); }
BOOL CDrawDiffC::Update() { return UpdateValue("DiffC", [&] { return Format("%.1lf", Rec().DiffCorr() * 0.01); }); }
BOOL CDrawLOCK::Update() { return UpdateValue("LOCK", [&] { return m_record.GetLockText(); }); }
BOOL CDrawSNR::Update() { return UpdateValue("SNR", [&] { return Format("%.1lf", m_record.GetSnrDb()); }); }

BOOL CDrawPRerr::Update()
{
    return UpdateValue("PosRes", [&] {
        // Message 99's unit serves the SBAS rows too.
        const int unit = theDataObjectBinaryMsg99.IsResidualInMm();
        // Residuals in millimetres get two decimals, others get one.
        const char* format = unit ? "%.2lf" : "%.1lf";
        // Adjusted residuals are looked up at row - 1, so row 13 reads index 12.
        if (theAdjustResidualsActive)
            return Format(format, theResidualAdjuster.GetAdjusted(m_row - 1));
        // The unit is set on the record before its value is read in metres.
        m_record.SetValue(unit);
        return Format(format, m_record.GetResidualMetres());
    });
}

// ---- table -----------------------------------------------------------------------------------------

void CreateGpsL1Table()
{
    // Scaled before any cell is placed; CDrawChan comes first so that its header cell precedes
    // every CH row in update order.
    CDrawChanBase::ScaleLayout();
    CDrawChan::CreateColumn();
    CDrawSV::CreateColumn();
    CDrawElev::CreateColumn();
    CDrawAzim::CreateColumn();
    CDrawDoppler::CreateColumn();
    CDrawNCO::CreateColumn();
    CDrawUERE::CreateColumn();
    CDrawSF::CreateColumn();
    CDrawPRerr::CreateColumn();
    CDrawVRerr::CreateColumn();
    CDrawDiffC::CreateColumn();
    CDrawLOCK::CreateColumn();
    CDrawSNR::CreateColumn();
}

void SetAdjustResiduals(BOOL active, BOOL rtkX10)
{
    CDrawChanBase::theAdjustResidualsActive = active;
    CDrawChanBase::theAdjustResidualsRtkX10 = rtkX10;
}

BOOL GetAdjustResiduals(int* rtkX10)
{
    // A null pointer skips the RTK output.
    if (rtkX10)
        *rtkX10 = CDrawChanBase::theAdjustResidualsRtkX10;
    return CDrawChanBase::theAdjustResidualsActive;
}

void RecomputeAdjustedResiduals()
{
    // Does nothing while adjustment is off.
    if (CDrawChanBase::theAdjustResidualsActive)
        theResidualAdjuster.Compute(CDrawChanBase::theAdjustResidualsRtkX10);
}
