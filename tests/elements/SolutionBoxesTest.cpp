// The navigation-solution and L-band boxes over messages and diagnostic lines built here, drawn on
// the recording surface.
#include "CellsFixture.h"

#include "decode/BinaryDecoders.h"
#include "decode/TextDecoders.h"
#include "decode/UserLocation.h"
#include "elements/DrawGPS.h"
#include "elements/DrawLBand.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "tests/support/AntimeridianPlaces.h"
#include "tests/support/FreshUserLocation.h"
#include "tests/support/TempDir.h"

#include <array>
#include <string>
#include <vector>

namespace {

using namespace cellstest;
using Op = platform::CRecordingSurface::EOp;
using Texts = std::array<std::string, 3>;

// Black is the text colour of every box; blue is the position box's colour when bit 0x80 of the
// navigation mode is set, as the tests below show.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Message 1's fields with defaults that the first test reads back: speed 5.00 from hypot(3, 4),
// heading 53.13 from atan2(vE 4, vN 3) in degrees, and navMode 4 shown as "3-D DIFF".
struct SFix {
    double lat = 51.5;
    double lon = -0.125;
    float height = 35.5f;
    float vN = 3.0f, vE = 4.0f, vUp = -0.25f;
    float stdDev = 1.5f;
    WORD navMode = 4;
    BYTE ageByte = 0;
    WORD ageWord = 0;
    BYTE sats = 7;
};

// Packs the fields at their byte offsets; offsets 2 to 11 stay zero, so the time reads as week 0,
// second 0, which the time box shows as 01/06/80 00:00:00.
streambuilder::Bytes Msg1Of(const SFix& f)
{
    CPayload p(1);
    p.U8(0, f.ageByte).U8(1, f.sats).F64(12, f.lat).F64(20, f.lon).F32(28, f.height);
    p.F32(32, f.vN).F32(36, f.vE).F32(40, f.vUp).F32(44, f.stdDev).U16(48, f.navMode).U16(50, f.ageWord);
    return p.Frame();
}

// Used-satellite mask at offset 4, HDOP and VDOP at 10 and 12 in tenths: 12 is shown as "1.2".
streambuilder::Bytes Msg2Of(DWORD mask, WORD hdop, WORD vdop)
{
    CPayload p(2);
    p.U32(4, mask).U16(10, hdop).U16(12, vdop);
    return p.Frame();
}

// Only the signed NCO error at offset 300 is set; -42 is shown as "-42".
streambuilder::Bytes Msg99Nco(std::int16_t nco)
{
    CPayload p(99);
    p.S16(300, nco);
    return p.Frame();
}

// The raw bytes of a text line, for the diagnostic $RD1 lines of the L-band tests.
streambuilder::Bytes Text(const std::string& s) { return streambuilder::Bytes(s.begin(), s.end()); }

// The three lines of a box gathered into arrays, so a whole box compares in one expectation.
Texts Values(const CDrawBoxCell* box) { return {box->GetValue(0), box->GetValue(1), box->GetValue(2)}; }
Texts Labels(const CDrawBoxCell* box) { return {box->GetLabel(0), box->GetLabel(1), box->GetLabel(2)}; }

class SolutionBoxesTest : public CellsTest {
protected:
    // Error mode off and the layout reset and scaled before any box is built, so each box takes
    // the normal labels and the default design sizes.
    void SetUp() override
    {
        CellsTest::SetUp();
        ASSERT_TRUE(profile.Make("pelmora-boxes"));
        CDrawGPSBase::theGpsPosErrorMode = FALSE;
        CDrawGPSBase::Layout().ResetLayout();
        CDrawGPSBase::ScaleLayout();
        // Boxes made with new are reached through CDrawGPSBase::List() and freed by DestroyAll;
        // the order of construction here is the list order, 0 position to 4 time.
        pos = new CDrawGPSPos;
        new CDrawGPSVel;
        new CDrawGPSDOP;
        new CDrawGPSFlag;
        new CDrawGPSTime;
    }
    // The boxes are freed first, then the static mode and layout reset, so the next test starts
    // from the same state whatever this one changed.
    void TearDown() override
    {
        CDrawGPSBase::DestroyAll();
        CDrawGPSBase::theGpsPosErrorMode = FALSE;
        CDrawGPSBase::Layout().ResetLayout();
        profile.Restore();
        CellsTest::TearDown();
    }
    // The nth box in construction order.
    static CDrawGPSBase* Box(int n) { return CDrawGPSBase::List().GetAt(n); }
    // Clears the view's record first, so the result holds only the rectangles invalidated by this
    // UpdateAll; a box whose texts and colour did not change adds none.
    std::vector<RECT> Update()
    {
        view.invalidated.clear();
        CDrawGPSBase::UpdateAll(&view);
        return view.invalidated;
    }

