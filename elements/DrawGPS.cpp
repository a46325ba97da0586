/*
 * Fills the five navigation boxes from messages 1, 2 and 99. Each box's constructor places it in
 * its slot of the shared box layout and sets its three labels. Update formats three values and
 * hands them, with an optional colour, to StoreValues. The position box has a second mode,
 * switched by ToggleErrorMode through the shared theGpsPosErrorMode flag. In that mode it turns
 * the coordinates into North, East and Up errors against the loaded user location and swaps its
 * labels.
 */
#include "elements/DrawGPS.h"

#include "decode/BinaryDecoders.h"
#include "decode/MsgLayouts.h"
#include "decode/UserLocation.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"

BOOL CDrawGPSBase::theGpsPosErrorMode = FALSE;

CBoxLayout& CDrawGPSBase::Layout()
{
    static CBoxLayout layout({140, 110, 110, 215, 120}, 90);
    return layout;
}

CDrawGPSBase::CDrawGPSBase() { List().Add(this); }

CDrawGPSBase::~CDrawGPSBase() { List().Remove(this); }

// A zero word is written on store and any word read on load is discarded, so the archive holds one
// word per box in both directions.
void CDrawGPSBase::Serialize(CArchive& ar)
{
    CDrawingElement::Serialize(ar);
    if (ar.IsStoring())
        ar.WriteWord(0);
    else
        (void)ar.ReadWord();
}

void CDrawGPSBase::SetPosition(int box) { m_rect = Layout().BoxRect(box); }

namespace {

const BYTE* Msg1() { return theDataObjectBinaryMsg1.Data(); }

} // namespace

// ---- position --------------------------------------------------------------------------------------

CDrawGPSPos::CDrawGPSPos()
{
    SetPosition(0);
    SetModeLabels();
}

void CDrawGPSPos::SetModeLabels()
{
    if (theGpsPosErrorMode)
        SetLabels("N Error", "E Error", "U Error");
    else
        SetLabels("Lat", "Lon", "Height");
}

BOOL CDrawGPSPos::Update()
{
    const BYTE* d = Msg1();
    const double lat = layout::msg1::Latitude(d);
    const double lon = layout::msg1::Longitude(d);
    const double height = layout::msg1::Height(d);
    // Blue when the decoder reports the navigation mode's high bit, else black; the colour applies
    // in both modes.
    const COLORREF colour = theDataObjectBinaryMsg1.GetNavModeHighBit() ? RGB(0, 0, 255) : RGB(0, 0, 0);
    if (!theGpsPosErrorMode)
        return StoreValues(Format("%.7lf", lat), Format("%.7lf", lon), Format("%.3lf", height), colour);
    // A longitude of exactly 0 is taken as no fix, so the error mode shows three empty values
    // rather than errors against a zero position.
    if (lon == 0.0) // no fix yet
        return StoreValues("", "", "", colour);
    const SLocationError e = ErrorFromLocation(theUserLocation, lat, lon, height);
    return StoreValues(Format("%.3lf", e.north), Format("%.3lf", e.east), Format("%.3lf", e.up), colour);
}

void CDrawGPSPos::ToggleErrorMode(CDrawGPSPos* box, IDrawWindow* view, const std::function<int()>& runLocationDialog)
{
    // The flag is flipped first. Switching on only sticks if a user location ends up loaded,
    // either from storage or through the dialog.
    const BOOL old = theGpsPosErrorMode;
    theGpsPosErrorMode = old ? FALSE : TRUE;
    if (theGpsPosErrorMode) {
        if (!theUserLocation.loaded)
            LoadUserLocation();
        // The dialog stores the location but not its loaded flag: reading it back sets that.
        if (!theUserLocation.loaded && runLocationDialog && runLocationDialog() == IDOK)
            LoadUserLocation();
        // For example, with nothing saved and the dialog cancelled, loaded stays false and the
        // mode returns to FALSE. That equals `old`, so nothing below runs.
        theGpsPosErrorMode = theUserLocation.loaded ? TRUE : FALSE;
    }
    // Labels change and the box is repainted only when the mode actually changed and a box was
    // given.
    if (theGpsPosErrorMode == old || !box)
        return;
    box->SetModeLabels();
    if (view)
        box->Invalidate(view);
}

