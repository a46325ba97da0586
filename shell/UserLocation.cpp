#include "shell/UserLocation.h"

#include "decode/BinaryDecoders.h"
#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "platform/DataExchange.h"
#include "platform/Format.h"
#include "platform/Profile.h"
#include "shell/LeadingNumber.h"

SUserLocation theUserLocation;

namespace {

constexpr const char* kSection = "Location";

struct SField {
    const char* key;
    const char* format;
    double limit;
    double SUserLocation::*member;
};

const SField kFields[] = {
    {"Latitude", "%.8lf", kMaxLatitude, &SUserLocation::latitude},
    {"Longitude", "%.8lf", kMaxLongitude, &SUserLocation::longitude},
    {"Height", "%.4lf", kMaxHeight, &SUserLocation::height},
};

double CurrentFix(double SUserLocation::*member)
{
    const BYTE* d = theDataObjectBinaryMsg1.Data();
    if (member == &SUserLocation::latitude)
        return layout::msg1::Latitude(d);
    if (member == &SUserLocation::longitude)
        return layout::msg1::Longitude(d);
    return layout::msg1::Height(d);
}

bool InRange(double value, double limit) { return value >= -limit && value <= limit; }

void UpdateMetresPerDegree(SUserLocation& location)
{
    MetresPerDegree(location.latitude, location.longitude, location.height, location.metresPerDegLat,
                    location.metresPerDegLon);
}

} // namespace

BOOL LoadUserLocation()
{
    int valid = 0;
    for (const SField& f : kFields) {
        const std::string text = theProfile().GetString(kSection, f.key, Format(f.format, CurrentFix(f.member)));
        double value = 0.0;
        if (ReadLeadingNumber(text, value) && InRange(value, f.limit)) {
            theUserLocation.*f.member = value;
            ++valid;
        }
    }
    if (valid != 3 || (theUserLocation.latitude == 0.0 && theUserLocation.longitude == 0.0))
        return FALSE;
    UpdateMetresPerDegree(theUserLocation);
    SaveUserLocation();
    theUserLocation.loaded = TRUE;
    return TRUE;
}

void SaveUserLocation()
{
    platform::CProfileBatch batch(theProfile());
    for (const SField& f : kFields)
        theProfile().WriteString(kSection, f.key, Format(f.format, theUserLocation.*f.member));
}

// ---------------------------------------------------------------------------------------------------

CDiagLocation::CDiagLocation()
{
    if (!theUserLocation.loaded)
        theUserLocation.loaded = LoadUserLocation();
    m_height = theUserLocation.height;
    m_latitude = theUserLocation.latitude;
    m_longitude = theUserLocation.longitude;
}

std::string CDiagLocation::FormatValue(double value) { return Format("%.15g", value); }

void CDiagLocation::OnSnapShot()
{
    m_height = CurrentFix(&SUserLocation::height);
    m_latitude = CurrentFix(&SUserLocation::latitude);
    m_longitude = CurrentFix(&SUserLocation::longitude);
}

bool CDiagLocation::SaveAndValidate(const std::string& latitude, const std::string& longitude,
                                    const std::string& height, SExchangeError& error)
{
    struct SEdit {
        int control;
        const std::string& text;
        double limit;
        double& member;
    };
    // The order of the dialog's data exchange.
    const SEdit edits[] = {
        {kIdHeight, height, kMaxHeight, m_height},
        {kIdLatitude, latitude, kMaxLatitude, m_latitude},
        {kIdLongitude, longitude, kMaxLongitude, m_longitude},
    };
    for (const SEdit& e : edits) {
        double value = 0.0;
        if (!ddx::ReadNumber(e.text, value, error.text) || !ddx::CheckRange(value, -e.limit, e.limit, error.text)) {
            error.control = e.control;
            return false;
        }
        e.member = value;
    }
    return true;
}

void CDiagLocation::OnOK()
{
    theUserLocation.height = m_height;
    theUserLocation.latitude = m_latitude;
    theUserLocation.longitude = m_longitude;
    UpdateMetresPerDegree(theUserLocation);
    SaveUserLocation();
}
