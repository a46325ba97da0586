// Font records as the views fill them, the face mapping, and the recording surface's log of calls.
#include "platform/LogFont.h"
#include "platform/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Height is kept as given, even when negative; the escapement goes from degrees to tenths, so 90
// becomes 900; bold gives weight 700, otherwise 400.
TEST(LogFontTest, MakeLogFontFillsAnArialRecord)
{
    const struct {
        int height, escapement;
        BOOL bold;
        std::int32_t weight, tenths;
    } cases[] = {
        {14, 0, TRUE, 700, 0},
        {10, 90, FALSE, 400, 900},
        {-20, 0, TRUE, 700, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        LOGFONT byHand;
        std::memset(static_cast<void*>(&byHand), 0x5A, sizeof byHand); // every byte cleared, not only the named fields
        MakeArialLogFont(&byHand, c.height, c.escapement, c.bold);
        // MakeLogFont fills one shared static record and returns its address.
        const LOGFONT* shared = MakeLogFont(c.height, c.escapement, c.bold);
        for (const LOGFONT* lf : {static_cast<const LOGFONT*>(&byHand), shared}) {
            EXPECT_EQ(lf->lfHeight, c.height);
            EXPECT_EQ(lf->lfWidth, 0);
            EXPECT_EQ(lf->lfEscapement, c.tenths);
            EXPECT_EQ(lf->lfWeight, c.weight);
            EXPECT_EQ(lf->lfCharSet, ANSI_CHARSET);
            EXPECT_EQ(lf->lfQuality, PROOF_QUALITY);
            EXPECT_EQ(lf->lfPitchAndFamily, VARIABLE_PITCH);
            EXPECT_EQ(lf->lfItalic, 0);
            EXPECT_EQ(std::string(FaceName(*lf)), "Arial");
            // Every byte of the face name after the five letters of Arial must be zero.
            for (std::size_t i = 5; i < sizeof lf->lfFaceName; ++i)
                ASSERT_EQ(lf->lfFaceName[i], '\0');
        }
        EXPECT_TRUE(byHand == *shared);
    }
    // One static record, refilled on every call.
    const LOGFONT* first = MakeLogFont(14, 0, TRUE);
    EXPECT_EQ(MakeLogFont(20, 0, FALSE), first);
    EXPECT_EQ(first->lfHeight, 20);
    MakeArialLogFont(nullptr, 14, 0, TRUE); // no record, nothing written
}

TEST(LogFontTest, FaceNamesMapToTheInstalledFaces)
{
    using platform::EFontFace;
    const struct {
        const char* face;
        EFontFace expected;
    } cases[] = {
        {"Arial", EFontFace::Sans},           {"", EFontFace::Sans},
        {"System", EFontFace::Sans},          {"Times New Roman", EFontFace::Serif},
        {"times new roman", EFontFace::Serif}, {"Times New Roman Bold", EFontFace::Sans},
        {"Courier", EFontFace::Sans},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FontFaceFor(c.face), c.expected) << '"' << c.face << '"';

    // A face name that fills the whole array without a NUL is read up to the array's end.
    LOGFONT full;
    std::memset(full.lfFaceName, 'A', sizeof full.lfFaceName);
    // With no NUL, FaceName reads all LF_FACESIZE characters.
    EXPECT_EQ(FaceName(full).size(), std::size_t(LF_FACESIZE));
    SetFaceName(full, std::string(40, 'B'));
    // SetFaceName keeps LF_FACESIZE - 1 characters of the 40, which leaves room for the
    // terminating NUL.
    EXPECT_EQ(FaceName(full), std::string(LF_FACESIZE - 1, 'B'));
}

TEST(RecordingSurfaceTest, RecordsShapesPixelsAndFonts)
{
    platform::CRecordingSurface dc;
    using Op = platform::CRecordingSurface::EOp;
    EXPECT_TRUE(dc.Font() == DefaultLogFont());

    dc.SelectStockPen(BLACK_PEN);
    dc.SelectStockBrush(BLACK_BRUSH);
    dc.Ellipse(1, 2, 5, 6);
    const POINT needle[] = {{10, 10}, {8, 4}, {10, 0}, {12, 4}, {10, 10}};
    dc.Polygon(needle, 5);
    // A null point array with a count of 3 is still recorded as a polygon, with no points.
    dc.Polygon(nullptr, 3);
    dc.SetPixel(7, 8, RGB(0, 0, 255));
    IDrawSurface& surface = dc; // selections through the interface are recorded too
    // SelectFont returns the font that was selected before, which the second call puts back.
    const LOGFONT old = surface.SelectFont(*MakeLogFont(20, 0, TRUE));
    dc.TextOut(3, 4, "Iono");
    surface.SelectFont(old);

    const auto& ops = dc.Ops();
    // The stock pen and brush selections add no entries: the seven ops are the ellipse, two
    // polygons, the pixel, two font selections and the text.
    ASSERT_EQ(ops.size(), 7u);
    EXPECT_EQ(ops[0].op, Op::Ellipse);
    EXPECT_EQ(ops[0].rc, (RECT{1, 2, 5, 6}));
    // The ellipse records the black brush that was selected when it was drawn.
    EXPECT_EQ(ops[0].brush.color, RGB(0, 0, 0));
    EXPECT_EQ(ops[1].op, Op::Polygon);
    ASSERT_EQ(ops[1].points.size(), 5u);
    EXPECT_EQ(ops[1].points[2].y, 0);
    EXPECT_EQ(ops[2].op, Op::Polygon);
    EXPECT_TRUE(ops[2].points.empty());
    EXPECT_EQ(ops[3].op, Op::Pixel);
    EXPECT_EQ(ops[3].rc.left, 7);
    EXPECT_EQ(ops[3].rc.top, 8);
    EXPECT_EQ(ops[3].color, RGB(0, 0, 255));
    EXPECT_EQ(ops[4].op, Op::Font);
    EXPECT_EQ(ops[4].font.lfHeight, 20);
    EXPECT_EQ(ops[5].op, Op::Text);
    EXPECT_EQ(ops[5].font.lfWeight, FW_BOLD) << "text carries the font it is drawn in";
    EXPECT_EQ(ops[6].op, Op::Font);
    EXPECT_TRUE(dc.Font() == DefaultLogFont());
}

} // namespace
