#pragma once
// One decoder per binary message kind: each claims frames of its id and payload length, stores them
// whole and adds what its readers need (globals it sets, the almanac table, history readers, small
// accessors over the latest frame).
#include "decode/DataObjectRoot.h"

#include <string>

// Base of the binary decoders: on each message (and on a reset, which files the zeroed buffer as a
// message) it clears the age counters its kind keeps fresh, before or after telling the listeners.
class CDataObjectBinaryMsg : public CDataObjectBinaryRoot {
public:
    enum class EAge {
        None,            // notify only
        ClearAThenNotify,
        ClearBothThenNotify,
        NotifyThenClearBoth,
    };

    CDataObjectBinaryMsg(WORD id, WORD payloadLength, bool keepHistory, EAge age = EAge::None)
        : CDataObjectBinaryRoot(id, payloadLength, keepHistory), m_age(age)
    {
    }
    int OnMessage() override;

private:
    EAge m_age;
};

#define PELMORA_BINARY_DECODER(ID, LENGTH, HISTORY, AGE)                                                     \
    class CDataObjectBinaryMsg##ID : public CDataObjectBinaryMsg {                                         \
    public:                                                                                                \
        CDataObjectBinaryMsg##ID() : CDataObjectBinaryMsg(ID, LENGTH, HISTORY, EAge::AGE) {}                 \
    };

// Kinds stored whole, without readers of their own here.
PELMORA_BINARY_DECODER(97, 28, false, None)
PELMORA_BINARY_DECODER(96, 300, true, None)
PELMORA_BINARY_DECODER(95, 128, true, None)
PELMORA_BINARY_DECODER(94, 96, true, None)
PELMORA_BINARY_DECODER(93, 56, true, None)
PELMORA_BINARY_DECODER(91, 408, true, None)
PELMORA_BINARY_DECODER(11, 100, true, None)
PELMORA_BINARY_DECODER(12, 404, true, None)
PELMORA_BINARY_DECODER(71, 448, true, ClearAThenNotify)
PELMORA_BINARY_DECODER(76, 448, true, ClearAThenNotify)
PELMORA_BINARY_DECODER(61, 320, true, ClearBothThenNotify)
PELMORA_BINARY_DECODER(65, 68, true, ClearBothThenNotify)
PELMORA_BINARY_DECODER(66, 352, true, ClearBothThenNotify)
PELMORA_BINARY_DECODER(69, 300, false, NotifyThenClearBoth)
PELMORA_BINARY_DECODER(49, 300, false, NotifyThenClearBoth)
PELMORA_BINARY_DECODER(34, 32, true, None)
PELMORA_BINARY_DECODER(35, 128, true, None)
PELMORA_BINARY_DECODER(39, 412, false, NotifyThenClearBoth) // three buffers by sub-type
PELMORA_BINARY_DECODER(36, 336, true, ClearBothThenNotify)
PELMORA_BINARY_DECODER(101, 448, true, ClearAThenNotify)
PELMORA_BINARY_DECODER(102, 344, true, ClearAThenNotify)
PELMORA_BINARY_DECODER(103, 64, true, ClearAThenNotify) // in no table: never fed
PELMORA_BINARY_DECODER(104, 280, true, ClearAThenNotify) // in no table: never fed

#undef PELMORA_BINARY_DECODER

// Navigation solution.
class CDataObjectBinaryMsg1 : public CDataObjectBinaryMsg {
public:
    CDataObjectBinaryMsg1() : CDataObjectBinaryMsg(1, 52, false) {}

    int GetNavMode() const;
    const char* GetNavModeText() const;
    int GetNavModeHighBit() const;
    double GetSpeed() const;  // m/s over ground
    double GetCourse() const; // degrees in [0, 360); 0 when standing still
    void GetDateTimeText(std::string& out) const;
    std::string GetDateTimeText() const;
};

// DOP and satellites used; sets the GPS-UTC offset.
class CDataObjectBinaryMsg2 : public CDataObjectBinaryMsg {
public:
    CDataObjectBinaryMsg2() : CDataObjectBinaryMsg(2, 16, false) {}
    int OnMessage() override;

    // GPS PRNs 1-32 and SBAS PRNs 120-138; 0 for any other number.
    int IsPrnUsed(int prn) const;
};

// GPS L1 channels; sets the GPS-UTC offset.
class CDataObjectBinaryMsg99 : public CDataObjectBinaryMsg {
public:
    CDataObjectBinaryMsg99() : CDataObjectBinaryMsg(99, 304, false) {}
    int OnMessage() override;

    int IsResidualInMm() const;
    const char* GetTrackModeText() const;
    int GetNcoError() const;
    void GetDateTimeText(std::string& out) const;
    std::string GetDateTimeText() const;
};

// SBAS channels.
class CDataObjectBinaryMsg89 : public CDataObjectBinaryMsg {
public:
    CDataObjectBinaryMsg89() : CDataObjectBinaryMsg(89, 80, false) {}

    int IsResidualInMm() const;
    // PRNs 120-138 only: the used bit of the first record that tracks it.
    int IsPrnUsed(int prn) const;
};

// Almanac satellite status, filed into a table of 32 satellites.
class CDataObjectBinaryMsg98 : public CDataObjectBinaryMsg {
public:
    static constexpr int kTableSize = 32;
    static constexpr int kEntrySize = 8;

    CDataObjectBinaryMsg98();
    int OnMessage() override;
    // Clears the stored frame and empties the whole table.
    void Reset() override;

