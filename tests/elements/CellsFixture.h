#pragma once
// The decoders at their start, a hand-driven clock, a recording screen and view, and channel
// records built field by field: what the cell tests stand on.
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/MsgLayouts.h"
#include "elements/DrawingElement.h"
#include "platform/RecordingSurface.h"
#include "platform/Ticks.h"
#include "tests/support/StreamBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cellstest {

using streambuilder::CPayload;

// A view that records what the cells invalidate.
class CRecordingView : public IDrawWindow {
public:
    std::unique_ptr<IDrawSurface> GetDC() override { return std::make_unique<platform::CRecordingSurface>(); }
    void InvalidateRect(const RECT& rc, BOOL) override { invalidated.push_back(rc); }
    void SetScrollSizes(int, SIZE total) override { scrollSize = total; }

    std::vector<RECT> invalidated;
    SIZE scrollSize;
};

// One channel record (SGpsChanRecord).
struct SRec {
    int channel = 0;
    int prn = 0;
    int lock = 0;
    int subframe = 0;
    int state1 = 0;
    int flag1 = 0;
    int elevation = 0; // signed degrees
    int azimuth = 0;   // units of 2 degrees
    int ura = 0;
    int amplitude = 0;
    int diff = 0;
    int residual = 0;
    int velResidual = 0;
    int doppler = 0;
    int nco = 0;
};

inline void PutRecord(CPayload& p, size_t off, const SRec& r)
{
    p.U8(off + 0, BYTE(r.channel)).U8(off + 1, BYTE(r.prn)).U8(off + 2, BYTE(r.lock)).U8(off + 3, BYTE(r.subframe));
    p.U8(off + 4, BYTE(r.state1)).U8(off + 5, BYTE(r.flag1));
    p.S8(off + 8, std::int8_t(r.elevation)).U8(off + 9, BYTE(r.azimuth)).U8(off + 10, BYTE(r.ura));
    p.U16(off + 12, WORD(r.amplitude)).S16(off + 14, std::int16_t(r.diff)).S16(off + 16, std::int16_t(r.residual));
    p.S16(off + 18, std::int16_t(r.velResidual)).S16(off + 20, std::int16_t(r.doppler));
    p.S16(off + 22, std::int16_t(r.nco));
}

// Message 99 with records for channels 0-11 (index = record); bit 4 of the mode byte: millimetres.
inline streambuilder::Bytes Msg99(const std::vector<SRec>& recs, bool mm = false)
{
    CPayload p(99);
    p.U8(0, mm ? 0x10 : 0);
    for (size_t i = 0; i < recs.size() && i < 12; ++i)
        PutRecord(p, 12 + 24 * i, recs[i]);
    return p.Frame();
}

inline streambuilder::Bytes Msg89(const std::vector<SRec>& recs, int usedBits = 0, bool mm = false)
{
    CPayload p(89);
    p.U8(5, BYTE(usedBits)).U16(6, mm ? 1 : 0);
    for (size_t i = 0; i < recs.size() && i < 3; ++i)
        PutRecord(p, 8 + 24 * i, recs[i]);
    return p.Frame();
}

// GPS PRNs used by mask; one SBAS PRN (120-138) and whether it is used.
inline streambuilder::Bytes Msg2(DWORD gpsMask, int sbasPrn = 0, bool sbasUsed = false)
{
    CPayload p(2);
    p.U32(4, gpsMask);
    if (sbasPrn >= 120)
        p.U16(14, WORD(((sbasPrn - 120) << 5) | (sbasUsed ? 4 : 0)));
    return p.Frame();
}

inline streambuilder::Bytes Msg1(double lat, double lon, float height)
{
    CPayload p(1);
    p.F64(12, lat).F64(20, lon).F32(28, height);
    return p.Frame();
}

class CellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetDecodersToStart();
        m_oldScreen = SetScreenSurfaceFactory([this] {
            auto s = std::make_unique<platform::CRecordingSurface>();
            if (screenExtent.cx > 0)
                s->SetMeasure([e = screenExtent](std::string_view) { return e; });
            return s;
        });
    }
    void TearDown() override
    {
        SetScreenSurfaceFactory(m_oldScreen);
        ResetDecodersToStart();
    }
    void Feed(const streambuilder::Bytes& bytes) { theDataObjectMgr.ProcessBytes(bytes.data(), int(bytes.size())); }

    platform::CFakeClock clock;
    CRecordingView view;
    SIZE screenExtent{41, 16}; // what "WXBF" measures on the screen

