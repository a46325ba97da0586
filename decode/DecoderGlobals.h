#pragma once
// The decoder objects and the decoder manager live in one file, in the order they are built.

// Puts every decoder, the manager and the globals they set (age counters, GPS-UTC offset, almanac
// table, on-commands) back to the program's start: each object is rebuilt in place, in build order,
// and the manager's Init runs as at start-up. Listeners and the manager's send function are gone
// afterwards; the SBAS hand-over of message 80 stays as wired. For tests.
void ResetDecodersToStart();