    testsupport::CTempProfile profile;
    testsupport::SFreshUserLocation location;
    CDrawGPSPos* pos = nullptr;
};

// One set of messages 1, 2 and 99 fills every line of all five boxes, and each box asks for one
// repaint.
TEST_F(SolutionBoxesTest, EveryBoxFromMessages1_2And99)
{
    // Mask 0x00A1 is shown as "A1", with no leading zeros.
    Feed(Msg2Of(0x00A1, 12, 25));
    Feed(Msg99Nco(-42));
    SFix f;
    // A non-zero word age is shown in place of the byte.
    f.ageWord = 17;
    Feed(Msg1Of(f));
    // Five boxes, each changed once: five rectangles.
    EXPECT_EQ(Update().size(), 5u);
    const std::vector<std::pair<Texts, Texts>> expected = {
        {{"Lat", "Lon", "Height"}, {"51.5000000", "-0.1250000", "35.500"}},
        {{"Spd", "Hdg", "ROC"}, {"5.00", "53.13", "-0.25"}},
        {{"HDOP", "VDOP", "AgeDiff"}, {"1.2", "2.5", "17"}},
        {{"NavMode", "No.Used(mask)", "Std. Dev. pseudo"}, {"3-D DIFF", "7 (A1)", "1.50"}},
        {{"Date", "Time", "NCO Err"}, {"01/06/80", "00:00:00", "-42"}},
    };
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Labels(Box(n)), expected[size_t(n)].first);
        EXPECT_EQ(Values(Box(n)), expected[size_t(n)].second);
        EXPECT_EQ(Box(n)->GetTextColour(), kBlack);
    }
    // The mask is a 32-bit value in upper-case hex.
    Feed(Msg2Of(0xFEDCBA98u, 0, 0));
    // Message 1 is fed again after the new message 2, as in the first feed, before the mask is
    // read back.
    Feed(Msg1Of(f));
    // Eight hex digits, upper case: "FEDCBA98".
    Update();
    EXPECT_EQ(Box(3)->GetValue(1), "7 (FEDCBA98)");
    // Nothing changed: nothing to repaint.
    EXPECT_TRUE(Update().empty());
}

// The word age is shown when non-zero, otherwise the byte; with both zero the text is "0", and
// 65535 shows as an unsigned value.
TEST_F(SolutionBoxesTest, DifferentialAgeFallsBackToTheByte)
{
    struct SCase {
        WORD word;
        BYTE byte;
        const char* text;
    } cases[] = {{17, 9, "17"}, {0, 9, "9"}, {0, 0, "0"}, {65535, 0, "65535"}};
    for (const SCase& c : cases) {
        SFix f;
        f.ageWord = c.word;
        f.ageByte = c.byte;
        Feed(Msg1Of(f));
        Update();
        EXPECT_EQ(Box(2)->GetValue(2), c.text) << c.word << "/" << int(c.byte);
    }
}

// Cases trace the split: leading blanks are skipped, the text before the next blank is the date
// and the text after the blanks is the time; with no blank after the date, the date is the trimmed
// text and the time is the whole text as it stood.
TEST_F(SolutionBoxesTest, DateTimeSplit)
{
    struct SCase {
        const char* text;
        const char* date;
        const char* time;
    } cases[] = {
        {"06/28/14  12:34:56", "06/28/14", "12:34:56"},
        {"  06/28/14 12:34:56", "06/28/14", "12:34:56"},
        {"06/28/14", "06/28/14", "06/28/14"},
        {"  0628", "0628", "  0628"}, // no blank: the time is the whole text as it stood
        {"", "", ""},
    };
    for (const SCase& c : cases) {
        // Seeded with "x" so each case shows both outputs are written, even for an empty text.
        std::string date = "x", time = "x";
        CDrawGPSTime::SplitDateTime(c.text, date, time);
        EXPECT_EQ(date, c.date) << '"' << c.text << '"';
        EXPECT_EQ(time, c.time) << '"' << c.text << '"';
    }
    // A text of the decoder: a week and seconds into it.
    CPayload p(1);
    // Week 1799 and a time of seconds into it; only the shape of the texts is checked, eight
    // characters with '/' and ':' at position 2.
    p.U16(2, 1799).F64(4, 388800.0 + 45296.0 + 17.0);
    Feed(p.Frame());
    Update();
    EXPECT_EQ(Values(Box(4))[0].size(), 8u);
    EXPECT_EQ(Values(Box(4))[1].size(), 8u);
    EXPECT_EQ(Values(Box(4))[0][2], '/');
    EXPECT_EQ(Values(Box(4))[1][2], ':');
}

