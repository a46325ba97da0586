#pragma once
// The GLONASS (message 69) and Galileo (message 49) channel tables: twelve channels under a header
// row in sixteen columns, two signals per channel. Both messages share one record layout, so the two
// families share their formatting; they differ in source, widths, headers, and GLONASS cells reach
// 4 units into the next column.
#include "decode/ChanRecord.h"
#include "elements/CellFamily.h"

// The CH colour of the GLONASS, Galileo and BeiDou tables: black for an idle channel, else dark green
// when used in the solution, cyan when tracked (flags & 3 == 2 with bit 2), else blue.
COLORREF GnssChanColour(bool idle, bool used, BYTE trackFlags);

// A cell of either table: the record of its row (null for the header) and the row in the int.
class CDrawGnssChanCell : public CDrawChanCell {
public:
    static constexpr int kRows = 13;
    static constexpr int kColumns = 16;

    const CChanRecordRef& GetRecordRef() const { return m_record; }

protected:
    // Column `column` of the record: the header for row 0; "---" for an idle channel (SV byte 0)
    // except in the CH column, coloured by `usedMask` (bit row - 1) and the tracking flags.
    BOOL UpdateGnssColumn(int column, const char* const headers[kColumns], WORD usedMask);
    void PlaceGnss(const BYTE* data, const CGridLayout& layout, int row, int column);

    CChanRecordRef m_record;
};

class CDrawGLOChanBase : public CDrawGnssChanCell, public TCellFamily<CDrawGLOChanBase> {
public:
    CDrawGLOChanBase();
    ~CDrawGLOChanBase() override;

    void SetPosition(int row, int column);
    static CGridLayout& Layout();

protected:
    BOOL UpdateAt(int column);
};

class CDrawGALChanBase : public CDrawGnssChanCell, public TCellFamily<CDrawGALChanBase> {
public:
    CDrawGALChanBase();
    ~CDrawGALChanBase() override;

    void SetPosition(int row, int column);
    static CGridLayout& Layout();

protected:
    BOOL UpdateAt(int column);
};

// clang-format off
struct CDrawGLOChan final : TTableColumn<CDrawGLOChan, CDrawGLOChanBase, 0> { using TTableColumn::TTableColumn; };
struct CDrawGLOSV final : TTableColumn<CDrawGLOSV, CDrawGLOChanBase, 1> { using TTableColumn::TTableColumn; };
struct CDrawGLOElev final : TTableColumn<CDrawGLOElev, CDrawGLOChanBase, 2> { using TTableColumn::TTableColumn; };
struct CDrawGLOAzim final : TTableColumn<CDrawGLOAzim, CDrawGLOChanBase, 3> { using TTableColumn::TTableColumn; };
struct CDrawGLODoppler final : TTableColumn<CDrawGLODoppler, CDrawGLOChanBase, 4> { using TTableColumn::TTableColumn; };
struct CDrawGLONCO_L1 final : TTableColumn<CDrawGLONCO_L1, CDrawGLOChanBase, 5> { using TTableColumn::TTableColumn; };
struct CDrawGLONCO_L2 final : TTableColumn<CDrawGLONCO_L2, CDrawGLOChanBase, 6> { using TTableColumn::TTableColumn; };
struct CDrawGLOSF final : TTableColumn<CDrawGLOSF, CDrawGLOChanBase, 7> { using TTableColumn::TTableColumn; };
struct CDrawGLOSlip1 final : TTableColumn<CDrawGLOSlip1, CDrawGLOChanBase, 8> { using TTableColumn::TTableColumn; };
struct CDrawGLOPRerr1 final : TTableColumn<CDrawGLOPRerr1, CDrawGLOChanBase, 9> { using TTableColumn::TTableColumn; };
struct CDrawGLOPRerr2 final : TTableColumn<CDrawGLOPRerr2, CDrawGLOChanBase, 10> { using TTableColumn::TTableColumn; };
struct CDrawGLODiffC final : TTableColumn<CDrawGLODiffC, CDrawGLOChanBase, 11> { using TTableColumn::TTableColumn; };
struct CDrawGLOSNR_L1 final : TTableColumn<CDrawGLOSNR_L1, CDrawGLOChanBase, 12> { using TTableColumn::TTableColumn; };
struct CDrawGLOLOCK_L1 final : TTableColumn<CDrawGLOLOCK_L1, CDrawGLOChanBase, 13, TA_LEFT> { using TTableColumn::TTableColumn; };
struct CDrawGLOSNR_L2 final : TTableColumn<CDrawGLOSNR_L2, CDrawGLOChanBase, 14> { using TTableColumn::TTableColumn; };
struct CDrawGLOLOCK_L2 final : TTableColumn<CDrawGLOLOCK_L2, CDrawGLOChanBase, 15, TA_LEFT> { using TTableColumn::TTableColumn; };

struct CDrawGALChan final : TTableColumn<CDrawGALChan, CDrawGALChanBase, 0> { using TTableColumn::TTableColumn; };
struct CDrawGALSV final : TTableColumn<CDrawGALSV, CDrawGALChanBase, 1> { using TTableColumn::TTableColumn; };
struct CDrawGALElev final : TTableColumn<CDrawGALElev, CDrawGALChanBase, 2> { using TTableColumn::TTableColumn; };
struct CDrawGALAzim final : TTableColumn<CDrawGALAzim, CDrawGALChanBase, 3> { using TTableColumn::TTableColumn; };
struct CDrawGALDoppler final : TTableColumn<CDrawGALDoppler, CDrawGALChanBase, 4> { using TTableColumn::TTableColumn; };
struct CDrawGALNCO_L1 final : TTableColumn<CDrawGALNCO_L1, CDrawGALChanBase, 5> { using TTableColumn::TTableColumn; };
struct CDrawGALNCO_L2 final : TTableColumn<CDrawGALNCO_L2, CDrawGALChanBase, 6> { using TTableColumn::TTableColumn; };
struct CDrawGALSF final : TTableColumn<CDrawGALSF, CDrawGALChanBase, 7> { using TTableColumn::TTableColumn; };
struct CDrawGALSlip1 final : TTableColumn<CDrawGALSlip1, CDrawGALChanBase, 8> { using TTableColumn::TTableColumn; };
struct CDrawGALPRerr1 final : TTableColumn<CDrawGALPRerr1, CDrawGALChanBase, 9> { using TTableColumn::TTableColumn; };
struct CDrawGALPRerr2 final : TTableColumn<CDrawGALPRerr2, CDrawGALChanBase, 10> { using TTableColumn::TTableColumn; };
struct CDrawGALDiffC final : TTableColumn<CDrawGALDiffC, CDrawGALChanBase, 11> { using TTableColumn::TTableColumn; };
struct CDrawGALSNR_L1 final : TTableColumn<CDrawGALSNR_L1, CDrawGALChanBase, 12> { using TTableColumn::TTableColumn; };
struct CDrawGALLOCK_L1 final : TTableColumn<CDrawGALLOCK_L1, CDrawGALChanBase, 13, TA_LEFT> { using TTableColumn::TTableColumn; };
struct CDrawGALSNR_L2 final : TTableColumn<CDrawGALSNR_L2, CDrawGALChanBase, 14> { using TTableColumn::TTableColumn; };
struct CDrawGALLOCK_L2 final : TTableColumn<CDrawGALLOCK_L2, CDrawGALChanBase, 15, TA_LEFT> { using TTableColumn::TTableColumn; };
// clang-format on

// Each table whole, in column order (the CH column first).
void CreateGlonassTable();
void CreateGalileoTable();
