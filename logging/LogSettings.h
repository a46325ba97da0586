#pragma once
// The log settings every log reads at each use; the command line and the log dialogs change them.
#include "platform/Types.h"

extern BOOL theFullLog;
extern int theLogInterval; // seconds
extern BOOL theLogErrors;
extern BOOL theLogAutoLog;
extern BOOL theBinLogAutoLog;

// The dialog's range for the log interval, also enforced on the command line.
constexpr int kLogIntervalMin = 0;
constexpr int kLogIntervalMax = 3600;

// Back to the built-in values (tests).
void ResetLogSettings();