// Setting bit 0x80 of the navigation mode changes only the position box's colour: one repaint, of
// that box's rectangle, with every value text as before.
TEST_F(SolutionBoxesTest, PositionTurnsBlueAndBackWithNoDigitChanged)
{
    SFix f;
    Feed(Msg1Of(f));
    Update();
    ASSERT_EQ(pos->GetTextColour(), kBlack);
    const Texts values = Values(pos);

    f.navMode = 4 | 0x80;
    Feed(Msg1Of(f));
    std::vector<RECT> changed = Update();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], pos->GetRect());
    EXPECT_EQ(pos->GetTextColour(), kBlue);
    EXPECT_EQ(Values(pos), values);
    EXPECT_EQ(Box(1)->GetTextColour(), kBlack) << "only the position box has a colour";

    // The same frame again changes nothing, so nothing is repainted.
    Feed(Msg1Of(f));
    EXPECT_TRUE(Update().empty());

    // Clearing the bit turns the text black again with one repaint.
    f.navMode = 4;
    Feed(Msg1Of(f));
    changed = Update();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(pos->GetTextColour(), kBlack);
}

// In error mode the position box shows metres from the user location: north = dLat ×
// metresPerDegLat, east = dLon × metresPerDegLon, up = height difference; here 2 m north, 3 m west
// and 31.25 − 30 = 1.25 m up.
TEST_F(SolutionBoxesTest, ErrorModeAgainstTheUserLocation)
{
    theUserLocation.latitude = 51.5;
    theUserLocation.longitude = -0.125;
    theUserLocation.height = 30.0;
    // Fills the metres per degree from the latitude, which the message's offsets below are built
    // from.
    UpdateMetresPerDegree(theUserLocation);
    theUserLocation.loaded = TRUE;
    CDrawGPSBase::theGpsPosErrorMode = TRUE;
    // The boxes are rebuilt because a box takes its labels from the mode when it is built.
    CDrawGPSBase::DestroyAll();
    pos = new CDrawGPSPos;
    EXPECT_EQ(Labels(pos), (Texts{"N Error", "E Error", "U Error"})) << "a box built later takes the mode";

    SFix f;
    f.lat = 51.5 + 2.0 / theUserLocation.metresPerDegLat;
    f.lon = -0.125 - 3.0 / theUserLocation.metresPerDegLon;
    f.height = 31.25f;
    Feed(Msg1Of(f));
    Update();
    EXPECT_EQ(Values(pos), (Texts{"2.000", "-3.000", "1.250"}));

    // Longitude exactly 0: no fix yet, labels without values.
    f.lon = 0.0;
    Feed(Msg1Of(f));
    Update();
    EXPECT_EQ(Values(pos), (Texts{"", "", ""}));
    EXPECT_EQ(Labels(pos), (Texts{"N Error", "E Error", "U Error"}));
}

// Over places on both sides of the antimeridian, the east error is the shorter difference in
// longitude times metres per degree; north and up are zero, and the tolerance allows for the
// three-decimal text.
TEST_F(SolutionBoxesTest, ErrorModeMeasuresEastTheShorterWayRound)
{
    using testsupport::kPlaceMetresPerDegLon;
    CDrawGPSBase::theGpsPosErrorMode = TRUE;
    CDrawGPSBase::DestroyAll();
    pos = new CDrawGPSPos;
    for (const auto& p : testsupport::kAntimeridianPlaces) {
        SCOPED_TRACE(p.what);
        theUserLocation = SUserLocation{100.0, 40.0, p.placeLon, 111000.0, kPlaceMetresPerDegLon, TRUE};
        SFix f;
        f.lat = 40.0;
        f.lon = p.fixLon;
        f.height = 100.0f;
        Feed(Msg1Of(f));
        Update();
        EXPECT_EQ(pos->GetValue(0), "0.000");
        EXPECT_NEAR(std::stod(pos->GetValue(1)), p.dLon * kPlaceMetresPerDegLon, 0.0015);
        EXPECT_EQ(pos->GetValue(2), "0.000");
    }
}

