/*
 * Decoder behaviour on top of the stored frames. The shared OnMessage clears the age counters a
 * kind was built with, around the listener call, and some kinds set globals or file the almanac
 * table around that call. The accessors read the latest frame through the layout helpers. Messages
 * 80 and 10 instead walk the history ring from a caller-held cursor to HistoryNext(), checking
 * each frame's integrity first. Repeated calls with the same cursor variable therefore see only
 * frames added since the last call.
 */
#include "decode/BinaryDecoders.h"

#include "decode/BinFrame.h"
#include "decode/ChanRecord.h"
#include "decode/GpsTime.h"
#include "decode/MsgLayouts.h"
#include "decode/WaasDecoder.h"

#include <cmath>
#include <cstring>

namespace {

// The program's own SBAS decoder; tests may put another in its place.
CDataObjectBinaryMsg80::WaasMessageHandler theWaasMessageHandler = &WaasProcessMessage;

// Maps any cursor, negative ones included, into [0, kHistoryDepth). The first % can leave a
// negative remainder, which adding the depth and a second % lifts: with a depth of 8, -1 becomes
// 7.
int CursorIndex(int cursor)
{
    const int depth = CDataObjectRoot::kHistoryDepth;
    return ((cursor % depth) + depth) % depth;
}

} // namespace

