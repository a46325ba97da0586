#pragma once
// What the three log configuration dialogs do, without their windows: the members they show, read
// from the profile, and what OK stores and applies. Cancel touches nothing.
#include "platform/Types.h"

#include <string>

// "Configure Data Log" (dialog 143).
class CDiagConfigLog {
public:
    static constexpr int kIdInterval = 1022;
    static constexpr int kIdDetailedLog = 1023;
    static constexpr int kIdSpin = 1024;
    static constexpr int kIdLogErrors = 1028;
    static constexpr int kIdAutoLog = 1050;
    static constexpr int kIdL1CA = 1092;
    static constexpr int kIdL1L2P = 1093;
    static constexpr int kIdGlonass = 1094;
    static constexpr int kIdL2C = 1095;
    static constexpr int kIdBeiDou = 1137;

    // The stored settings, or the running ones where the profile has none.
    CDiagConfigLog();

    // The five group boxes are enabled exactly while "Detailed Log" is ticked.
    BOOL DetailOptionsEnabled() const { return m_fullLog != 0; }
    // Stores the nine settings and makes them current. FALSE with the text to show when the interval
    // is out of range; then nothing changed.
    BOOL OnOK(std::string& error);

    int m_fullLog = 0;
    int m_interval = 1;
    int m_logErrors = 0;
    int m_autoLog = 0;
    int m_detailGLONASS = 0;
    int m_detailGPSL1CA = 0;
    int m_detailGPSL1L2P = 0;
    int m_detailGPSL2C = 0;
    int m_detailBeiDou = 0;
};

// "Configure Bin and Phase Log" (dialog 163).
class CDiagConfigBinLog {
public:
    static constexpr int kIdAutoLog = 1050;

    CDiagConfigBinLog();
    void OnOK();

    int m_autoLog = 0;
};

// "Configure Debug Log" (dialog 150): one box per mask bit 0 to 29.
class CDlgConfgLogDbg {
public:
    static constexpr int kBits = 30;

    // The control of bit n: 1053-1062 for bits 0-9, 1064-1083 for bits 10-29.
    static int ControlId(int bit) { return bit < 10 ? 1053 + bit : 1054 + bit; }
    // "Log Message 1" .. "Log Message 23", then "Log 24" .. "Log 30".
    static std::string CheckText(int bit);

    CDlgConfgLogDbg();
    void MaskToChecks(DWORD mask);
    DWORD ChecksToMask() const;
    // Stores the mask and makes it current.
    void OnOK();

    BOOL m_checks[kBits] = {};
};
