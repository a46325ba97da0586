#pragma once
// The L-band diagnostic boxes: nine fields of the latest "$RD1," line in three labelled boxes.
// One class serves the three boxes, told apart by the box index.
#include "elements/CellFamily.h"

class CDrawLBand final : public CDrawBoxCell, public TCellFamily<CDrawLBand> {
public:
    static constexpr int kBoxes = 3;

    CDrawLBand();
    ~CDrawLBand() override;

    void Serialize(CArchive& ar) override;
    BOOL Update() override;
    // Places box n and gives it its labels; an index outside 0-2 keeps the labels it has.
    void SetPosition(int box);
    int GetIndex() const { return m_index; }

    // Scales the layout and creates boxes 0, 1 and 2.
    static void CreateAll();
    static CBoxLayout& Layout();

private:
    int m_index = -1;
};
