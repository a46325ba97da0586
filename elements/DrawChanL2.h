#pragma once
// The GPS L2 (P-code, message 100) and L2C (message 59) channel tables: twelve channels under a
// header row. Their cells keep only their row and look the record up at every update.
#include "elements/CellFamily.h"

// A cell that finds record row - 1 of the current message each time it updates.
class CDrawRowChanCell : public CDrawChanCell {
public:
    static constexpr int kRows = 13;

protected:
    void SetRowPosition(const CGridLayout& layout, int row, int column)
    {
        m_row = row;
        Place(layout, row, column);
    }
    // The CH column's data row: its number, blue while the channel has a satellite, else black.
    BOOL UpdateRowNumber(bool tracked);
};

class CDrawChanL2Base : public CDrawRowChanCell, public TCellFamily<CDrawChanL2Base> {
public:
    static constexpr int kColumns = 12;

    CDrawChanL2Base();
    ~CDrawChanL2Base() override;

    void SetPosition(int row, int column) { SetRowPosition(Layout(), row, column); }
    static CGridLayout& Layout();

protected:
    BOOL UpdateAt(int column);
};

class CDrawChanL2CBase : public CDrawRowChanCell, public TCellFamily<CDrawChanL2CBase> {
public:
    static constexpr int kColumns = 9;

    CDrawChanL2CBase();
    ~CDrawChanL2CBase() override;

    void SetPosition(int row, int column) { SetRowPosition(Layout(), row, column); }
    static CGridLayout& Layout();

protected:
    BOOL UpdateAt(int column);
};

// clang-format off
struct CDrawChanL2 final : TTableColumn<CDrawChanL2, CDrawChanL2Base, 0> { using TTableColumn::TTableColumn; };
struct CDrawSVL2 final : TTableColumn<CDrawSVL2, CDrawChanL2Base, 1> { using TTableColumn::TTableColumn; };
struct CDrawP2_P1 final : TTableColumn<CDrawP2_P1, CDrawChanL2Base, 2> { using TTableColumn::TTableColumn; };
struct CDrawP2_C1 final : TTableColumn<CDrawP2_C1, CDrawChanL2Base, 3> { using TTableColumn::TTableColumn; };
struct CDrawC1_L1 final : TTableColumn<CDrawC1_L1, CDrawChanL2Base, 4> { using TTableColumn::TTableColumn; };
struct CDrawP2_L1 final : TTableColumn<CDrawP2_L1, CDrawChanL2Base, 5> { using TTableColumn::TTableColumn; };
struct CDrawL2_L1 final : TTableColumn<CDrawL2_L1, CDrawChanL2Base, 6> { using TTableColumn::TTableColumn; };
struct CDrawNCOL2 final : TTableColumn<CDrawNCOL2, CDrawChanL2Base, 7> { using TTableColumn::TTableColumn; };
struct CDrawSNRL1P final : TTableColumn<CDrawSNRL1P, CDrawChanL2Base, 8> { using TTableColumn::TTableColumn; };
struct CDrawLOCKL1P final : TTableColumn<CDrawLOCKL1P, CDrawChanL2Base, 9, TA_LEFT> { using TTableColumn::TTableColumn; };
struct CDrawSNRL2 final : TTableColumn<CDrawSNRL2, CDrawChanL2Base, 10> { using TTableColumn::TTableColumn; };
struct CDrawLOCKL2 final : TTableColumn<CDrawLOCKL2, CDrawChanL2Base, 11, TA_LEFT> { using TTableColumn::TTableColumn; };

struct CDrawChanL2C final : TTableColumn<CDrawChanL2C, CDrawChanL2CBase, 0> { using TTableColumn::TTableColumn; };
struct CDrawSVL2C final : TTableColumn<CDrawSVL2C, CDrawChanL2CBase, 1> { using TTableColumn::TTableColumn; };
struct CDrawP2_P1_L2C final : TTableColumn<CDrawP2_P1_L2C, CDrawChanL2CBase, 2> { using TTableColumn::TTableColumn; };
struct CDrawP2_C1_L2C final : TTableColumn<CDrawP2_C1_L2C, CDrawChanL2CBase, 3> { using TTableColumn::TTableColumn; };
struct CDrawL2_L1_L2C final : TTableColumn<CDrawL2_L1_L2C, CDrawChanL2CBase, 4> { using TTableColumn::TTableColumn; };
struct CDrawP2_L1_L2C final : TTableColumn<CDrawP2_L1_L2C, CDrawChanL2CBase, 5> { using TTableColumn::TTableColumn; };
struct CDrawNCOL2C final : TTableColumn<CDrawNCOL2C, CDrawChanL2CBase, 6> { using TTableColumn::TTableColumn; };
struct CDrawSNRL2C final : TTableColumn<CDrawSNRL2C, CDrawChanL2CBase, 7> { using TTableColumn::TTableColumn; };
struct CDrawLOCKL2C final : TTableColumn<CDrawLOCKL2C, CDrawChanL2CBase, 8, TA_LEFT> { using TTableColumn::TTableColumn; };
// clang-format on

// Each table whole, in the view's creation order, which is not column order.
void CreateL2Table();
void CreateL2CTable();
