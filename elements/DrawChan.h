#pragma once
// The GPS L1 channel table: a header row, twelve GPS channels (message 99) and three SBAS channels
// (message 89) in thirteen columns. Each cell reads its channel record in place in the decoder's
// buffer. The column classes are the family's table; the engine is in CellFamily.h.
#include "decode/ChanRecord.h"
#include "decode/MsgLayouts.h"
#include "elements/CellFamily.h"

class CDrawChanBase : public CDrawChanCell {
public:
    static constexpr int kRows = 16;
    static constexpr int kColumns = 13;

    CDrawChanBase();
    ~CDrawChanBase() override;

    // Rows 1-12: message-99 record row - 1; rows 13-15: message-89 record row - 13.
    void SetPosition(int row, int column);
    const CChanRecordRef& GetRecordRef() const { return m_record; }
    // PRN not 0 and channel index row - 1 (an SBAS row's record: or its index in message 89).
    bool IsRecordValid() const;

    static void ScaleLayout();
    static SIZE GetTotalSize();
    static void UpdateAll(IDrawWindow* view);
    static void DrawAll(CDrawDevice& dc, const RECT& clip);
    static void DestroyAll();
    static TCellList<CDrawChanBase>& List();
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

// One class per column: built with a row it is placed in that column; CreateColumn makes rows 0-15.
template <class Self, int Column, UINT Align = TA_RIGHT>
class TDrawChanColumn : public CDrawChanBase {
public:
    TDrawChanColumn() { m_align = Align; }
    explicit TDrawChanColumn(int row) : TDrawChanColumn()
    {
        SetPosition(row, Column);
        m_align = Align;
    }
    static void CreateColumn()
    {
        for (int row = 0; row < kRows; ++row)
            new Self(row); // the family list owns it
    }
};

#define PELMORA_CHAN_COLUMN(NAME, COLUMN, ...)                                                              \
    class NAME final : public TDrawChanColumn<NAME, COLUMN __VA_OPT__(, ) __VA_ARGS__> {                      \
    public:                                                                                                \
        using TDrawChanColumn::TDrawChanColumn;                                                            \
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