// Switching on needs a location, either already loaded or read from the profile; only when neither
// holds is the dialog callback run, and only OK turns the mode on. Switching off never asks.
// Labels follow the mode, and the view is invalidated once, and only if the mode changed.
TEST_F(SolutionBoxesTest, ToggleErrorMode)
{
    enum class EWhere { Loaded, InProfile, Nowhere };
    struct SCase {
        const char* name;
        bool modeBefore;
        EWhere where;
        int dialogAnswer; // 0: the dialog must not be shown
        bool modeAfter;
    } cases[] = {
        {"location loaded", false, EWhere::Loaded, 0, true},
        {"location in the profile", false, EWhere::InProfile, 0, true},
        {"dialog OK", false, EWhere::Nowhere, IDOK, true},
        {"dialog cancelled", false, EWhere::Nowhere, IDCANCEL, false},
        {"switched off", true, EWhere::Loaded, 0, false},
    };
    const Texts normal{"Lat", "Lon", "Height"};
    const Texts errors{"N Error", "E Error", "U Error"};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The location and its three profile keys are cleared, so no case sees the previous case's
        // location.
        theUserLocation = SUserLocation{};
        for (const char* key : {"Latitude", "Longitude", "Height"})
            theProfile().DeleteKey("Location", key);
        if (c.where == EWhere::Loaded) {
            theUserLocation.latitude = 10.0;
            theUserLocation.longitude = 20.0;
            theUserLocation.loaded = TRUE;
        } else if (c.where == EWhere::InProfile) {
            theProfile().WriteString("Location", "Latitude", "10.5");
            theProfile().WriteString("Location", "Longitude", "20.5");
            theProfile().WriteString("Location", "Height", "100");
        }
        CDrawGPSBase::theGpsPosErrorMode = c.modeBefore ? TRUE : FALSE;
        CDrawGPSBase::DestroyAll();
        pos = new CDrawGPSPos;
        view.invalidated.clear();
        bool shown = false;
        CDrawGPSPos::ToggleErrorMode(pos, &view, [&] {
            shown = true;
            if (c.dialogAnswer == IDOK) { // what the dialog's OK does: the values stored, not the flag
                theUserLocation.latitude = -33.5;
                theUserLocation.longitude = 151.25;
                theUserLocation.height = 40.0;
                SaveUserLocation();
            }
            return c.dialogAnswer;
        });
        EXPECT_EQ(shown, c.dialogAnswer != 0);
        // OK turns the mode on because the callback stored a location, even though it never sets
        // the loaded flag.
        EXPECT_EQ(CDrawGPSBase::theGpsPosErrorMode != 0, c.modeAfter);
        EXPECT_EQ(Labels(pos), c.modeAfter ? errors : normal);
        EXPECT_EQ(view.invalidated.size(), c.modeAfter != c.modeBefore ? 1u : 0u);
    }
    // No box and no view: the mode alone switches.
    CDrawGPSBase::theGpsPosErrorMode = TRUE;
    // With a null box, view and callback, switching off still flips the flag; the callback is not
    // needed when switching off.
    CDrawGPSPos::ToggleErrorMode(nullptr, nullptr, nullptr);
    EXPECT_FALSE(CDrawGPSBase::theGpsPosErrorMode);
}

