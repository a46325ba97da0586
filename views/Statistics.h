#pragma once
// What the statistics view shows: the receiver's processor statistics of message 97, the bytes the
// decoder manager dropped, and the change count of debug line 0.
class SStatistics {
public:
    // Reads them all from the decoders as they stand.
    void Refresh();

    double spareCpu = 0.0;      // percent: the idle count x 0.00045
    int maxSubframePending = 0;
    int missedAccumulations = 0;
    int missedMeasurements = 0;
    int missedSubframes = 0;
    unsigned unprocessedBytes = 0;
    int debugMsg0Count = 0;
};
