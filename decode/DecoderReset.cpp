// Rebuilding the decoder globals in place, for tests and benchmarks: kept out of the program.
#include "decode/DecoderGlobals.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/GpsTime.h"
#include "decode/TextDecoders.h"

#include <new>

namespace {

// Each global's teardown and rebuild, in build order.
struct SLifecycle {
    void (*destroy)();
    void (*build)();
};

#define PELMORA_LIFECYCLE(type, name)                                                                       \
    SLifecycle{[] { name.~type(); }, [] { ::new (static_cast<void*>(&name)) type(); }},
const SLifecycle kLifecycle[] = {PELMORA_DECODER_GLOBALS(PELMORA_LIFECYCLE)};
#undef PELMORA_LIFECYCLE

} // namespace

void ResetDecodersToStart()
{
    constexpr int n = int(sizeof kLifecycle / sizeof kLifecycle[0]);
    for (int i = n - 1; i >= 0; --i)
        kLifecycle[i].destroy();
    for (int i = 0; i < n; ++i)
        kLifecycle[i].build();

    ResetDecoderFrameworkGlobals();
    theGpsUtcOffset = 0;
    theDataObjectMgr.Init();
}