// Boxes sit side by side from x = 5: total width 5 + 695 + 5 = 705 and height 5 + 90 + 5 = 100;
// box 3 starts at 5 + 140 + 110 + 110 = 365.
TEST_F(SolutionBoxesTest, LayoutAndDrawing)
{
    // Design values with "WXBF" at 41 by 16: boxes 140, 110, 110, 215, 120 wide, 90 high.
    EXPECT_EQ(CDrawGPSBase::GetTotalSize(), (SIZE{705, 100}));
    EXPECT_EQ(Box(0)->GetRect(), (RECT{5, 5, 145, 95}));
    EXPECT_EQ(Box(3)->GetRect(), (RECT{365, 5, 580, 95}));
    EXPECT_EQ(Box(4)->GetRect(), (RECT{580, 5, 700, 95}));

    SFix f;
    f.navMode = 0x84;
    Feed(Msg1Of(f));
    Update();
    // The surface's text measures a "V" 20 high, which sets the line positions below.
    platform::CRecordingSurface dc(8, 20);
    // A text colour chosen before drawing, to check it is given back afterwards.
    dc.SetTextColor(RGB(1, 2, 3));
    CDrawDevice device(dc);
    pos->Draw(device);
    // "V" is 20 high: q = 15; the middle line at (5 + 95 - 20) / 2 = 40; the bottom line at 95 - 15.
    struct SText {
        int x, y;
        UINT align;
        std::string text;
    };
    // Labels sit 6 in from the box's left edge (11) and values 6 in from its right edge (139); the
    // top two lines are top-aligned and the last bottom-aligned.
    const std::vector<SText> expected = {
        {11, 20, TA_LEFT | TA_TOP, "Lat"},       {139, 20, TA_RIGHT | TA_TOP, "51.5000000"},
        {11, 40, TA_LEFT | TA_TOP, "Lon"},       {139, 40, TA_RIGHT | TA_TOP, "-0.1250000"},
        {11, 80, TA_LEFT | TA_BOTTOM, "Height"}, {139, 80, TA_RIGHT | TA_BOTTOM, "35.500"},
    };
    const auto& ops = dc.Ops();
    ASSERT_EQ(ops.size(), 1 + expected.size());
    // The frame comes first: a hollow rectangle over the box's own rectangle with a black pen.
    EXPECT_EQ(ops[0].op, Op::Rectangle);
    EXPECT_EQ(ops[0].rc, pos->GetRect());
    EXPECT_TRUE(ops[0].brush.hollow);
    EXPECT_EQ(ops[0].pen.color, kBlack);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        const auto& op = ops[i + 1];
        EXPECT_EQ(op.op, Op::Text);
        EXPECT_EQ(op.rc.left, expected[i].x);
        EXPECT_EQ(op.rc.top, expected[i].y);
        EXPECT_EQ(op.align, expected[i].align);
        EXPECT_EQ(op.text, expected[i].text);
        // Blue because navMode 0x84 has bit 0x80 set.
        EXPECT_EQ(op.color, kBlue);
        EXPECT_EQ(op.bkMode, TRANSPARENT);
    }
    EXPECT_EQ(dc.TextColor(), RGB(1, 2, 3)) << "the text colour given back";

    // A box only touching the clip box is not drawn; scaling doubles with a font twice the size.
    dc.Clear();
    // The clip box ends at 5, where box 0 begins, so touching is not enough to be drawn.
    CDrawGPSBase::DrawAll(device, RECT{0, 0, 5, 5});
    EXPECT_TRUE(dc.Ops().empty());
    CDrawGPSBase::Layout().ResetLayout();
    // Twice the design font doubles the box sizes but not the 5-pixel margins: 5 + 1390 + 5 = 1400
    // wide and 5 + 180 + 5 = 190 high.
    screenExtent = {82, 32};
    CDrawGPSBase::ScaleLayout();
    EXPECT_EQ(CDrawGPSBase::GetTotalSize(), (SIZE{1400, 190}));
}

TEST_F(SolutionBoxesTest, SerializeWritesAWordAfterTheElement)
{
    CArchive out;
    // The element's data is followed by a zero word, and a fresh velocity box read back from the
    // bytes gets the same rectangle.
    Box(2)->Serialize(out);
    const std::vector<BYTE>& bytes = out.Bytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
    CArchive in(bytes);
    CDrawGPSVel loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetRect(), Box(2)->GetRect());
}

// Every text of the five boxes as drawn, against a table worked out by hand: "WXBF" at 50 by 18
// scales the widths by 19/16 and the height by 18/16 (166, 131, 131, 255, 143 by 101), and "V"
// 14 high puts the lines at 5 + 10, (5 + 106 - 14) / 2 and 106 - 10.
struct SLine {
    // Where the label text starts, left-aligned.
    int labelX;
    // Where the value text ends, right-aligned.
    int valueX;
    int y;
    // TA_TOP or TA_BOTTOM, combined with TA_LEFT for the label and TA_RIGHT for the value.
    UINT vertical;
    const char* label;
    const char* value;
};
struct SBoxDrawn {
    RECT rect;
    // The colour expected for all six texts of the box.
    COLORREF colour;
    SLine lines[3];
};

// Each box draws seven operations in list order: its frame, then a label and a value for each of
// three lines, so line l of box b is at 7b + 1 + 2l and 7b + 2 + 2l; the count is asserted first
// so the indexing stays in range.
void ExpectBoxesDrawn(const std::vector<platform::CRecordingSurface::SOp>& ops, const std::vector<SBoxDrawn>& boxes)
{
    ASSERT_EQ(ops.size(), 7 * boxes.size());
    for (size_t b = 0; b < boxes.size(); ++b) {
        SCOPED_TRACE("box " + std::to_string(b));
        const SBoxDrawn& box = boxes[b];
        const auto& frame = ops[7 * b];
        EXPECT_EQ(frame.op, Op::Rectangle);
        EXPECT_EQ(frame.rc, box.rect);
        EXPECT_TRUE(frame.brush.hollow);
        EXPECT_EQ(frame.pen.color, kBlack);
        for (size_t l = 0; l < 3; ++l) {
            const SLine& line = box.lines[l];
            const auto& label = ops[7 * b + 1 + 2 * l];
            const auto& value = ops[7 * b + 2 + 2 * l];
            SCOPED_TRACE(line.label);
            EXPECT_EQ(label.op, Op::Text);
            EXPECT_EQ(label.text, line.label);
            EXPECT_EQ(label.rc.left, line.labelX);
            EXPECT_EQ(label.rc.top, line.y);
            EXPECT_EQ(label.align, TA_LEFT | line.vertical);
            EXPECT_EQ(value.op, Op::Text);
            EXPECT_EQ(value.text, line.value);
            EXPECT_EQ(value.rc.left, line.valueX);
            EXPECT_EQ(value.rc.top, line.y);
            EXPECT_EQ(value.align, TA_RIGHT | line.vertical);
            for (const auto* op : {&label, &value}) {
                EXPECT_EQ(op->color, box.colour);
                EXPECT_EQ(op->bkMode, TRANSPARENT);
            }
        }
    }
}