    // Entry n (satellite index 0-31, PRN - 1) as the message carried it; null outside the table.
    const BYTE* GetSvEntry(int n) const;
    // "NoInfo", "NoSuch", "A" or empty; empty outside the table.
    const char* GetSvStatusText(int n) const;

private:
    void EmptyTable();

    BYTE m_table[kTableSize][kEntrySize];
};

// SBAS data blocks, handed on to the SBAS decoder from the history.
class CDataObjectBinaryMsg80 : public CDataObjectBinaryMsg {
public:
    using WaasMessageHandler = void (*)(const BYTE* frame);

    CDataObjectBinaryMsg80() : CDataObjectBinaryMsg(80, 40, true) {}

    // Hands every intact frame from the cursor up to the history next to the SBAS decoder; the
    // cursor ends at the history next.
    void FeedWaasDecoder(int& cursor) const;

    // The SBAS decoder's message entry; without one the frames are passed over.
    static void SetWaasMessageHandler(WaasMessageHandler handler);
    static WaasMessageHandler GetWaasMessageHandler();
};

// I/Q samples for the scatter view.
class CDataObjectBinaryMsg10 : public CDataObjectBinaryMsg {
public:
    static constexpr int kSamplesPerFrame = 100;
    // The most the readers' arrays must hold: every history entry but one.
    static constexpr int kMaxSamples = (kHistoryDepth - 1) * kSamplesPerFrame;

    CDataObjectBinaryMsg10() : CDataObjectBinaryMsg(10, 404, true) {}

    // Appends the samples of every intact frame from the cursor up to the history next (at most
    // kMaxSamples each to iOut and qOut); the channel and codes come from the last such frame and
    // stay untouched when there is none. The cursor ends at the history next.
    void ReadScatterSamples(int& cursor, float* iOut, float* qOut, int& count, int& channel, int& signalCode,
                            int& dataPilotCode) const;
};

// GPS L2 (P-code) channels.
class CDataObjectBinaryMsg100 : public CDataObjectBinaryMsg {
public:
    CDataObjectBinaryMsg100() : CDataObjectBinaryMsg(100, 260, false, EAge::ClearAThenNotify) {}

    double GetSnrDbL1P(int i) const;
    double GetSnrDbL2(int i) const;
    std::string GetLockTextL1P(int i) const;
    std::string GetLockTextL2(int i) const;
    // C1-L1 in metres (0.01 x field +8), or with the residual-unit bit the L2 position residual
    // (0.001 x field +8); 0.0 for an idle channel or one outside the message.
    double GetC1L1(int channel) const;
};

// GPS L2C channels.
class CDataObjectBinaryMsg59 : public CDataObjectBinaryMsg {
public:
    CDataObjectBinaryMsg59() : CDataObjectBinaryMsg(59, 256, false, EAge::ClearAThenNotify) {}

    double GetSnrDb(int i) const;
    std::string GetLockText(int i) const;
};

extern CDataObjectBinaryMsg100 theDataObjectBinaryMsg100;
extern CDataObjectBinaryMsg101 theDataObjectBinaryMsg101;
extern CDataObjectBinaryMsg102 theDataObjectBinaryMsg102;
extern CDataObjectBinaryMsg103 theDataObjectBinaryMsg103;
extern CDataObjectBinaryMsg104 theDataObjectBinaryMsg104;
extern CDataObjectBinaryMsg10 theDataObjectBinaryMsg10;
extern CDataObjectBinaryMsg11 theDataObjectBinaryMsg11;
extern CDataObjectBinaryMsg12 theDataObjectBinaryMsg12;
extern CDataObjectBinaryMsg1 theDataObjectBinaryMsg1;
extern CDataObjectBinaryMsg2 theDataObjectBinaryMsg2;
extern CDataObjectBinaryMsg34 theDataObjectBinaryMsg34;
extern CDataObjectBinaryMsg35 theDataObjectBinaryMsg35;
extern CDataObjectBinaryMsg36 theDataObjectBinaryMsg36;
extern CDataObjectBinaryMsg39 theDataObjectBinaryMsg39;
extern CDataObjectBinaryMsg49 theDataObjectBinaryMsg49;
extern CDataObjectBinaryMsg59 theDataObjectBinaryMsg59;
extern CDataObjectBinaryMsg61 theDataObjectBinaryMsg61;
extern CDataObjectBinaryMsg65 theDataObjectBinaryMsg65;
extern CDataObjectBinaryMsg66 theDataObjectBinaryMsg66;
extern CDataObjectBinaryMsg69 theDataObjectBinaryMsg69;
extern CDataObjectBinaryMsg71 theDataObjectBinaryMsg71;
extern CDataObjectBinaryMsg76 theDataObjectBinaryMsg76;
extern CDataObjectBinaryMsg80 theDataObjectBinaryMsg80;
extern CDataObjectBinaryMsg89 theDataObjectBinaryMsg89;
extern CDataObjectBinaryMsg91 theDataObjectBinaryMsg91;
extern CDataObjectBinaryMsg93 theDataObjectBinaryMsg93;
extern CDataObjectBinaryMsg94 theDataObjectBinaryMsg94;
extern CDataObjectBinaryMsg95 theDataObjectBinaryMsg95;
extern CDataObjectBinaryMsg96 theDataObjectBinaryMsg96;
extern CDataObjectBinaryMsg97 theDataObjectBinaryMsg97;
extern CDataObjectBinaryMsg98 theDataObjectBinaryMsg98;
extern CDataObjectBinaryMsg99 theDataObjectBinaryMsg99;