private:
    ScreenSurfaceFactory m_oldScreen;
};

// ---- every cell of a channel table ------------------------------------------------------------------

// One channel-table cell as its family's Part has it: where it sits, what it shows and how.
struct SChanCellWant {
    int row = 0;
    int column = 0;
    std::string text;
    RECT rect;
    UINT align = 0;
    COLORREF colour = 0;
    int borders = 0;
};

// Every cell of the family's list, in list order, against `want` (same order); then the table drawn
// on the recording surface: each cell's text goes out 3 units in from its aligned edge and 2 below
// its top, in its alignment and colour, in list order.
template <class Family>
void ExpectChanCells(const std::vector<SChanCellWant>& want)
{
    ASSERT_EQ(Family::List().GetSize(), int(want.size()));
    for (int i = 0; i < Family::List().GetSize(); ++i) {
        const auto* cell = Family::List().GetAt(i);
        const SChanCellWant& w = want[std::size_t(i)];
        SCOPED_TRACE(testing::Message() << "row " << w.row << ", column " << w.column);
        EXPECT_EQ(cell->GetRow(), w.row);
        EXPECT_EQ(cell->GetText(), w.text);
        EXPECT_EQ(cell->GetRect(), w.rect);
        EXPECT_EQ(cell->GetAlign(), w.align);
        EXPECT_EQ(cell->GetTextColour(), w.colour);
        EXPECT_EQ(cell->GetBorderBits(), w.borders);
    }
    platform::CRecordingSurface dc;
    CDrawDevice device(dc);
    Family::DrawAll(device, dc.GetClipBox());
    std::vector<platform::CRecordingSurface::SOp> texts;
    for (const auto& op : dc.Ops())
        if (op.op == platform::CRecordingSurface::EOp::Text)
            texts.push_back(op);
    ASSERT_EQ(texts.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const SChanCellWant& w = want[i];
        SCOPED_TRACE(testing::Message() << "drawn: row " << w.row << ", column " << w.column);
        EXPECT_EQ(texts[i].text, w.text);
        EXPECT_EQ(texts[i].rc.left, (w.align & TA_RIGHT) ? w.rect.right - 3 : w.rect.left + 3);
        EXPECT_EQ(texts[i].rc.top, w.rect.top + 2);
        EXPECT_EQ(texts[i].align, w.align);
        EXPECT_EQ(texts[i].color, w.colour);
    }
}

// Stores every cell of the family (each named after its place in the list) and loads each into a
// fresh unplaced cell of its column's class (`makeUnplaced(column)`): the loaded cell has the stored
// rectangle, name and row. The loaded cells are deleted again.
template <class Family>
void ExpectChanCellsRoundTrip(const std::function<Family*(int column)>& makeUnplaced,
                              const std::vector<SChanCellWant>& want)
{
    const int n = Family::List().GetSize();
    ASSERT_EQ(n, int(want.size()));
    for (int i = 0; i < n; ++i) {
        Family* cell = Family::List().GetAt(i);
        const SChanCellWant& w = want[std::size_t(i)];
        SCOPED_TRACE(testing::Message() << "row " << w.row << ", column " << w.column);
        cell->SetName("c" + std::to_string(i));
        CArchive out;
        cell->Serialize(out);
        std::unique_ptr<Family> loaded(makeUnplaced(w.column));
        ASSERT_EQ(loaded->GetRow(), -1);
        CArchive in(out.Bytes());
        loaded->Serialize(in);
        EXPECT_EQ(loaded->GetRow(), w.row);
        EXPECT_EQ(loaded->GetRect(), w.rect);
        EXPECT_EQ(loaded->GetName(), "c" + std::to_string(i));
    }
    EXPECT_EQ(Family::List().GetSize(), n) << "loaded cells leave the list when deleted";
}

// The stored form of a channel cell: the rectangle as four little-endian 32-bit integers, the name
// with its one-byte length, the row as one little-endian 16-bit word.
inline std::vector<BYTE> ChanCellBytes(const RECT& rc, const std::string& name, WORD row)
{
    std::vector<BYTE> b;
    for (const std::int32_t v : {rc.left, rc.top, rc.right, rc.bottom})
        for (int k = 0; k < 4; ++k)
            b.push_back(BYTE(std::uint32_t(v) >> (8 * k)));
    b.push_back(BYTE(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(BYTE(row & 0xFF));
    b.push_back(BYTE(row >> 8));
    return b;
}

} // namespace cellstest