int CDataObjectBinaryMsg::OnMessage()
{
    // Clearing before the base call lets listeners see the counters at zero. NotifyThenClearBoth
    // lets them still read the old ages, which are zeroed only afterwards.
    switch (m_age) {
    case EAge::None:
        return CDataObjectBinaryRoot::OnMessage();
    case EAge::ClearAThenNotify:
        theMsgAgeA = 0;
        return CDataObjectBinaryRoot::OnMessage();
    case EAge::ClearBothThenNotify:
        theMsgAgeB = 0;
        theMsgAgeA = 0;
        return CDataObjectBinaryRoot::OnMessage();
    case EAge::NotifyThenClearBoth: {
        const int result = CDataObjectBinaryRoot::OnMessage();
        theMsgAgeB = 0;
        theMsgAgeA = 0;
        return result;
    }
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------

int CDataObjectBinaryMsg1::GetNavMode() const { return layout::msg1::NavMode(Data()); }

const char* CDataObjectBinaryMsg1::GetNavModeText() const
{
    static const char* const kTexts[8] = {"No Fix",   "2-D no diff", "3-D no diff", "2-D DIFF",
                                          "3-D DIFF", "RTK Search",  "3-D RTK",     "UnKnwn"};
    // Masking with 7 keeps the index inside the eight-entry table whatever the field holds.
    return kTexts[GetNavMode() & 7];
}

int CDataObjectBinaryMsg1::GetNavModeHighBit() const { return layout::msg1::NavModeHighBit(Data()); }

double CDataObjectBinaryMsg1::GetSpeed() const
{
    const double vN = layout::msg1::VelNorth(Data());
    const double vE = layout::msg1::VelEast(Data());
    return std::sqrt(vN * vN + vE * vE);
}

double CDataObjectBinaryMsg1::GetCourse() const
{
    const double vN = layout::msg1::VelNorth(Data());
    const double vE = layout::msg1::VelEast(Data());
    // The test is written as a negation so NaN components also land here; 1e-8 on the squared sum
    // means a speed below 1e-4 m/s.
    if (!(vN * vN + vE * vE > 1e-8))
        return 0.0; // standing still, or no number at all
    // atan2(east, north) measures clockwise from north; the factor converts radians to degrees,
    // and adding 360 before fmod moves negative angles into range: vN 0, vE -1 gives -90 + 360 =
    // 270.
    const double course = std::fmod(std::atan2(vE, vN) * 57.2957795131 + 360.0, 360.0);
    return course >= 360.0 ? 0.0 : course;
}

void CDataObjectBinaryMsg1::GetDateTimeText(std::string& out) const
{
    out = GpsDateTimeText(layout::msg1::Week(Data()), layout::msg1::Seconds(Data()));
}

std::string CDataObjectBinaryMsg1::GetDateTimeText() const
{
    std::string out;
    GetDateTimeText(out);
    return out;
}

// ---------------------------------------------------------------------------------------------------

int CDataObjectBinaryMsg2::OnMessage()
{
    // The base call notifies first, so listeners still see the previous frame's offset; it is
    // replaced afterwards.
    const int result = CDataObjectBinaryMsg::OnMessage();
    theGpsUtcOffset = layout::msg2::GpsUtcOffset(Data());
    return result;
}

int CDataObjectBinaryMsg2::IsPrnUsed(int prn) const
{
    // Bit prn - 1 of the mask: PRN 5 reads bit 4.
    if (prn >= 1 && prn <= 32)
        return int((layout::msg2::GpsUsedMask(Data()) >> (prn - 1)) & 1u);
    // An SBAS PRN in range but in neither of the two slots returns 0.
    if (prn >= 120 && prn <= 138) {
        if (layout::msg2::SbasPrn1(Data()) == prn)
            return layout::msg2::SbasUsed1(Data());
        if (layout::msg2::SbasPrn2(Data()) == prn)
            return layout::msg2::SbasUsed2(Data());
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------

int CDataObjectBinaryMsg99::OnMessage()
{
    const int result = CDataObjectBinaryMsg::OnMessage();
    theGpsUtcOffset = layout::msg99::GpsUtcOffset(Data());
    return result;
}

int CDataObjectBinaryMsg99::IsResidualInMm() const { return layout::msg99::IsResidualInMm(Data()); }

const char* CDataObjectBinaryMsg99::GetTrackModeText() const
{
    static const char* const kTexts[4] = {"No Time", "FIX_NO", "FIX_2D", "FIX_3D"};
    const int mode = layout::msg99::TrackMode(Data());
    // Modes of 4 and above fall outside the table.
    return mode < 4 ? kTexts[mode] : "UnKnwn";
}

int CDataObjectBinaryMsg99::GetNcoError() const { return layout::msg99::NcoError(Data()); }

void CDataObjectBinaryMsg99::GetDateTimeText(std::string& out) const
{
    out = GpsDateTimeText(layout::msg99::Week(Data()), layout::msg99::Seconds(Data()));
}

std::string CDataObjectBinaryMsg99::GetDateTimeText() const
{
    std::string out;
    GetDateTimeText(out);
    return out;
}

// ---------------------------------------------------------------------------------------------------

int CDataObjectBinaryMsg89::IsResidualInMm() const { return layout::msg89::IsResidualInMm(Data()); }

int CDataObjectBinaryMsg89::IsPrnUsed(int prn) const
{
    if (prn < 120 || prn > 138)
        return 0;
    // Only the first matching record counts, and its index picks the bit: a match in record 3
    // returns bit 3.
    for (int i = 0; i < layout::msg89::kRecordCount; ++i)
        if (layout::msg89::Chan(Data(), i).Prn() == prn)
            return (layout::msg89::UsedBits(Data()) >> i) & 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------------

CDataObjectBinaryMsg98::CDataObjectBinaryMsg98() : CDataObjectBinaryMsg(98, 68, false) { EmptyTable(); }

void CDataObjectBinaryMsg98::EmptyTable()
{
    // After zeroing, every entry's satellite index is set to kEmpty.
    std::memset(m_table, 0, sizeof m_table);
    for (auto& entry : m_table)
        entry[SAlmanacSvEntry::kSvIndex] = SAlmanacSvEntry::kEmpty;
}

int CDataObjectBinaryMsg98::OnMessage()
{
    // Records are filed by the satellite index they carry, so a later record overwrites an earlier
    // one for the same satellite; an index of kTableSize or more is dropped.
    for (int k = 0; k < layout::msg98::kRecordCount; ++k) {
        const BYTE* record = layout::msg98::Record(Data(), k);
        const BYTE sv = record[SAlmanacSvEntry::kSvIndex];
        if (sv < kTableSize)
            std::memcpy(m_table[sv], record, kEntrySize);
    }
    // The base call runs after the table is filled, so listeners see the new entries.
    return CDataObjectBinaryMsg::OnMessage();
}

void CDataObjectBinaryMsg98::Reset()
{
    // EmptyTable follows the base reset so its cleared table is what remains.
    CDataObjectBinaryMsg::Reset();
    // The zeroed buffer that the reset files would show satellite 1 as present with zero data.
    EmptyTable();
}

const BYTE* CDataObjectBinaryMsg98::GetSvEntry(int n) const
{
    return n >= 0 && n < kTableSize ? m_table[n] : nullptr;
}

const char* CDataObjectBinaryMsg98::GetSvStatusText(int n) const
{
    const BYTE* entry = GetSvEntry(n);
    if (entry == nullptr)
        return "";
    const BYTE status = entry[SAlmanacSvEntry::kStatus];
    const BYTE flag = entry[SAlmanacSvEntry::kFlag];
    // Status 0 gives "NoInfo", while a nonzero status with the low bits clear, such as 0x04, gives
    // "NoSuch". Low bits 2 need a nonzero flag for "A", and every other combination gives empty
    // text.
    if ((status & 3) == 0)
        return status == 0 ? "NoInfo" : "NoSuch";
    if ((status & 3) == 2 && flag != 0)
        return "A";
    return "";
}

// ---------------------------------------------------------------------------------------------------

void CDataObjectBinaryMsg80::SetWaasMessageHandler(WaasMessageHandler handler) { theWaasMessageHandler = handler; }

CDataObjectBinaryMsg80::WaasMessageHandler CDataObjectBinaryMsg80::GetWaasMessageHandler()
{
    return theWaasMessageHandler;
}

void CDataObjectBinaryMsg80::FeedWaasDecoder(int& cursor) const
{
    // The cursor is normalised and written back as the loop runs, so the caller's variable ends at
    // HistoryNext(); a cursor already there feeds nothing.
    for (cursor = CursorIndex(cursor); cursor != HistoryNext(); cursor = (cursor + 1) % kHistoryDepth) {
        const BYTE* frame = HistoryEntry(cursor);
        // Frames failing the check, or every frame when no handler is set, are passed over but
        // still consumed by the cursor.
        if (theWaasMessageHandler && CheckBinFrame(frame, size_t(BufferSize())))
            theWaasMessageHandler(frame);
    }
}

// ---------------------------------------------------------------------------------------------------

void CDataObjectBinaryMsg10::ReadScatterSamples(int& cursor, float* iOut, float* qOut, int& count, int& channel,
                                                int& signalCode, int& dataPilotCode) const
{
    // count restarts at zero on each call.
    count = 0;
    for (cursor = CursorIndex(cursor); cursor != HistoryNext(); cursor = (cursor + 1) % kHistoryDepth) {
        const BYTE* frame = HistoryEntry(cursor);
        if (!CheckBinFrame(frame, size_t(BufferSize())))
            continue;
        // Channel and codes are read before the space check, so they follow the last intact frame
        // even when its samples are not stored.
        channel = layout::msg10::Channel(frame);
        dataPilotCode = layout::msg10::DataPilotCode(frame);
        signalCode = layout::msg10::SignalCode(frame);
        // A frame is stored whole or not at all: at count 200 the next frame fills indices
        // 200-299.
        if (iOut == nullptr || qOut == nullptr || count + kSamplesPerFrame > kMaxSamples)
            continue;
        for (int i = 0; i < kSamplesPerFrame; ++i) {
            iOut[count + i] = float(layout::msg10::InPhase(frame, i));
            qOut[count + i] = float(layout::msg10::Quadrature(frame, i));
        }
        count += kSamplesPerFrame;
    }
}

// ---------------------------------------------------------------------------------------------------

double CDataObjectBinaryMsg100::GetSnrDbL1P(int i) const { return Msg100SnrDbL1P(Data(), i); }

double CDataObjectBinaryMsg100::GetSnrDbL2(int i) const { return Msg100SnrDbL2(Data(), i); }

std::string CDataObjectBinaryMsg100::GetLockTextL1P(int i) const { return Msg100LockTextL1P(Data(), i); }

std::string CDataObjectBinaryMsg100::GetLockTextL2(int i) const { return Msg100LockTextL2(Data(), i); }

double CDataObjectBinaryMsg100::GetC1L1(int channel) const { return Msg100C1L1(Data(), channel); }

double CDataObjectBinaryMsg59::GetSnrDb(int i) const { return Msg59SnrDb(Data(), i); }

std::string CDataObjectBinaryMsg59::GetLockText(int i) const { return Msg59LockText(Data(), i); }
