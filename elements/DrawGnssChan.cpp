/*
 * Fills the GLONASS and Galileo channel tables from messages 69 and 49, which share one record
 * layout. SetPosition binds each data cell once to record row - 1 in its message's buffer.
 * UpdateAt then passes the family's headers and its message's used mask to UpdateGnssColumn, which
 * formats each field through ValueText. GnssChanColour picks the CH colour from the idle, used and
 * tracking state. Each Create function scales its layout and then builds the columns in index
 * order.
 */
#include "elements/DrawGnssChan.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgLayouts.h"
#include "platform/Format.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kUsed = RGB(0, 127, 0);
constexpr COLORREF kTracked = RGB(0, 255, 255);
constexpr COLORREF kOther = RGB(0, 0, 255);

// GLONASS slots, or with bit 7 the frequency channel k.
std::string SvText(const SGloChanRecord& r)
{
    // With bit 7 set, it prints "k" and the frequency channel in two places, e.g. -3 gives "k-3";
    // otherwise it prints the slot, e.g. 5 gives " 5".
    return r.IsFrequencyChannel() ? Format("k%2i", r.FrequencyChannel()) : Format("%2d", int(r.Sv()));
}

std::string ValueText(int column, const SGloChanRecord& r, const CChanRecordRef& ref)
{
    switch (column) {
    case 1: return SvText(r);
    case 2: return Format("%d", int(r.Elevation()));
    // The record's azimuth value is doubled for display, e.g. 90 prints as 180.
    case 3: return Format("%d", 2 * int(r.Azimuth()));
    case 4: return Format("%d", int(r.Doppler()));
    case 5: return Format("%d", int(r.Nco1()));
    case 6: return Format("%d", int(r.Nco2()));
    case 7: return Format("%d", int(r.Subframe()));
    case 8: return Format("%i", int(r.SlipCount()));
    case 9: return Format("%.2lf", r.Residual1Metres());
    case 10: return Format("%.2lf", r.Residual2Metres());
    case 11: return Format("%.1lf", r.DiffCorrMetres());
    // Columns 12-15 are read through the CChanRecordRef rather than the SGloChanRecord view.
    case 12: return Format("%.1lf", ref.GetGnssSnrDbL1());
    case 13: return ref.GetGnssLockTextL1();
    case 14: return Format("%.1lf", ref.GetGnssSnrDbL2());
    case 15: return ref.GetGnssLockTextL2();
    default: return std::string();
    }
}

const char* const kGloHeaders[CDrawGnssChanCell::kColumns] = {
    " CH", "SV", "ELV", "AZI", "Dopp", "NC1", "NC2", "SF", "Slp", "PosR1", "PosR2", "DifC1", "SN1", "L1CX", "SN2", "L2CX"};
const char* const kGalHeaders[CDrawGnssChanCell::kColumns] = {
    " CH", "SV", "ELV", "AZI", "Dopp", "NC5", "NC1", "SF", "Slp", "PosR1", "PosR2", "DifC1", "SE5", "E5CX", "SN1", "E1CX"};

} // namespace

COLORREF GnssChanColour(bool idle, bool used, BYTE trackFlags)
{
    // The checks run in priority order: idle wins over used, and used wins over tracked.
    if (idle)
        return kBlack;
    if (used)
        return kUsed;
    // Tracked needs the low two flag bits to equal 2 and bit 2 to be set: flags 6 give cyan, while
    // 2 or 7 give blue.
    if ((trackFlags & 3) == 2 && (trackFlags & 4) != 0)
        return kTracked;
    return kOther;
}

void CDrawGnssChanCell::PlaceGnss(const BYTE* data, const CGridLayout& layout, int row, int column)
{
    m_row = row;
    // Only data rows get a record, bound once here to slot row - 1 of the given buffer; the header
    // row leaves m_record untouched.
    if (row >= 1 && row < kRows)
        m_record.Set(layout::msg69::Record(data, row - 1), row);
    Place(layout, row, column);
}

BOOL CDrawGnssChanCell::UpdateGnssColumn(int column, const char* const headers[kColumns], WORD usedMask)
{
    const SGloChanRecord r(m_record.GetRecord());
    if (column == 0 && m_row >= 1) {
        // Row r tests mask bit r - 1, e.g. row 3 tests bit 2. Rows above 16 would count as unused,
        // but the data rows here run only from 1 to 12.
        const bool used = m_row <= 16 && ((usedMask >> (m_row - 1)) & 1) != 0;
        // The status letter, a space and the row number in two places, coloured by GnssChanColour.
        return StoreText(Format("%c %2d", m_record.GetGnssStatusLetter(), m_row),
                         GnssChanColour(r.Sv() == 0, used, r.TrackFlags()));
    }
    const char* header = column >= 0 && column < kColumns ? headers[column] : "";
    // An SV byte of 0 marks the channel idle, so every other column shows the placeholder.
    return UpdateColumn(header, r.Sv() != 0, [&] { return ValueText(column, r, m_record); });
}

