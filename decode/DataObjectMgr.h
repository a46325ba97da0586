#pragma once
// The entry point of received bytes: the receive FIFO, the table of decoders that claim messages from
// it, and the commands that switch each message on and off at the receiver.
#include "decode/ClaimTable.h"
#include "decode/RxByteQueue.h"
#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <string>

class CDataObjectRoot;

class CDataObjectMgr {
public:
    static constexpr int kMaxSlots = 40;
    static constexpr int kTableSlots = 36;
    // A message counts as active this long after its last arrival or the user's last order.
    static constexpr DWORD kActiveMs = 6000;
    // Automatic requests for one slot are considered at most this often.
    static constexpr DWORD kRequestMs = 5000;
    // Largest slice pushed before a scan. A scan leaves fewer than 8 bytes behind, and a rejected
    // frame gives back at most its own length (under 512 bytes), so a slice this size always fits
    // whole, put-back bytes included.
    static constexpr int kMaxSlice = CRxByteQueue::kSize - 1024;

    // Sends a command to the receiver: text, its length, and whether to show the no-port box.
    // TRUE when it was sent.
    using SendFunction = std::function<BOOL(const char* text, int length, BOOL showBox)>;

    CDataObjectMgr();
    ~CDataObjectMgr();
    CDataObjectMgr(const CDataObjectMgr&) = delete;
    CDataObjectMgr& operator=(const CDataObjectMgr&) = delete;

    // Fills the table with the global decoders and their commands.
    void Init();
    // Feeds one received chunk of any size: no byte given here is lost to a full FIFO.
    void ProcessBytes(const BYTE* bytes, int n);
    void ResetStream();
    void ResetAll();

    // With dataOnly, whether the slot's messages arrived in the last 6 s; otherwise the user's
    // orders of the last 6 s win over the arrivals. FALSE for a slot outside the table.
    BOOL IsMessageActive(int slot, BOOL dataOnly) const;
    // Sends the on- or off-command when the message is not already in that state. Automatic
    // requests (userOrder FALSE) are considered at most once per 5 s per slot.
    void EnsureMessage(int slot, BOOL on, BOOL userOrder);
    void SendOn(int slot, BOOL on, BOOL userOrder);
    void SendOff(int slot, BOOL userOrder);
    // A typed command that sets a table message's output rate becomes that message's on-command.
    void AdoptUserCommand(const char* command);

    // Where commands go (the main frame installs it); without one nothing is sent.
    void SetSendFunction(SendFunction send);

    int GetCount() const { return m_count; }
    int GetLongestHeader() const { return m_longestHeader; }
    // The decoder in a slot, or null outside the table.
    CDataObjectRoot* GetDecoder(int slot) const;
    // The slot that holds the decoder, or -1.
    int FindSlot(const CDataObjectRoot* decoder) const;
    // Empty outside the table.
    const std::string& GetOnCommand(int slot) const;
    const std::string& GetOffCommand(int slot) const;
    // Bytes the scan dropped since the last ResetStream.
    std::uint64_t GetSkippedBytes() const { return m_skippedBytes; }
    CDataObjectRoot* GetActiveDecoder() const { return m_activeDecoder; }
    const CRxByteQueue& GetFifo() const { return m_fifo; }
    const CClaimTable& GetClaimTable() const { return m_claims; }

private:
    bool InTable(int slot) const { return slot >= 0 && slot < m_count; }
    void SetSlot(int slot, CDataObjectRoot* decoder, const char* onCommand, const char* offCommand);
    void Send(int slot, bool on, BOOL userOrder);
    // The claiming scan over what the FIFO holds.
    void Scan();

    int m_count = 0;
    int m_longestHeader = 0;
    CDataObjectRoot* m_decoders[kMaxSlots] = {};
    std::string m_onCommands[kMaxSlots];
    std::string m_offCommands[kMaxSlots];
    DWORD m_onSent[kMaxSlots] = {};
    DWORD m_offSent[kMaxSlots] = {};
    DWORD m_lastRequest[kMaxSlots] = {};
    CRxByteQueue m_fifo;
    CClaimTable m_claims;
    std::uint64_t m_skippedBytes = 0;
    CDataObjectRoot* m_activeDecoder = nullptr;
    SendFunction m_send;
};

extern CDataObjectMgr theDataObjectMgr;
