#pragma once
// The decoder framework: one object per kind of receiver output claims its messages from the receive
// FIFO, keeps the latest one whole (and most kinds a ring of the last 64) and tells its listeners.
#include "decode/NotifyList.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>

class CRxByteQueue;
class CByteSink;

// Age counters of the optional messages (see the main frame's timer).
extern BYTE theMsgAgeTick;
extern unsigned int theMsgAgeA;
extern unsigned int theMsgAgeB;

// Puts the framework's globals back to their start state (tests).
void ResetDecoderFrameworkGlobals();

class CDataObjectRoot {
public:
    static constexpr int kHistoryDepth = 64;
    static constexpr int kSlack = 24; // every buffer is maxLen + 24 bytes

    CDataObjectRoot(int maxLen, bool keepHistory, bool multiBuffer = false);
    virtual ~CDataObjectRoot();
    CDataObjectRoot(const CDataObjectRoot&) = delete;
    CDataObjectRoot& operator=(const CDataObjectRoot&) = delete;

    // Claims the head of the FIFO when it starts with this decoder's message; non-zero on a match.
    // `active` becomes this decoder when its message is still incomplete.
    virtual int TryStart(CRxByteQueue& fifo, CDataObjectRoot*& active) = 0;
    // Collects more of the claimed message; TRUE while it wants more bytes.
    virtual BOOL Continue(CRxByteQueue& fifo) = 0;
    // A message was stored (or the decoder reset): tells the listeners.
    virtual int OnMessage();
    virtual BOOL Validate(const BYTE* message, int length);
    // Clears the stored data and tells the listeners.
    virtual void Reset();
    virtual int GetHeaderLength() const = 0;
    // The byte sequences TryStart claims the FIFO with: head i's bytes and length, 0 past the last.
    virtual int GetHead(int i, const BYTE*& bytes) const = 0;

    int AddListener(HWND window);
    void RemoveListener(int cookie);
    CNotifyList& Listeners() { return m_listeners; }

    // 0x7FFFFFFF when no message was ever completed.
    DWORD GetMsSinceLast() const;
    void StampTime();
    void SetPartner(CDataObjectRoot* partner) { m_partner = partner; }
    CDataObjectRoot* GetPartner() const { return m_partner; }

    int Store(const BYTE* message, int length, BOOL resetAssembly);
    // Ends a collection: stores a valid message, time-stamps a rejected one. With `rescan`, a
    // rejected message's bytes after its first go back to the FIFO to be scanned again.
    void Complete(CRxByteQueue* rescan = nullptr);
    // Entry (index modulo 64) as text; FALSE with an empty text at the history next or without a
    // history.
    BOOL GetHistoryText(int index, char* out, int size) const;
    // A history entry (as HistoryEntry gives it) as text, at most size - 1 characters; its length.
    int EntryText(const BYTE* entry, char* out, int size) const;
    // Hands `visit` every history entry stored after `seen` (the stored count at the previous call)
    // that the history still holds, oldest first, and sets `seen` to the stored count. Returns how
    // many of those entries were overwritten before this call. A count that went back (a rebuilt
    // decoder) is taken as the new start.
    template <class Visit>
    std::uint64_t VisitNewHistory(std::uint64_t& seen, Visit&& visit) const
    {
        const std::uint64_t fresh = TakeFresh(seen);
        const std::uint64_t held = fresh < std::uint64_t(kHistoryDepth) ? fresh : std::uint64_t(kHistoryDepth);
        for (std::uint64_t k = held; k > 0; --k)
            visit(HistoryEntry(m_historyNext - int(k)));
        return fresh - held;
    }
    // Writes every intact frame from cursor up to the history next; cursor ends at the history next.
    void WriteHistory(CByteSink& log, int& cursor) const;
    void EmptyAssembly();