// ---- velocity, DOP, flags --------------------------------------------------------------------------

CDrawGPSVel::CDrawGPSVel()
{
    SetPosition(1);
    SetLabels("Spd", "Hdg", "ROC");
}

BOOL CDrawGPSVel::Update()
{
    // Speed and course come through the decoder's getters; the vertical rate is read straight from
    // the message bytes.
    return StoreValues(Format("%.2lf", theDataObjectBinaryMsg1.GetSpeed()),
                       Format("%.2lf", theDataObjectBinaryMsg1.GetCourse()),
                       Format("%.2lf", double(layout::msg1::VelUp(Msg1()))));
}

CDrawGPSDOP::CDrawGPSDOP()
{
    SetPosition(2);
    SetLabels("HDOP", "VDOP", "AgeDiff");
}

BOOL CDrawGPSDOP::Update()
{
    const BYTE* d2 = theDataObjectBinaryMsg2.Data();
    return StoreValues(Format("%.1lf", layout::msg2::Hdop(d2)), Format("%.1lf", layout::msg2::Vdop(d2)),
                       Format("%d", layout::msg1::DiffAge(Msg1())));
}

CDrawGPSFlag::CDrawGPSFlag()
{
    SetPosition(3);
    SetLabels("NavMode", "No.Used(mask)", "Std. Dev. pseudo");
}

BOOL CDrawGPSFlag::Update()
{
    const unsigned mask = layout::msg2::GpsUsedMask(theDataObjectBinaryMsg2.Data());
    // The satellites-used count is shown in decimal, followed by message 2's used mask in hex,
    // e.g. 7 and 0x7F give "7 (7F)".
    return StoreValues(theDataObjectBinaryMsg1.GetNavModeText(),
                       Format("%d (%X)", int(layout::msg1::SatsUsed(Msg1())), mask),
                       Format("%.2lf", double(layout::msg1::PosStdDev(Msg1()))));
}

// ---- time ------------------------------------------------------------------------------------------

CDrawGPSTime::CDrawGPSTime()
{
    SetPosition(4);
    SetLabels("Date", "Time", "NCO Err");
}

namespace {

std::string TrimLeft(const std::string& s)
{
    // The same set of blanks that isspace accepts in the C locale; an all-blank text gives an
    // empty string.
    const std::size_t first = s.find_first_not_of(" \t\r\n\v\f");
    return first == std::string::npos ? std::string() : s.substr(first);
}

} // namespace

void CDrawGPSTime::SplitDateTime(const std::string& text, std::string& date, std::string& time)
{
    const std::string trimmed = TrimLeft(text);
    // For example, "  06/28/14  12:34:56" trims to "06/28/14  12:34:56" and splits at index 8. The
    // remainder is trimmed to give the time "12:34:56".
    const std::size_t blank = trimmed.find(' ', 1);
    // With no blank, the whole trimmed text becomes the date and the time gets the untrimmed
    // original.
    if (blank == std::string::npos) {
        date = trimmed;
        time = text;
        return;
    }
    date = trimmed.substr(0, blank);
    time = TrimLeft(trimmed.substr(blank + 1));
}

BOOL CDrawGPSTime::Update()
{
    std::string date, time;
    SplitDateTime(theDataObjectBinaryMsg1.GetDateTimeText(), date, time);
    // The NCO error comes from message 99, unlike the other two values, which come from message 1.
    return StoreValues(std::move(date), std::move(time), Format("%d", theDataObjectBinaryMsg99.GetNcoError()));
}
