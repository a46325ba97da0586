/*
 * Fills the GPS L2 and L2C channel tables from messages 100 and 59. Each cell keeps only its row,
 * and at every update UpdateAt looks up record row - 1 in the decoder's current buffer. It decides
 * whether the channel is tracked from that record's PRN, then hands a header, that flag and a
 * formatting lambda to UpdateColumn. Data rows of the CH column show the row number instead,
 * coloured by tracking. In the L2 table, the headers of columns 4 and 5 follow the message's
 * residual-unit bit, so they are recomputed on every update rather than fixed.
 */
#include "elements/DrawChanL2.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgLayouts.h"
#include "platform/Format.h"

BOOL CDrawRowChanCell::UpdateRowNumber(bool tracked)
{
    // %2d pads to two places so rows 1-9 line up with 10-12, e.g. row 7 gives " 7".
    return StoreText(Format("%2d", m_row), tracked ? RGB(0, 0, 255) : RGB(0, 0, 0));
}

// ---- GPS L2 ----------------------------------------------------------------------------------------

namespace {

// Indexed by column. Row 0 of columns 4 and 5 never reads these two entries, because UpdateAt
// chooses those headers from the unit bit first.
const char* const kL2Headers[CDrawChanL2Base::kColumns] = {" CH", "SV",    "P2-P1", "P2-C1", "C1-L1", "P2-L1",
                                                          "L2-L1", "L2NCO", "S1",    "L1CX",  "S2",    "L2CX"};

// Formats one data cell of channel `channel`. It is reached only through the lambda in UpdateAt,
// so the text is built only if UpdateColumn calls it. Column 0 and any unknown column give an
// empty string.
std::string L2ValueText(int column, int channel, bool inMm)
{
    const SL2ChanRecord r = layout::msg100::Chan(theDataObjectBinaryMsg100.Data(), channel);
    switch (column) {
    case 1: return Format("%2d", int(r.Prn()));
    case 2: return Format("%.1lf", r.P2P1Metres());
    case 3: return Format("%.1lf", r.P2C1Metres());
    // C1-L1 comes from the decoder rather than the record view. It shows two decimals when the
    // unit bit says millimetres and three otherwise, e.g. 1.5 prints "1.50" or "1.500".
    case 4: return Format(inMm ? "%.2lf" : "%.3lf", theDataObjectBinaryMsg100.GetC1L1(channel));
    case 5: return Format("%.1lf", r.P2L1Metres()); // the same scale with either unit
    case 6: return Format("%.1lf", r.L2L1Value());
    case 7: return Format("%d", int(r.L2Nco()));
    case 8: return Format("%.1lf", theDataObjectBinaryMsg100.GetSnrDbL1P(channel));
    case 9: return theDataObjectBinaryMsg100.GetLockTextL1P(channel);
    case 10: return Format("%.1lf", theDataObjectBinaryMsg100.GetSnrDbL2(channel));
    case 11: return theDataObjectBinaryMsg100.GetLockTextL2(channel);
    default: return std::string();
    }
}

} // namespace

CGridLayout& CDrawChanL2Base::Layout()
{
    static CGridLayout layout({40, 30, 60, 60, 60, 60, 60, 60, 60, 40, 60, 60}, 20, kRows, {});
    return layout;
}

CDrawChanL2Base::CDrawChanL2Base() { List().Add(this); }
CDrawChanL2Base::~CDrawChanL2Base() { List().Remove(this); }

BOOL CDrawChanL2Base::UpdateAt(int column)
{
    // Read again on every update, since the unit bit arrives with each message.
    const bool inMm = layout::msg100::IsResidualInMm(theDataObjectBinaryMsg100.Data()) != 0;
    // m_row < 1 is the header row.
    if (m_row < 1 && (column == 4 || column == 5)) {
        // These two name what the message's unit bit says the fields hold; a flip repaints them.
        const char* header = column == 4 ? (inMm ? "PRes2" : "C1-L1") : (inMm ? "DiffC2" : "P2-L1");
        return StoreText(header);
    }
    // Row r maps to channel r - 1, so row 1 shows channel 0.
    const int channel = m_row - 1;
    const bool tracked = layout::msg100::Chan(theDataObjectBinaryMsg100.Data(), channel).Prn() != 0;
    // Data rows of the CH column show their own number rather than a record field.
    if (column == 0 && m_row >= 1)
        return UpdateRowNumber(tracked);
    // A column outside 0 to kColumns - 1 gets an empty header instead of indexing past the array.
    const char* header = column >= 0 && column < kColumns ? kL2Headers[column] : "";
    return UpdateColumn(header, tracked, [&] { return L2ValueText(column, channel, inMm); });
}

