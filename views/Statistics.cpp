#include "views/Statistics.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/MsgLayouts.h"
#include "decode/TextDecoders.h"

void SStatistics::Refresh()
{
    const BYTE* d = theDataObjectBinaryMsg97.Data();
    spareCpu = layout::msg97::SpareCpuPercent(d);
    missedSubframes = layout::msg97::MissedSubframes(d);
    maxSubframePending = layout::msg97::MaxSubframesPending(d);
    missedAccumulations = layout::msg97::MissedAccumulations(d);
    missedMeasurements = layout::msg97::MissedMeasurements(d);
    unprocessedBytes = unsigned(theDataObjectMgr.GetSkippedBytes());
    debugMsg0Count = theDataObjectDebug.GetChangeCount(0);
}
