/*
 * Holds the User Location dialog's three values between the shared location and the edits: the
 * constructor takes the stored location, Snap Shot the current fix, SaveAndValidate the edits'
 * texts, and OnOK writes the members back and saves them.
 */
#include "shell/UserLocation.h"

#include "platform/DataExchange.h"
#include "platform/Format.h"

CDiagLocation::CDiagLocation()
{
    // The flag takes the load's result, so a failed load is tried again by the next dialog.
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
        // Each value must lie within plus or minus its limit; the first refused edit stops the
        // loop.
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
    // Metres per degree are recomputed from the new values before the location is saved.
    UpdateMetresPerDegree(theUserLocation);
    SaveUserLocation();
}
