#pragma once
// The log settings every log reads at each use; the command line and the log dialogs change them.
#include "platform/Types.h"

extern BOOL theFullLog;
extern int theLogInterval; // seconds
extern BOOL theLogErrors;
extern BOOL theLogAutoLog;
extern BOOL theBinLogAutoLog;
// The column groups of the detailed text log.
extern BOOL theDetailGLONASS;
extern BOOL theDetailGPSL1CA;
extern BOOL theDetailGPSL1L2P;
extern BOOL theDetailGPSL2C;
extern BOOL theDetailBeiDou;
// Which debug message kinds (bit n: kind n + 1) the debug log writes.
extern DWORD theDebugLogMask;

// The dialog's range for the log interval, also enforced on the command line.
constexpr int kLogIntervalMin = 0;
constexpr int kLogIntervalMax = 3600;

// The debug dialog has one box per bit 0 to 29.
constexpr int kDebugLogMaskBits = 30;
constexpr DWORD kDebugLogMaskAll = (DWORD(1) << kDebugLogMaskBits) - 1;

// The mask, read from the profile on first use.
DWORD GetDebugLogMask();
// Profile "LogSettings" "DebugLogMask" as hexadecimal text; an unreadable text keeps the mask.
void LoadDebugLogMask();
// Stores the mask as "%X" and makes it current.
void SaveDebugLogMask(DWORD mask);

// Back to the built-in values (tests); the debug mask is read from the profile again.
void ResetLogSettings();