// Four cases cover both modes with and without bit 0x80; the boxes are rebuilt for each case so
// they take the mode's labels and the layout scaled for a 50 by 18 "WXBF".
TEST_F(SolutionBoxesTest, EveryLabelAndValueDrawnInItsPlace)
{
    // One fix whose every field differs, read against a location with different metres per degree of
    // latitude and longitude.
    SFix f;
    f.lat = 37.125;
    f.lon = -122.5;
    f.height = 12.375f;
    f.vN = -6.0f;
    f.vE = -8.0f;
    f.vUp = -1.25f;
    f.stdDev = 2.75f;
    f.ageByte = 9;
    f.ageWord = 23;
    f.sats = 11;
    auto frame = [&](WORD navMode) {
        CPayload p(1);
        // Week 0 and 2 days, 13:45:07 into it: shown as "01/08/80" and "13:45:07".
        p.U8(0, f.ageByte).U8(1, f.sats).U16(2, 0).F64(4, 2 * 86400.0 + 13 * 3600.0 + 45 * 60.0 + 7.0);
        p.F64(12, f.lat).F64(20, f.lon).F32(28, f.height).F32(32, f.vN).F32(36, f.vE).F32(40, f.vUp);
        p.F32(44, f.stdDev).U16(48, navMode).U16(50, f.ageWord);
        return p.Frame();
    };
    theUserLocation.latitude = 37.0;
    theUserLocation.longitude = -122.25;
    theUserLocation.height = 20.5;
    // Different metres per degree for latitude and longitude, so a swap would show: north 0.125 ×
    // 111001 = 13875.125, east −0.25 × 88002 = −22000.500, up 12.375 − 20.5 = −8.125.
    theUserLocation.metresPerDegLat = 111001.0;
    theUserLocation.metresPerDegLon = 88002.0;
    theUserLocation.loaded = TRUE;

    struct SCase {
        bool errorMode;
        WORD navMode;
        COLORREF colour;
        SLine position[3];
        const char* navModeText;
    } cases[] = {
        {false, 3, kBlack,
         {{11, 165, 15, TA_TOP, "Lat", "37.1250000"},
          {11, 165, 48, TA_TOP, "Lon", "-122.5000000"},
          {11, 165, 96, TA_BOTTOM, "Height", "12.375"}},
         "2-D DIFF"},
        {false, 0x86, kBlue,
         {{11, 165, 15, TA_TOP, "Lat", "37.1250000"},
          {11, 165, 48, TA_TOP, "Lon", "-122.5000000"},
          {11, 165, 96, TA_BOTTOM, "Height", "12.375"}},
         "3-D RTK"},
        {true, 2, kBlack,
         {{11, 165, 15, TA_TOP, "N Error", "13875.125"},
          {11, 165, 48, TA_TOP, "E Error", "-22000.500"},
          {11, 165, 96, TA_BOTTOM, "U Error", "-8.125"}},
         "3-D no diff"},
        {true, 0x85, kBlue,
         {{11, 165, 15, TA_TOP, "N Error", "13875.125"},
          {11, 165, 48, TA_TOP, "E Error", "-22000.500"},
          {11, 165, 96, TA_BOTTOM, "U Error", "-8.125"}},
         "RTK Search"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.errorMode ? "error mode" : "position mode");
        SCOPED_TRACE(c.navModeText);
        CDrawGPSBase::DestroyAll();
        CDrawGPSBase::Layout().ResetLayout();
        screenExtent = {50, 18};
        CDrawGPSBase::theGpsPosErrorMode = c.errorMode ? TRUE : FALSE;
        CDrawGPSBase::ScaleLayout();
        pos = new CDrawGPSPos;
        new CDrawGPSVel;
        new CDrawGPSDOP;
        new CDrawGPSFlag;
        new CDrawGPSTime;
        // 5 + 166 + 131 + 131 + 255 + 143 + 5 = 836 wide, 5 + 101 + 5 = 111 high.
        EXPECT_EQ(CDrawGPSBase::GetTotalSize(), (SIZE{836, 111}));

        // Mask 0x00C0FFEE is shown as "C0FFEE", and HDOP 13 as "1.3".
        Feed(Msg2Of(0x00C0FFEE, 13, 27));
        Feed(Msg99Nco(-317));
        Feed(frame(c.navMode));
        EXPECT_EQ(Update().size(), 5u);

        platform::CRecordingSurface dc(8, 14);
        CDrawDevice device(dc);
        // A clip box over everything, so all five boxes draw.
        CDrawGPSBase::DrawAll(device, RECT{0, 0, 2000, 2000});
        ExpectBoxesDrawn(dc.Ops(), {
            {{5, 5, 171, 106}, c.colour, {c.position[0], c.position[1], c.position[2]}},
            {{171, 5, 302, 106}, kBlack,
             {{177, 296, 15, TA_TOP, "Spd", "10.00"},
              {177, 296, 48, TA_TOP, "Hdg", "233.13"},
              {177, 296, 96, TA_BOTTOM, "ROC", "-1.25"}}},
            {{302, 5, 433, 106}, kBlack,
             {{308, 427, 15, TA_TOP, "HDOP", "1.3"},
              {308, 427, 48, TA_TOP, "VDOP", "2.7"},
              {308, 427, 96, TA_BOTTOM, "AgeDiff", "23"}}},
            {{433, 5, 688, 106}, kBlack,
             {{439, 682, 15, TA_TOP, "NavMode", c.navModeText},
              {439, 682, 48, TA_TOP, "No.Used(mask)", "11 (C0FFEE)"},
              {439, 682, 96, TA_BOTTOM, "Std. Dev. pseudo", "2.75"}}},
            {{688, 5, 831, 106}, kBlack,
             {{694, 825, 15, TA_TOP, "Date", "01/08/80"},
              {694, 825, 48, TA_TOP, "Time", "13:45:07"},
              {694, 825, 96, TA_BOTTOM, "NCO Err", "-317"}}},
        });
    }
}

