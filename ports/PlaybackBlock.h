#pragma once
// The shared playback block: its layout and the rules both sides follow to open it, touch its
// indices and wake the consumer. Used by the playback input and by the producer tool.
#include "platform/Types.h"

#include <cstddef>
#include <string>

namespace playback {

inline constexpr const char* kBlockName = "/_PLAYBACK_BUFFER_";
inline constexpr std::size_t kRingSize = 65536;
inline constexpr std::size_t kWriteIndexOffset = 65536;
inline constexpr std::size_t kReadIndexOffset = 65540;
inline constexpr std::size_t kConsumerOffset = 65544;
inline constexpr std::size_t kBlockSize = 65548;

// One side's hold on the block: a shared-memory fd carrying a shared lock, and the mapping.
struct SBlockHold {
    int fd = -1;
    BYTE* view = nullptr;
};

// Creates or opens the block and maps exactly kBlockSize bytes of it. The first holder (nobody else
// has it locked) sizes it and zeroes it; anyone else keeps its contents, and a block smaller than the
// layout is refused. On failure nothing stays open and `error` says why.
bool OpenBlock(const std::string& name, SBlockHold& hold, std::string& error);
// Unmaps and closes (which drops the locks); returns the result of closing the fd, false when none.
bool CloseBlock(SBlockHold& hold);

// One producer at a time, or two writers would overwrite each other's bytes. Its place is an
// open-file-description lock on a range past the layout, so nothing the consumer reads changes; the
// kernel drops it with the producer's fd (at a crash too), and two opens in one process meet as two
// processes do. Such a lock records no pid, so its length does: pid + 1 bytes from kProducerLockOffset.
inline constexpr std::size_t kProducerLockOffset = kBlockSize;
enum class EProducerPlace { Taken, Held, Failed };
// Takes the producer's place on an open block. Held: another producer has it and `holder` is its
// process id (0 when its lock does not tell); Failed: errno says why.
EProducerPlace TakeProducerPlace(int fd, DWORD& holder);

// The indices and the consumer field, accessed as 32-bit atomics in place.
DWORD LoadAcquire(BYTE* view, std::size_t offset);
DWORD LoadRelaxed(BYTE* view, std::size_t offset);
void StoreRelease(BYTE* view, std::size_t offset, DWORD value);
// Stores `desired` only while the field still holds `expected`.
bool CompareExchange(BYTE* view, std::size_t offset, DWORD expected, DWORD desired);

inline bool IndexValid(DWORD index) { return index < kRingSize; }
// Bytes waiting between the two (valid) indices.
inline std::size_t Waiting(DWORD write, DWORD read) { return (write - read) & (kRingSize - 1); }
// Room the producer may fill: never up to the read index itself.
inline std::size_t Room(DWORD write, DWORD read) { return kRingSize - 1 - Waiting(write, read); }

// Whether the consumer field names a process other than this one that still runs. A field left by
// a process that is gone, or holding our own id, may be taken.
bool HeldByOther(DWORD consumer);

// The consumer's wake-up socket lives in the abstract namespace, named after the block and the
// consumer's process id. Returns false when the name does not fit a socket address.
bool NotifyAddress(const std::string& block, DWORD pid, void* sockaddrUn, unsigned& length);

} // namespace playback