// ---- GLONASS ---------------------------------------------------------------------------------------

CGridLayout& CDrawGLOChanBase::Layout()
{
    // Every GLONASS cell is 4 units wider than its column.
    static CGridLayout layout({40, 30, 40, 40, 55, 55, 55, 30, 30, 70, 70, 70, 60, 40, 60, 40}, 20, kRows, {}, 4);
    return layout;
}

CDrawGLOChanBase::CDrawGLOChanBase() { List().Add(this); }
CDrawGLOChanBase::~CDrawGLOChanBase() { List().Remove(this); }

void CDrawGLOChanBase::SetPosition(int row, int column)
{
    PlaceGnss(theDataObjectBinaryMsg69.Data(), Layout(), row, column);
}

BOOL CDrawGLOChanBase::UpdateAt(int column)
{
    // The used mask is reread from message 69 on every update, so the CH colours follow each new
    // message.
    return UpdateGnssColumn(column, kGloHeaders, layout::msg69::UsedMask(theDataObjectBinaryMsg69.Data()));
}

void CreateGlonassTable()
{
    // Scaled first; then columns 0 to 15 are created in index order.
    CDrawGLOChanBase::ScaleLayout();
    CDrawGLOChan::CreateColumn();
    CDrawGLOSV::CreateColumn();
    CDrawGLOElev::CreateColumn();
    CDrawGLOAzim::CreateColumn();
    CDrawGLODoppler::CreateColumn();
    CDrawGLONCO_L1::CreateColumn();
    CDrawGLONCO_L2::CreateColumn();
    CDrawGLOSF::CreateColumn();
    CDrawGLOSlip1::CreateColumn();
    CDrawGLOPRerr1::CreateColumn();
    CDrawGLOPRerr2::CreateColumn();
    CDrawGLODiffC::CreateColumn();
    CDrawGLOSNR_L1::CreateColumn();
    CDrawGLOLOCK_L1::CreateColumn();
    CDrawGLOSNR_L2::CreateColumn();
    CDrawGLOLOCK_L2::CreateColumn();
}

// ---- Galileo ---------------------------------------------------------------------------------------

CGridLayout& CDrawGALChanBase::Layout()
{
    // Same columns as GLONASS, but the two lock columns are 45 wide instead of 40, and no extra
    // trailing width is passed.
    static CGridLayout layout({40, 30, 40, 40, 55, 55, 55, 30, 30, 70, 70, 70, 60, 45, 60, 45}, 20, kRows, {});
    return layout;
}

CDrawGALChanBase::CDrawGALChanBase() { List().Add(this); }
CDrawGALChanBase::~CDrawGALChanBase() { List().Remove(this); }

void CDrawGALChanBase::SetPosition(int row, int column)
{
    // Galileo cells bind to message 49's buffer, using the same record layout as message 69.
    PlaceGnss(theDataObjectBinaryMsg49.Data(), Layout(), row, column);
}

BOOL CDrawGALChanBase::UpdateAt(int column)
{
    // Same path as GLONASS, differing only in headers and in reading the used mask from message
    // 49.
    return UpdateGnssColumn(column, kGalHeaders, layout::msg49::UsedMask(theDataObjectBinaryMsg49.Data()));
}

void CreateGalileoTable()
{
    // Scaled first; then columns 0 to 15 are created in index order.
    CDrawGALChanBase::ScaleLayout();
    CDrawGALChan::CreateColumn();
    CDrawGALSV::CreateColumn();
    CDrawGALElev::CreateColumn();
    CDrawGALAzim::CreateColumn();
    CDrawGALDoppler::CreateColumn();
    CDrawGALNCO_L1::CreateColumn();
    CDrawGALNCO_L2::CreateColumn();
    CDrawGALSF::CreateColumn();
    CDrawGALSlip1::CreateColumn();
    CDrawGALPRerr1::CreateColumn();
    CDrawGALPRerr2::CreateColumn();
    CDrawGALDiffC::CreateColumn();
    CDrawGALSNR_L1::CreateColumn();
    CDrawGALLOCK_L1::CreateColumn();
    CDrawGALSNR_L2::CreateColumn();
    CDrawGALLOCK_L2::CreateColumn();
}
