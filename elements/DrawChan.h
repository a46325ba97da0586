#pragma once
// The GPS L1 channel table: a header row, twelve GPS channels (message 99) and three SBAS channels
// (message 89) in thirteen columns. Each cell reads its channel record in place in the decoder's
// buffer. The column classes are the family's table; the engine is in CellFamily.h.
#include "decode/ChanRecord.h"
#include "decode/MsgLayouts.h"
#include "elements/CellFamily.h"

class CDrawChanBase : public CDrawChanCell, public TCellFamily<CDrawChanBase> {
public:
    static constexpr int kRows = 16;
    static constexpr int kColumns = 13;

    CDrawChanBase();
    ~CDrawChanBase() override;

    // Rows 1-12: message-99 record row - 1; rows 13-15: message-89 record row - 13.
    void SetPosition(int row, int column);
    const CChanRecordRef& GetRecordRef() const { return m_record; }
    // PRN not 0 and channel index row - 1; an SBAS row's record may carry its index in message 89
    // (row - 13) instead.
    bool IsRecordValid() const;

    static CGridLayout& Layout();

    // Whether messages 2 and 89 are active, as the channel column's header cell last found.
    static BOOL theChanMsg2Active;
    static BOOL theChanMsg89Active;
    // Adjust Residuals: on or off, and whether the receiver reports residuals ten times larger.
    static BOOL theAdjustResidualsActive;
    static BOOL theAdjustResidualsRtkX10;

protected:
    // The header for row 0, `value()` when the record is valid for the row, else "---".
    template <class F>
    BOOL UpdateValue(const char* header, F&& value)
    {
        return UpdateColumn(header, m_row >= 1 && IsRecordValid(), value);
    }
    SGpsChanRecord Rec() const { return SGpsChanRecord(m_record.GetRecord()); }

    CChanRecordRef m_record;
};

// One class per column (its Update below).
#define PELMORA_CHAN_COLUMN(NAME, COLUMN, ...)                                                              \
    class NAME final : public TCellColumn<NAME, CDrawChanBase, COLUMN __VA_OPT__(, ) __VA_ARGS__> {           \
    public:                                                                                                \
        using TCellColumn::TCellColumn;                                                                    \
        BOOL Update() override;                                                                            \
    };

PELMORA_CHAN_COLUMN(CDrawChan, 0)
PELMORA_CHAN_COLUMN(CDrawSV, 1)
PELMORA_CHAN_COLUMN(CDrawElev, 2)
PELMORA_CHAN_COLUMN(CDrawAzim, 3)
PELMORA_CHAN_COLUMN(CDrawDoppler, 4)
PELMORA_CHAN_COLUMN(CDrawNCO, 5)
PELMORA_CHAN_COLUMN(CDrawUERE, 6)
PELMORA_CHAN_COLUMN(CDrawSF, 7)
PELMORA_CHAN_COLUMN(CDrawPRerr, 8)
PELMORA_CHAN_COLUMN(CDrawVRerr, 9)
PELMORA_CHAN_COLUMN(CDrawDiffC, 10)
PELMORA_CHAN_COLUMN(CDrawLOCK, 11, TA_LEFT)
PELMORA_CHAN_COLUMN(CDrawSNR, 12)

#undef PELMORA_CHAN_COLUMN

// Creates the whole table in column order (the CH header cell first).
void CreateGpsL1Table();

void SetAdjustResiduals(BOOL active, BOOL rtkX10);
// Whether adjusting is on; the RTK x10 option through `rtkX10` when not null.
BOOL GetAdjustResiduals(int* rtkX10);
void RecomputeAdjustedResiduals();
