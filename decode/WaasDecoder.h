#pragma once
// The SBAS decoder: takes the SBAS messages the receiver passes on in binary message 80 and keeps
// what they say (GEOs heard, PRN mask, IGP masks, grid delays) in one global state.
#include "platform/Types.h"

constexpr int kWaasGeoSlots = 3;
constexpr int kWaasBands = 11;
constexpr int kWaasMaxIgps = 201;
constexpr int kWaasMaxMaskPrns = 51;
constexpr int kWaasSatSlots = 35;       // GPS PRNs 1 .. 32, then the three GEO slots
constexpr int kWaasFirstGeoSlot = 32;
constexpr int kWaasImageWords = 134;
constexpr WORD kWaasNoValue = 0xFFFF;

// Band flags: the polar bands are in use.
constexpr unsigned kWaasBand9InUse = 1u;
constexpr unsigned kWaasBand10InUse = 2u;

// One message, most significant bit first: bit i is bit 31 - (i mod 32) of word i / 32.
struct SWaasMessage {
    DWORD words[16];
    int bitCount;
};

// The mask of IGPs one GEO broadcasts for one band.
struct SWaasIgpMask {
    int iodi;      // -1 = none
    int count;     // 0 = none
    int geoPrn;    // the GEO the mask came from
    WORD positions[kWaasMaxIgps]; // in mask order
};

// The words kept in the profile, and the values last read from or written to it.
struct SWaasNonVolatile {
    DWORD words[kWaasImageWords];
    DWORD shadow[kWaasImageWords];
};

struct SWaasState {
    SWaasState() { Clear(); }
    // Back to the program's start: the next message resets the tables and loads the stored image.
    void Clear();

    DWORD crcTable[256];
    BOOL crcBuilt;
    BOOL started;         // the first message of the run has been seen

    int prns[kWaasSatSlots];
    unsigned bandFlags;
    DWORD messageCounter;
    DWORD lastHeard[kWaasGeoSlots];

    int maskPrns[kWaasMaxMaskPrns];
    int maskCount;
    int iodp;             // -1 = no mask yet

    SWaasIgpMask igpMasks[kWaasGeoSlots][kWaasBands];
    WORD grid[kWaasBands][kWaasMaxIgps];  // kWaasNoValue or the 13-bit delay/GIVEI value

    SWaasNonVolatile image;

    SWaasMessage message;
    int timeTag;          // second of week of the current message
};

extern SWaasState theWaasState;

// Puts theWaasState back to its start (tests).
void WaasClearState();

// The `width` (1 .. 32) bits at `offset`, most significant first; `words` holds at least
// (offset + width + 31) / 32 words.
DWORD WaasGetBits(const DWORD* words, int offset, int width);
int WaasGetSignedBits(const DWORD* words, int offset, int width);

// One whole message-80 frame ("$BIN", id 80, 40 payload bytes, checksum, CR LF) that passed the
// frame check.
void WaasProcessMessage(const BYTE* frame);

BOOL WaasCheckCrc(const SWaasMessage& message);
BOOL WaasMessageTime(const SWaasMessage& message, int* weekOffset, int* second);
void WaasDispatchMessage(const SWaasMessage& message, int geoSlot);
void WaasDecodePrnMask(const SWaasMessage& message);
void WaasDecodeIgpMask(const SWaasMessage& message, int geoSlot);
void WaasDecodeIonoDelays(const SWaasMessage& message, int geoSlot);

// Resets every table to its start values, without touching the profile.
void WaasResetTables();
