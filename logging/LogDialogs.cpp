/*
 * Holds the logic of the data log and bin log dialogs. Each reads its settings from the profile,
 * taking the running global as the default, and on OK writes the profile and then copies the
 * values into the globals. The data log drives all nine settings through one table of key, member
 * pointer and global. The debug log logic converts between a 30-bit mask and one check per bit.
 */
#include "logging/LogDialogs.h"

#include "logging/LogSettings.h"
#include "platform/Profile.h"

#include <string>

namespace {

constexpr const char* kLogSection = "LogSettings";
constexpr const char* kBinLogSection = "BinLogSettings";

struct SSetting {
    const char* key;
    // Member pointer, so one loop reads, stores and applies every setting.
    int CDiagConfigLog::*member;
    int* global; // BOOL and int share the type
};

// In the order they are read and stored.
const SSetting kSettings[] = {
    {"LogErrors", &CDiagConfigLog::m_logErrors, &theLogErrors},
    {"FullLog", &CDiagConfigLog::m_fullLog, &theFullLog},
    {"Interval", &CDiagConfigLog::m_interval, &theLogInterval},
    {"AutoLog", &CDiagConfigLog::m_autoLog, &theLogAutoLog},
    {"DetailGPSL1CA", &CDiagConfigLog::m_detailGPSL1CA, &theDetailGPSL1CA},
    {"DetailGPSL1L2P", &CDiagConfigLog::m_detailGPSL1L2P, &theDetailGPSL1L2P},
    {"DetailGLONASS", &CDiagConfigLog::m_detailGLONASS, &theDetailGLONASS},
    {"DetailGPSL2C", &CDiagConfigLog::m_detailGPSL2C, &theDetailGPSL2C},
    {"DetailBeiDou", &CDiagConfigLog::m_detailBeiDou, &theDetailBeiDou},
};

} // namespace

CDiagConfigLog::CDiagConfigLog()
{
    for (const SSetting& s : kSettings)
        this->*s.member = theProfile().GetInt(kLogSection, s.key, *s.global);
}

BOOL CDiagConfigLog::OnOK(std::string& error)
{
    // Checked before anything is written, so a refused interval changes neither the profile nor
    // the globals.
    if (m_interval < kLogIntervalMin || m_interval > kLogIntervalMax) {
        error = "Please enter an integer between " + std::to_string(kLogIntervalMin) + " and " +
                std::to_string(kLogIntervalMax) + ".";
        return FALSE;
    }
    {
        platform::CProfileBatch batch(theProfile());
        for (const SSetting& s : kSettings)
            theProfile().WriteInt(kLogSection, s.key, this->*s.member);
    }
    // The globals change only after every profile write has been made.
    for (const SSetting& s : kSettings)
        *s.global = this->*s.member;
    return TRUE;
}

CDiagConfigBinLog::CDiagConfigBinLog() : m_autoLog(theProfile().GetInt(kBinLogSection, "AutoLog", theBinLogAutoLog)) {}

void CDiagConfigBinLog::OnOK()
{
    theProfile().WriteInt(kBinLogSection, "AutoLog", m_autoLog);
    theBinLogAutoLog = m_autoLog;
}

std::string CDlgConfgLogDbg::CheckText(int bit)
{
    // Bit 22 gives "Log Message 23" and bit 23 gives "Log 24".
    return (bit < 23 ? "Log Message " : "Log ") + std::to_string(bit + 1);
}

CDlgConfgLogDbg::CDlgConfgLogDbg() { MaskToChecks(GetDebugLogMask()); }

void CDlgConfgLogDbg::MaskToChecks(DWORD mask)
{
    // Bits 30 and 31 of the mask have no check and are dropped; a mask of 5, for example, ticks
    // checks 0 and 2.
    for (int n = 0; n < kBits; ++n)
        m_checks[n] = (mask >> n) & 1;
}

DWORD CDlgConfgLogDbg::ChecksToMask() const
{
    DWORD mask = 0;
    for (int n = 0; n < kBits; ++n)
        if (m_checks[n])
            mask |= DWORD(1) << n;
    return mask;
}

void CDlgConfgLogDbg::OnOK() { SaveDebugLogMask(ChecksToMask()); }
