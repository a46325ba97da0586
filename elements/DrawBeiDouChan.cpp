/*
 * Builds and fills the BeiDou channel table, one cell per row and column, all held in one family
 * list. A static table gives each column its header and the signal buffer it reads. SetPosition
 * binds a cell to its row's record in that buffer, and UpdateAt formats that record's field for
 * the column. CreateBeiDouTable scales the grid before building the columns, so every cell is
 * placed with scaled widths.
 */
#include "elements/DrawBeiDouChan.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgLayouts.h"
#include "elements/DrawGnssChan.h"
#include "platform/Format.h"

namespace {

struct SColumn {
    const char* header;
    int buffer; // 0 B1, 1 B2, 2 B3
};

// Indexed by column number; the B2 and B3 columns reuse B1's formats and differ only in the
// buffer.
const SColumn kColumnTable[CDrawBeiDouChanBase::kColumns] = {
    {" CH", 0},  {"SV", 0},    {"ELV", 0},   {"AZI", 0},   {"Dopp", 0},  {"NC1", 0},  {"NC2", 1},  {"NC3", 2},
    {"SF", 0},   {"Slp", 0},   {"PosR1", 0}, {"PosR2", 1}, {"PosR3", 2}, {"DifC1", 0}, {"DifC2", 1}, {"DifC3", 2},
    {"SB1", 0},  {"CXBF", 0},  {"SB2", 1},   {"CXBF", 1},  {"SB3", 2},   {"CXBF", 2}};

// Any number other than 1 or 2 falls back to the B1 buffer.
const BYTE* Buffer(int buffer)
{
    switch (buffer) {
    case 1: return theDataObjectBinaryMsg39.Data2();
    case 2: return theDataObjectBinaryMsg39.Data3();
    default: return theDataObjectBinaryMsg39.Data();
    }
}

// Formats one field of the record for the given column, showing azimuth as twice the stored value;
// an unknown column gives an empty text.
std::string ValueText(int column, const SBeiDouChanRecord& r, const CChanRecordRef& ref)
{
    switch (column) {
    case 1: return Format("%2d", int(r.Sv())); // no frequency-channel form here
    case 2: return Format("%d", int(r.Elevation()));
    case 3: return Format("%d", 2 * int(r.Azimuth()));
    case 4: return Format("%d", int(r.Doppler()));
    case 5:
    case 6:
    case 7: return Format("%d", int(r.Nco()));
    case 8: return Format("%d", int(r.Subframe()));
    case 9: return Format("%i", int(r.SlipCount()));
    case 10:
    case 11:
    case 12: return Format("%.2lf", r.ResidualMetres());
    case 13:
    case 14:
    case 15: return Format("%.1lf", r.DiffCorrMetres());
    case 16:
    case 18:
    case 20: return Format("%.1lf", ref.GetGnssSnrDbL1());
    case 17:
    case 19:
    case 21: return ref.GetGnssLockTextL1();
    default: return std::string();
    }
}

} // namespace

CGridLayout& CDrawBeiDouChanBase::Layout()
{
    static CGridLayout layout(
        {40, 30, 30, 30, 45, 45, 45, 45, 30, 30, 55, 55, 55, 45, 45, 45, 40, 45, 40, 45, 40, 45}, 20, kRows, {});
    return layout;
}

int CDrawBeiDouChanBase::ColumnBuffer(int column)
{
    // A column outside the table reads B1.
    return column >= 0 && column < kColumns ? kColumnTable[column].buffer : 0;
}

CDrawBeiDouChanBase::CDrawBeiDouChanBase() { List().Add(this); }
CDrawBeiDouChanBase::~CDrawBeiDouChanBase() { List().Remove(this); }

void CDrawBeiDouChanBase::SetPosition(int row, int column)
{
    m_row = row;
    // The header row 0, and rows past the table, bind no record.
    if (row >= 1 && row < kRows)
        m_record.Set(layout::msg39::Record(Buffer(ColumnBuffer(column)), row - 1), row);
    Place(Layout(), row, column);
}

BOOL CDrawBeiDouChanBase::UpdateAt(int column)
{
    const SBeiDouChanRecord r(m_record.GetRecord());
    if (column == 0 && m_row >= 1) {
        // Column 0 reads B1, whose type word carries the used-channel mask (bit row - 1).
        const DWORD mask = layout::msg39::UsedMask(theDataObjectBinaryMsg39.Data());
        // Row 3, for example, tests bit 2; rows past 20 never count as used.
        const bool used = m_row <= 20 && ((mask >> (m_row - 1)) & 1) != 0;
        return StoreText(Format("%c %2d", m_record.GetBeiDouStatusLetter(), m_row),
                         GnssChanColour(r.Sv() == 0, used, r.TrackFlags()));
    }
    const char* header = column >= 0 && column < kColumns ? kColumnTable[column].header : "";
    // Row 0 gets the header, and a record whose SV is 0 shows "---".
    return UpdateColumn(header, r.Sv() != 0, [&] { return ValueText(column, r, m_record); });
}

void CreateBeiDouTable()
{
    // List order follows these calls, so updating and drawing go column by column, with row 0
    // first in each column.
    CDrawBeiDouChanBase::ScaleLayout();
    CDrawBeiDouChan::CreateColumn();
    CDrawBeiDouSV::CreateColumn();
    CDrawBeiDouElev::CreateColumn();
    CDrawBeiDouAzim::CreateColumn();
    CDrawBeiDouDoppler::CreateColumn();
    CDrawBeiDouNCO_B1::CreateColumn();
    CDrawBeiDouNCO_B2::CreateColumn();
    CDrawBeiDouNCO_B3::CreateColumn();
    CDrawBeiDouSF::CreateColumn();
    CDrawBeiDouSlip::CreateColumn();
    CDrawBeiDouPRerr_B1::CreateColumn();
    CDrawBeiDouPRerr_B2::CreateColumn();
    CDrawBeiDouPRerr_B3::CreateColumn();
    CDrawBeiDouDiffC_B1::CreateColumn();
    CDrawBeiDouDiffC_B2::CreateColumn();
    CDrawBeiDouDiffC_B3::CreateColumn();
    CDrawBeiDouSNR_B1::CreateColumn();
    CDrawBeiDouLOCK_B1::CreateColumn();
    CDrawBeiDouSNR_B2::CreateColumn();
    CDrawBeiDouLOCK_B2::CreateColumn();
    CDrawBeiDouSNR_B3::CreateColumn();
    CDrawBeiDouLOCK_B3::CreateColumn();
}