void CreateL2Table()
{
    // The layout is scaled once before any column is created. Columns then follow the view's
    // order, not their index: NCO, column 7, is created fourth.
    CDrawChanL2Base::ScaleLayout();
    CDrawChanL2::CreateColumn();
    CDrawSVL2::CreateColumn();
    CDrawP2_P1::CreateColumn();
    CDrawNCOL2::CreateColumn();
    CDrawC1_L1::CreateColumn();
    CDrawP2_L1::CreateColumn();
    CDrawL2_L1::CreateColumn();
    CDrawP2_C1::CreateColumn();
    CDrawLOCKL1P::CreateColumn();
    CDrawSNRL1P::CreateColumn();
    CDrawLOCKL2::CreateColumn();
    CDrawSNRL2::CreateColumn();
}

// ---- GPS L2C ---------------------------------------------------------------------------------------

namespace {

const char* const kL2CHeaders[CDrawChanL2CBase::kColumns] = {" CH",   "SV",    "L2C-CA", "L2C-L2P", "L2-L1",
                                                            "L2-L2", "L2NCO", "S2",     "L2CX"};

std::string L2CValueText(int column, int channel)
{
    const SL2CChanRecord r = layout::msg59::Chan(theDataObjectBinaryMsg59.Data(), channel);
    switch (column) {
    case 1: return Format("%2d", int(r.Prn()));
    case 2:
    case 3:
    case 4:
    // Columns 2-5 map to record differences 0-3 through column - 2, e.g. the L2-L1 header at
    // column 4 reads Difference(2).
    case 5: return Format("%.3lf", r.Difference(column - 2));
    case 6: return Format("%d", int(r.L2Nco()));
    case 7: return Format("%.1lf", theDataObjectBinaryMsg59.GetSnrDb(channel));
    case 8: return theDataObjectBinaryMsg59.GetLockText(channel);
    default: return std::string();
    }
}

} // namespace

CGridLayout& CDrawChanL2CBase::Layout()
{
    static CGridLayout layout({40, 30, 60, 60, 60, 60, 60, 60, 60}, 20, kRows, {});
    return layout;
}

CDrawChanL2CBase::CDrawChanL2CBase() { List().Add(this); }
CDrawChanL2CBase::~CDrawChanL2CBase() { List().Remove(this); }

// Same flow as the L2 table, but without unit-dependent headers: every L2C header comes from
// kL2CHeaders.
BOOL CDrawChanL2CBase::UpdateAt(int column)
{
    const int channel = m_row - 1;
    const bool tracked = layout::msg59::Chan(theDataObjectBinaryMsg59.Data(), channel).Prn() != 0;
    if (column == 0 && m_row >= 1)
        return UpdateRowNumber(tracked);
    const char* header = column >= 0 && column < kColumns ? kL2CHeaders[column] : "";
    return UpdateColumn(header, tracked, [&] { return L2CValueText(column, channel); });
}

void CreateL2CTable()
{
    // The layout is scaled first, then the columns are created in view order; CDrawNCOL2C, column
    // 6, comes fourth.
    CDrawChanL2CBase::ScaleLayout();
    CDrawChanL2C::CreateColumn();
    CDrawSVL2C::CreateColumn();
    CDrawP2_P1_L2C::CreateColumn();
    CDrawNCOL2C::CreateColumn();
    CDrawL2_L1_L2C::CreateColumn();
    CDrawP2_L1_L2C::CreateColumn();
    CDrawP2_C1_L2C::CreateColumn();
    CDrawLOCKL2C::CreateColumn();
    CDrawSNRL2C::CreateColumn();
}
