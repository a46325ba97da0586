#pragma once
// The receiver's forty numbered debug lines, one cell each. A line is redrawn when the debug decoder
// counted a new text for its number (even the same text again); the text itself is read from the
// decoder when the line draws.
#include "decode/TextDecoders.h"
#include "elements/CellFamily.h"

class CDrawDebug final : public CDrawingElement, public TCellFamily<CDrawDebug> {
public:
    static constexpr int kLines = CDataObjectDebug::kNumberedLines;

    CDrawDebug();
    ~CDrawDebug() override;

    void Serialize(CArchive& ar) override;
    void Draw(CDrawDevice& dc) override;
    // TRUE when the decoder has another count (or reset generation) for the line than last time.
    BOOL Update();

    // Line i, 0-39, at row i of the layout.
    void SetPosition(int i);
    int GetLineIndex() const { return m_line; }
    BOOL IsFresh() const { return m_fresh; }

    // Scales the layout, then builds lines 0-39 in order.
    static void CreateAll();
    static CGridLayout& Layout();
    // The longest start of `text` no wider than `width` on the surface.
    static std::string_view FitWidth(IDrawSurface& s, std::string_view text, int width);

private:
    CDataObjectDebug::SLineStamp m_seen; // count -1: the first update reports a change
    BOOL m_fresh = FALSE;
    int m_line = -1;
};
