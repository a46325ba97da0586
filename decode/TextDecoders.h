#pragma once
// The decoders of the receiver's text lines: NMEA sentences (handing beacon replies to their
// partner), RTCM text, command replies, numbered debug lines, diagnostic lines, beacon replies.
#include "decode/DataObjectRoot.h"

#include <string>

class CDataObjectNMEA : public CDataObjectAsciiRoot {
public:
    // Lines beginning $PC that follow a beacon acknowledgement this closely also go to the partner.
    static constexpr DWORD kAckWindowMs = 10000;

    CDataObjectNMEA() : CDataObjectAsciiRoot("*$G*$H*$P") {}
    BOOL Validate(const BYTE* message, int length) override;
    DWORD GetLastAckTick() const { return m_lastAckTick; }

private:
    DWORD m_lastAckTick = 0; // 0 = never
};

class CDataObjectRTCM : public CDataObjectAsciiRoot {
public:
    CDataObjectRTCM() : CDataObjectAsciiRoot("*Y~*fA") {}
};

class CDataObjectReply : public CDataObjectAsciiRoot {
public:
    CDataObjectReply() : CDataObjectAsciiRoot("*$>") {}
};

class CDataObjBeaconRply : public CDataObjectAsciiRoot {
public:
    CDataObjBeaconRply() : CDataObjectAsciiRoot("*$C") {}
};

// Built but in no table: it never sees input.
class CDataObjectGenMsg : public CDataObjectAsciiRoot {
public:
    CDataObjectGenMsg() : CDataObjectAsciiRoot("*$RMSG") {}
};

// "$RX,n,text": keeps the latest text of each numbered line 0-39 and counts its changes.
class CDataObjectDebug : public CDataObjectAsciiRoot {
public:
    static constexpr int kLines = 41; // only 0-39 are ever written
    static constexpr int kNumberedLines = 40;

    // What a reader last saw of a line: the reset generation and the change counter. A reset zeroes
    // the counters without telling anyone, so the counter alone would miss a first count after it
    // that equals the one seen before.
    struct SLineStamp {
        unsigned generation = 0;
        int count = -1; // never seen
        bool operator==(const SLineStamp&) const = default;
    };

    CDataObjectDebug() : CDataObjectAsciiRoot("*$RX,") {}
    int OnMessage() override;
    // Zeroes the change counters and clears the stored line; notifies nobody, keeps the texts.
    void Reset() override;

    // Empty outside 0..40.
    const std::string& GetLineText(int n) const;
    // 0 outside 0..40.
    int GetChangeCount(int n) const;
    // Counts the resets; starts at 0.
    unsigned GetResetGeneration() const { return m_generation; }
    SLineStamp GetLineStamp(int n) const { return {m_generation, GetChangeCount(n)}; }
    // Whether line n got a text since `seen`: another count in the same generation, or any count
    // since a reset (the texts a reset keeps are not new).
    bool IsLineNewSince(int n, const SLineStamp& seen) const;

private:
    std::string m_lineText[kLines];
    int m_changeCount[kLines] = {};
    unsigned m_generation = 0;
};

// "$RD1,...": the L-band diagnostic line, read field by field.
class CDataObjectDiag1 : public CDataObjectAsciiRoot {
public:
    using FieldGetter = void (CDataObjectDiag1::*)(std::string& out) const;

    CDataObjectDiag1() : CDataObjectAsciiRoot("*$RD1,") {}
    int OnMessage() override;

    // Field n of the latest line; empty when the line has fewer fields.
    std::string GetFieldString(int n) const;
    void GetField9(std::string& out) const { out = GetFieldString(9); }
    void GetField10(std::string& out) const { out = GetFieldString(10); }
    // The getter's field read as hexadecimal; TRUE when a value was read (out untouched otherwise).
    BOOL ParseHexField(FieldGetter getter, DWORD& out) const;
    // The bit error rate, field 5: the smaller number of a range "a-b", 0 when unreadable.
    int GetField5Min() const;
    // Field 5 holds a '-' after its first character.
    BOOL IsField5Range() const;
    // The line's time (week field 2, seconds field 1) as a UTC date text.
    void GetDateTimeText(std::string& out) const;
    std::string GetDateTimeText() const;
};

extern CDataObjectNMEA theDataObjectNMEA;
extern CDataObjectRTCM theDataObjectRTCM;
extern CDataObjectReply theDataObjectReply;
extern CDataObjectDebug theDataObjectDebug;
extern CDataObjectDiag1 theDataObjectDiag1;
extern CDataObjBeaconRply theDataObjBeaconRply;
extern CDataObjectGenMsg theDataObjectGenMsg;
