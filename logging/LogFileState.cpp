/*
 * Decides when an automatic log moves to a new daily file and when its text header must be written
 * again. CheckDailyFile reads the week and time of week from message 1 and turns them into a UTC
 * day and second. It opens a file named from the base name and message 1's date when no epoch is
 * recorded or the day changes. A failed open leaves the state pending and records the file name
 * and error. The snapshot holds the column settings of the last header, and each new file resets
 * it so the next line brings a header.
 */
#include "logging/LogFileState.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "decode/MsgSlots.h"
#include "logging/LogFile.h"
#include "logging/LogSettings.h"

#include <cmath>

namespace {

// Message 100's unit bit, which chooses the names of three L1/L2P header columns; the header and
// the snapshot both read it here.
int L2ResidualInMm() { return layout::msg100::IsResidualInMm(theDataObjectBinaryMsg100.Data()); }

} // namespace

BOOL SLogSettingsSnapshot::Differs() const
{
    // After Reset every field is -1, so it differs from any setting stored as 0 or 1 and the next
    // line brings a header.
    if (fullLog != theFullLog || detailGLONASS != theDetailGLONASS || detailGPSL1CA != theDetailGPSL1CA ||
        detailGPSL1L2P != theDetailGPSL1L2P || detailGPSL2C != theDetailGPSL2C || detailBeiDou != theDetailBeiDou)
        return TRUE;
    // A log usually starts before the first message 100: its header must follow the unit bit.
    return theFullLog && theDetailGPSL1L2P && l2ResidualInMm != L2ResidualInMm();
}

void SLogSettingsSnapshot::Reset() { *this = SLogSettingsSnapshot{}; }

void SLogSettingsSnapshot::Take()
{
    fullLog = theFullLog;
    detailGLONASS = theDetailGLONASS;
    detailGPSL1CA = theDetailGPSL1CA;
    detailGPSL1L2P = theDetailGPSL1L2P;
    detailGPSL2C = theDetailGPSL2C;
    detailBeiDou = theDetailBeiDou;
    l2ResidualInMm = L2ResidualInMm();
}

// Any kind other than kTextKind reads the binary log's setting.
BOOL SLogFileState::IsAutomatic() const { return kind == kTextKind ? theLogAutoLog : theBinLogAutoLog; }

// pending and baseName are kept. The cleared snapshot makes the next written line bring a header.
void SLogFileState::Restart()
{
    lastSecond = kNoSecond;
    lastDay = -1;
    snapshot.Reset();
    failedName.clear();
    failedError = 0;
    failureReported = FALSE;
}

BOOL SLogFileState::CheckDailyFile(CLogFile& file)
{
    // With no open file and no file awaited, there is nothing to switch.
    if (!file.IsOpen() && !pending)
        return FALSE;
    if (!theDataObjectMgr.IsMessageActive(kSlotMsg1, TRUE))
        return file.IsOpen();

    const BYTE* msg1 = theDataObjectBinaryMsg1.Data();
    const int week = layout::msg1::Week(msg1);
    // A manual log, or week 0 with no navigation time, drops the day tracking, so the first good
    // automatic epoch afterwards opens a file.
    if (!IsAutomatic() || week == 0) {
        lastSecond = kNoSecond;
        lastDay = -1;
        return file.IsOpen();
    }
    // A frame with no time of week neither opens a file nor moves the day: a kept impossible time
    // would send the next good epoch to another file (and a header with it).
    const double timeOfWeek = layout::msg1::Seconds(msg1);
    if (!IsTimeOfWeek(timeOfWeek))
        return file.IsOpen();
    // UTC seconds of the week can be negative early in a week; the floor division below moves them
    // into the previous day.
    const double seconds = timeOfWeek - theGpsUtcOffset;

    const std::int64_t total = std::int64_t(week) * kSecondsPerWeek + std::int64_t(std::floor(seconds));
    // Floor division for a day of 86400 seconds: total -1 gives day -1 and second 86399, and total
    // 90000 gives day 1 and second 3600.
    const std::int64_t day = total >= 0 ? total / kSecondsPerDay : -1 - (-total - 1) / kSecondsPerDay;
    const int second = int(total - day * kSecondsPerDay);

    // Only the day is compared, so seconds stepping back within one day keep the same file.
    if (lastSecond == kNoSecond || day != lastDay) {
        const std::string name = MakeDailyFileName();
        if (!file.Open(name.c_str(), TRUE)) {
            // Still waiting: the next epoch tries again.
            pending = TRUE;
            // A new file, or a new reason for the same one, is told anew.
            if (failedName != name || failedError != file.LastError())
                failureReported = FALSE;
            failedName = name;
            failedError = file.LastError();
            // Left unset so that the next epoch enters this branch and tries the open again.
            lastSecond = kNoSecond;
            lastDay = -1;
            return FALSE;
        }
        // The new file starts with a header before its first line.
        snapshot.Reset();
        pending = FALSE;
        failedName.clear();
        failedError = 0;
        failureReported = FALSE;
    }
    lastSecond = second;
    lastDay = day;
    return file.IsOpen();
}

std::string SLogFileState::MakeDailyFileName() const
{
    return DailyFileName(baseName, theDataObjectBinaryMsg1.GetDateTimeText(), kind);
}

std::string SLogFileState::DailyFileName(const std::string& baseName, const std::string& dateText, int kind)
{
    std::string date = dateText;
    // Strips leading blanks; an all-blank text becomes empty.
    date.erase(0, date.find_first_not_of(' ') == std::string::npos ? date.size() : date.find_first_not_of(' '));
    const std::size_t blank = date.find(' ');
    // Keeps the date part of "MM/DD/YY  hh:mm:ss". A blank at position 0 cannot remain after the
    // strip above.
    if (blank != std::string::npos && blank != 0)
        date.erase(blank);
    // A '/' would act as a path separator inside the name, so "MM/DD/YY" becomes "MM-DD-YY".
    for (char& c : date)
        if (c == '/')
            c = '-';

    const std::size_t slash = baseName.rfind('/');
    const std::size_t componentStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = baseName.rfind('.');
    std::string base = baseName;
    std::string extension;
    // A dot inside a directory name, or at the start of the file name, is not an extension. For
    // example, "run." gives base "run" and the one-character extension "." is replaced, giving
    // "run-MM-DD-YY.LOG".
    if (dot != std::string::npos && dot > componentStart) {
        base = baseName.substr(0, dot);
        extension = baseName.substr(dot);
    }
    if (extension.size() <= 1)
        extension = kind == kTextKind ? ".LOG" : ".BIN";
    return base + "-" + date + extension;
}
