#pragma once
#include "platform/Types.h"

// Milliseconds of a monotonic clock, truncated to 32 bits: compare only with unsigned differences.
DWORD GetTickCount();

namespace platform {

// While one is alive, GetTickCount on this thread answers one value: the clock as it read at the
// first call. A burst of work stamped this way looks as if it had taken no time at all, which the
// clock's own millisecond steps allow anyway. Nests; other threads read the clock as usual.
class CTickHold {
public:
    CTickHold();
    ~CTickHold();
    CTickHold(const CTickHold&) = delete;
    CTickHold& operator=(const CTickHold&) = delete;
};

// A hand-driven clock for tests; while installed, GetTickCount answers from it.
class CFakeClock {
public:
    // Starts high so that a test crosses the 32-bit wrap without meaning to only if it asks for it.
    explicit CFakeClock(DWORD start = 0xF0000000u);
    ~CFakeClock();
    CFakeClock(const CFakeClock&) = delete;
    CFakeClock& operator=(const CFakeClock&) = delete;

    void Advance(DWORD ms);
    void Set(DWORD now);
    DWORD Now() const;
};

} // namespace platform
