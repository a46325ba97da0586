#include "logging/LogSettings.h"

BOOL theFullLog = 0;
int theLogInterval = 1;
BOOL theLogErrors = 0;
BOOL theLogAutoLog = 0;
BOOL theBinLogAutoLog = 0;

void ResetLogSettings()
{
    theFullLog = 0;
    theLogInterval = 1;
    theLogErrors = 0;
    theLogAutoLog = 0;
    theBinLogAutoLog = 0;
}