// ---- L-band ----------------------------------------------------------------------------------------

class LBandBoxesTest : public CellsTest {
protected:
    // The layout is reset before CreateAll, so the three boxes take the default design sizes.
    void SetUp() override
    {
        CellsTest::SetUp();
        CDrawLBand::Layout().ResetLayout();
        CDrawLBand::CreateAll();
    }
    // Boxes are freed before the layout is reset, so the next test starts with no boxes and the
    // default layout.
    void TearDown() override
    {
        CDrawLBand::DestroyAll();
        CDrawLBand::Layout().ResetLayout();
        CellsTest::TearDown();
    }
    static CDrawLBand* Box(int n) { return CDrawLBand::List().GetAt(n); }
    std::vector<RECT> Update()
    {
        view.invalidated.clear();
        CDrawLBand::UpdateAll(&view);
        return view.invalidated;
    }
};

// One $RD1 line fills three boxes of three fields each; the two status fields are joined by "-"
// into one value.
TEST_F(LBandBoxesTest, NineFieldsInThreeBoxes)
{
    ASSERT_EQ(CDrawLBand::List().GetSize(), 3);
    // 5 + 210 + 5 after boxes 0 and 1: the last box runs from 425 to 635, and the total is 640 by
    // 100.
    EXPECT_EQ(CDrawLBand::GetTotalSize(), (SIZE{640, 100}));
    EXPECT_EQ(Box(2)->GetRect(), (RECT{425, 5, 635, 95}));
    EXPECT_EQ(Labels(Box(0)), (Texts{"Bit Err Rate(BER)", "L-Band AGC", "L-Band UTC"}));
    EXPECT_EQ(Labels(Box(1)), (Texts{"DSP-ARM Status", "DIFF Status", "Nav Condition"}));
    EXPECT_EQ(Labels(Box(2)), (Texts{"Spot Beam Freq", "DDS Hz", "Doppler From GEO"}));

    Feed(Text("$RD1,45296,1799,1545.9,7,3-5,52%,1234,-56,1F,2A,OK,FIX\r\n"));
    EXPECT_EQ(Update().size(), 3u);
    // The UTC line is compared with the diagnostic object's own date text, not a literal.
    EXPECT_EQ(Values(Box(0)), (Texts{"3-5", "52%", theDataObjectDiag1.GetDateTimeText()}));
    EXPECT_EQ(Values(Box(1)), (Texts{"1F-2A", "OK", "FIX"}));
    EXPECT_EQ(Values(Box(2)), (Texts{"1545.9", "1234", "-56"}));
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(Box(n)->GetTextColour(), kBlack);

    // The same line again repaints nothing.
    Feed(Text("$RD1,45296,1799,1545.9,7,3-5,52%,1234,-56,1F,2A,OK,FIX\r\n"));
    // The same line again changes no text, so nothing is repainted.
    EXPECT_TRUE(Update().empty());

    // A short line: the missing fields are empty, and the status pair is "-" alone.
    Feed(Text("$RD1,45296,1799,1545.9\r\n"));
    const std::vector<RECT> changed = Update();
    EXPECT_EQ(changed.size(), 3u);
    EXPECT_EQ(Values(Box(1)), (Texts{"-", "", ""}));
    EXPECT_EQ(Values(Box(2)), (Texts{"1545.9", "", ""}));
    EXPECT_EQ(Values(Box(0))[0], "");
}