    // Buffers read in place by the rest of the program; each is BufferSize() bytes.
    const BYTE* Data() const { return m_data.get(); }
    const BYTE* Data2() const { return m_data2.get(); } // null without the multi-buffer flag
    const BYTE* Data3() const { return m_data3.get(); }
    int BufferSize() const { return m_maxLen + kSlack; }
    int MaxLen() const { return m_maxLen; }
    bool HasHistory() const { return m_history != nullptr; }
    // History entry (index modulo 64), BufferSize() bytes; null without a history.
    const BYTE* HistoryEntry(int index) const;
    int HistoryNext() const { return m_historyNext; }
    // Messages stored since the decoder was built; readers of the history use it to see overruns.
    std::uint64_t StoredCount() const { return m_storedCount; }
    int Collected() const { return m_collected; }

protected:
    BYTE* Assembly() { return m_assembly.get(); }
    // Complete for a message collected elsewhere than in the assembly (left empty).
    void CompleteFrom(const BYTE* message, int length, CRxByteQueue* rescan);
    BYTE* MutableData() { return m_data.get(); }

    int m_collected = 0;

private:
    // Entries stored since `seen` (0 without a history, or when the count went back); `seen` := now.
    std::uint64_t TakeFresh(std::uint64_t& seen) const;
    static int HistoryIndex(int index) { return ((index % kHistoryDepth) + kHistoryDepth) % kHistoryDepth; }

    BYTE m_multiBuffer;
    int m_maxLen;
    std::unique_ptr<BYTE[]> m_data;
    std::unique_ptr<BYTE[]> m_data2;
    std::unique_ptr<BYTE[]> m_data3;
    std::unique_ptr<BYTE[]> m_assembly;
    std::unique_ptr<BYTE[]> m_history;
    int m_historyNext = 0;
    DWORD m_lastTick = 0;
    std::uint64_t m_storedCount = 0;
    CNotifyList m_listeners;
    CDataObjectRoot* m_partner = nullptr;
};

// Text lines that begin with one of up to 8 equally long prefixes and end with a terminator.
class CDataObjectAsciiRoot : public CDataObjectRoot {
public:
    static constexpr int kMaxPrefixes = 8;
    static constexpr int kMaxPattern = 23;
    static constexpr int kLineLength = 1024;

    // pattern: its first character separates the prefixes that follow ("*$G*$H*$P").
    CDataObjectAsciiRoot(const char* pattern, const char* terminator = "\r\n", int maxLen = kLineLength,
                         bool keepHistory = true);

    int TryStart(CRxByteQueue& fifo, CDataObjectRoot*& active) override;
    BOOL Continue(CRxByteQueue& fifo) override;
    int GetHeaderLength() const override { return m_prefixLength; }
    int GetHead(int i, const BYTE*& bytes) const override;

    // Field n of the latest line (field 0 is the text before the first comma), up to the next comma
    // or the end of the line, at most size - 1 characters. Null with an empty out when the line has
    // fewer fields.
    char* GetField(int n, char* out, int size) const;

    int PrefixCount() const { return m_prefixCount; }
    const char* Prefix(int i) const { return m_prefixes[i]; }
    int LastLineLength() const { return m_lastLineLength; }

private:
    char m_prefixes[kMaxPrefixes][kMaxPattern + 1] = {};
    char m_terminator[kMaxPattern + 1] = {};
    const char* m_matched = nullptr;
    int m_prefixCount = 0;
    int m_prefixLength = 0;
    int m_terminatorLength = 0;
    int m_lastLineLength = 0;
};

// Binary frames of one message id and one payload length.
class CDataObjectBinaryRoot : public CDataObjectRoot {
public:
    CDataObjectBinaryRoot(WORD id, WORD payloadLength, bool keepHistory);

    int TryStart(CRxByteQueue& fifo, CDataObjectRoot*& active) override;
    BOOL Continue(CRxByteQueue& fifo) override;
    BOOL Validate(const BYTE* message, int length) override;
    int GetHeaderLength() const override { return 8; }
    int GetHead(int i, const BYTE*& bytes) const override;

    WORD MessageId() const { return m_id; }
    WORD PayloadLength() const { return m_payloadLength; }

private:
    WORD m_id;
    WORD m_payloadLength;
    BYTE m_header[8];
};
