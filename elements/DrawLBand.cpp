/*
 * Three diagnostic boxes share one static layout. SetPosition gives a box its rectangle and
 * labels, and Update fills the box's three values from fields of the shared diagnostic data
 * object.
 */
#include "elements/DrawLBand.h"

#include "decode/TextDecoders.h"

#include <string>

CBoxLayout& CDrawLBand::Layout()
{
    static CBoxLayout layout({240, 180, 210}, 90);
    return layout;
}

CDrawLBand::CDrawLBand() { List().Add(this); }

CDrawLBand::~CDrawLBand() { List().Remove(this); }

void CDrawLBand::CreateAll() { CreatePlaced(kBoxes); }

void CDrawLBand::Serialize(CArchive& ar)
{
    CDrawingElement::Serialize(ar);
    // The index is stored as one word, so the unset index -1 reads back as 65535, and Update then
    // stores empty values.
    ar.SerializeWord(m_index);
}

void CDrawLBand::SetPosition(int box)
{
    m_index = box;
    m_rect = Layout().BoxRect(box);
    switch (box) {
    case 0:
        SetLabels("Bit Err Rate(BER)", "L-Band AGC", "L-Band UTC");
        break;
    case 1:
        SetLabels("DSP-ARM Status", "DIFF Status", "Nav Condition");
        break;
    case 2:
        SetLabels("Spot Beam Freq", "DDS Hz", "Doppler From GEO");
        break;
    default:
        break;
    }
}

BOOL CDrawLBand::Update()
{
    // Receiver text, shown as it stands.
    const CDataObjectDiag1& d = theDataObjectDiag1;
    switch (m_index) {
    case 0:
        return StoreValues(d.GetFieldString(5), d.GetFieldString(6), d.GetDateTimeText());
    case 1:
        // Box 1's first value joins fields 9 and 10 with a hyphen.
        return StoreValues(d.GetFieldString(9) + "-" + d.GetFieldString(10), d.GetFieldString(11),
                           d.GetFieldString(12));
    case 2:
        return StoreValues(d.GetFieldString(3), d.GetFieldString(7), d.GetFieldString(8));
    default:
        return StoreValues("", "", "");
    }
}