TEST_F(LBandBoxesTest, PlacementAndIndex)
{
    // A box built on its own has index -1 and blank values until it is given a place.
    CDrawLBand box;
    EXPECT_EQ(box.GetIndex(), -1);
    box.Update();
    EXPECT_EQ(Values(&box), (Texts{"", "", ""}));
    box.SetPosition(1);
    const Texts labels = Labels(&box);
    // A place past the three known ones keeps the labels it had, takes the index, and gets a
    // zero-width rectangle at 635, the right edge of the last box.
    box.SetPosition(7); // keeps its labels
    EXPECT_EQ(Labels(&box), labels);
    EXPECT_EQ(box.GetIndex(), 7);
    EXPECT_EQ(box.GetRect().left, 635);
    EXPECT_EQ(box.GetRect().right, 635);

    CArchive out;
    Box(2)->Serialize(out);
    CArchive in(out.Bytes());
    // Reading a stored box takes its index and rectangle.
    box.Serialize(in);
    EXPECT_EQ(box.GetIndex(), 2);
    EXPECT_EQ(box.GetRect(), Box(2)->GetRect());
}

// The three boxes as drawn, against a table worked out by hand: "WXBF" at 50 by 18 makes the widths
// 285, 214, 249 and the height 101; "V" 14 high as for the solution boxes. Every text black.
TEST_F(LBandBoxesTest, EveryLabelAndValueDrawnInItsPlace)
{
    CDrawLBand::DestroyAll();
    CDrawLBand::Layout().ResetLayout();
    screenExtent = {50, 18};
    CDrawLBand::CreateAll();
    // 5 + 285 + 214 + 249 + 5 = 758 wide, 5 + 101 + 5 = 111 high.
    EXPECT_EQ(CDrawLBand::GetTotalSize(), (SIZE{758, 111}));

    // Week 0: the date text is GPS time, two days, 13:45:07 after its start.
    Feed(Text("$RD1,222307,0,1545.9725,4,0.0012,87%,-2031,1460,3B,7C,DIFF_OK,NAV3\r\n"));
    EXPECT_EQ(Update().size(), 3u);

    platform::CRecordingSurface dc(8, 14);
    CDrawDevice device(dc);
    CDrawLBand::DrawAll(device, RECT{0, 0, 2000, 2000});
    ExpectBoxesDrawn(dc.Ops(), {
        {{5, 5, 290, 106}, kBlack,
         {{11, 284, 15, TA_TOP, "Bit Err Rate(BER)", "0.0012"},
          {11, 284, 48, TA_TOP, "L-Band AGC", "87%"},
          {11, 284, 96, TA_BOTTOM, "L-Band UTC", "01/08/80  13:45:07"}}},
        {{290, 5, 504, 106}, kBlack,
         {{296, 498, 15, TA_TOP, "DSP-ARM Status", "3B-7C"},
          {296, 498, 48, TA_TOP, "DIFF Status", "DIFF_OK"},
          {296, 498, 96, TA_BOTTOM, "Nav Condition", "NAV3"}}},
        {{504, 5, 753, 106}, kBlack,
         {{510, 747, 15, TA_TOP, "Spot Beam Freq", "1545.9725"},
          {510, 747, 48, TA_TOP, "DDS Hz", "-2031"},
          {510, 747, 96, TA_BOTTOM, "Doppler From GEO", "1460"}}},
    });
}

} // namespace
