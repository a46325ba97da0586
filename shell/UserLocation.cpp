#include "shell/UserLocation.h"

#include "platform/Format.h"
#include "platform/LeadingNumber.h"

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
    m_height = CurrentFixHeight();
    m_latitude = CurrentFixLatitude();
    m_longitude = CurrentFixLongitude();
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
        std::size_t used = 0;
        const bool number = ReadLeadingNumber(e.text, value, &used) &&
                            e.text.find_first_not_of(" \t\r\n", used) == std::string::npos;
        if (!number) {
            error = {e.control, "Please enter a number."};
            return false;
        }
        if (!InLocationRange(value, e.limit)) {
            error = {e.control, Format("Please enter a number between %s and %s.", FormatValue(-e.limit).c_str(),
                                       FormatValue(e.limit).c_str())};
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
