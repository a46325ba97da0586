#pragma once
// The BeiDou channel table: twenty channels of message 39 under a header row in twenty-two columns,
// three signals per channel. The decoder keeps the latest frame of each signal in a buffer of its
// own (B1 the data buffer, B2 the second, B3 the third); each column reads one, by its number.
#include "decode/ChanRecord.h"
#include "elements/CellFamily.h"

class CDrawBeiDouChanBase : public CDrawChanCell, public TCellFamily<CDrawBeiDouChanBase> {
public:
    static constexpr int kRows = 21;
    static constexpr int kColumns = 22;

    CDrawBeiDouChanBase();
    ~CDrawBeiDouChanBase() override;

    // The record of the row in the column's buffer; the row in the int.
    void SetPosition(int row, int column);
    const CChanRecordRef& GetRecordRef() const { return m_record; }
    static CGridLayout& Layout();
    // The signal a column reads: 0 B1, 1 B2, 2 B3.
    static int ColumnBuffer(int column);

protected:
    BOOL UpdateAt(int column);

    CChanRecordRef m_record;
};

// clang-format off
struct CDrawBeiDouChan final : TTableColumn<CDrawBeiDouChan, CDrawBeiDouChanBase, 0> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouSV final : TTableColumn<CDrawBeiDouSV, CDrawBeiDouChanBase, 1> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouElev final : TTableColumn<CDrawBeiDouElev, CDrawBeiDouChanBase, 2> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouAzim final : TTableColumn<CDrawBeiDouAzim, CDrawBeiDouChanBase, 3> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouDoppler final : TTableColumn<CDrawBeiDouDoppler, CDrawBeiDouChanBase, 4> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouNCO_B1 final : TTableColumn<CDrawBeiDouNCO_B1, CDrawBeiDouChanBase, 5> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouNCO_B2 final : TTableColumn<CDrawBeiDouNCO_B2, CDrawBeiDouChanBase, 6> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouNCO_B3 final : TTableColumn<CDrawBeiDouNCO_B3, CDrawBeiDouChanBase, 7> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouSF final : TTableColumn<CDrawBeiDouSF, CDrawBeiDouChanBase, 8> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouSlip final : TTableColumn<CDrawBeiDouSlip, CDrawBeiDouChanBase, 9> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouPRerr_B1 final : TTableColumn<CDrawBeiDouPRerr_B1, CDrawBeiDouChanBase, 10> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouPRerr_B2 final : TTableColumn<CDrawBeiDouPRerr_B2, CDrawBeiDouChanBase, 11> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouPRerr_B3 final : TTableColumn<CDrawBeiDouPRerr_B3, CDrawBeiDouChanBase, 12> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouDiffC_B1 final : TTableColumn<CDrawBeiDouDiffC_B1, CDrawBeiDouChanBase, 13> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouDiffC_B2 final : TTableColumn<CDrawBeiDouDiffC_B2, CDrawBeiDouChanBase, 14> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouDiffC_B3 final : TTableColumn<CDrawBeiDouDiffC_B3, CDrawBeiDouChanBase, 15> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouSNR_B1 final : TTableColumn<CDrawBeiDouSNR_B1, CDrawBeiDouChanBase, 16> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouLOCK_B1 final : TTableColumn<CDrawBeiDouLOCK_B1, CDrawBeiDouChanBase, 17, TA_LEFT> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouSNR_B2 final : TTableColumn<CDrawBeiDouSNR_B2, CDrawBeiDouChanBase, 18> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouLOCK_B2 final : TTableColumn<CDrawBeiDouLOCK_B2, CDrawBeiDouChanBase, 19, TA_LEFT> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouSNR_B3 final : TTableColumn<CDrawBeiDouSNR_B3, CDrawBeiDouChanBase, 20> { using TTableColumn::TTableColumn; };
struct CDrawBeiDouLOCK_B3 final : TTableColumn<CDrawBeiDouLOCK_B3, CDrawBeiDouChanBase, 21, TA_LEFT> { using TTableColumn::TTableColumn; };
// clang-format on

// The table whole, in column order (the CH column first).
void CreateBeiDouTable();
