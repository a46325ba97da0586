// Every decoder object and the manager, defined here so that their build order is the one below:
// the beacon decoder, the binary decoders, the debug, diagnostic and general text decoders, the
// manager, then the NMEA, RTCM and reply decoders. They are destroyed in reverse order at exit.
#include "decode/DecoderGlobals.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/GpsTime.h"
#include "decode/TextDecoders.h"

#include <new>

#define PELMORA_DECODER_GLOBALS(X)                                                                          \
    X(CDataObjBeaconRply, theDataObjBeaconRply)                                                            \
    X(CDataObjectBinaryMsg100, theDataObjectBinaryMsg100)                                                  \
    X(CDataObjectBinaryMsg101, theDataObjectBinaryMsg101)                                                  \
    X(CDataObjectBinaryMsg102, theDataObjectBinaryMsg102)                                                  \
    X(CDataObjectBinaryMsg103, theDataObjectBinaryMsg103)                                                  \
    X(CDataObjectBinaryMsg104, theDataObjectBinaryMsg104)                                                  \
    X(CDataObjectBinaryMsg10, theDataObjectBinaryMsg10)                                                    \
    X(CDataObjectBinaryMsg11, theDataObjectBinaryMsg11)                                                    \
    X(CDataObjectBinaryMsg12, theDataObjectBinaryMsg12)                                                    \
    X(CDataObjectBinaryMsg1, theDataObjectBinaryMsg1)                                                      \
    X(CDataObjectBinaryMsg2, theDataObjectBinaryMsg2)                                                      \
    X(CDataObjectBinaryMsg34, theDataObjectBinaryMsg34)                                                    \
    X(CDataObjectBinaryMsg35, theDataObjectBinaryMsg35)                                                    \
    X(CDataObjectBinaryMsg36, theDataObjectBinaryMsg36)                                                    \
    X(CDataObjectBinaryMsg39, theDataObjectBinaryMsg39)                                                    \
    X(CDataObjectBinaryMsg49, theDataObjectBinaryMsg49)                                                    \
    X(CDataObjectBinaryMsg59, theDataObjectBinaryMsg59)                                                    \
    X(CDataObjectBinaryMsg61, theDataObjectBinaryMsg61)                                                    \
    X(CDataObjectBinaryMsg65, theDataObjectBinaryMsg65)                                                    \
    X(CDataObjectBinaryMsg66, theDataObjectBinaryMsg66)                                                    \
    X(CDataObjectBinaryMsg69, theDataObjectBinaryMsg69)                                                    \
    X(CDataObjectBinaryMsg71, theDataObjectBinaryMsg71)                                                    \
    X(CDataObjectBinaryMsg76, theDataObjectBinaryMsg76)                                                    \
    X(CDataObjectBinaryMsg80, theDataObjectBinaryMsg80)                                                    \
    X(CDataObjectBinaryMsg89, theDataObjectBinaryMsg89)                                                    \
    X(CDataObjectBinaryMsg91, theDataObjectBinaryMsg91)                                                    \
    X(CDataObjectBinaryMsg93, theDataObjectBinaryMsg93)                                                    \
    X(CDataObjectBinaryMsg94, theDataObjectBinaryMsg94)                                                    \
    X(CDataObjectBinaryMsg95, theDataObjectBinaryMsg95)                                                    \
    X(CDataObjectBinaryMsg96, theDataObjectBinaryMsg96)                                                    \
    X(CDataObjectBinaryMsg97, theDataObjectBinaryMsg97)                                                    \
    X(CDataObjectBinaryMsg98, theDataObjectBinaryMsg98)                                                    \
    X(CDataObjectBinaryMsg99, theDataObjectBinaryMsg99)                                                    \
    X(CDataObjectDebug, theDataObjectDebug)                                                                \
    X(CDataObjectDiag1, theDataObjectDiag1)                                                                \
    X(CDataObjectGenMsg, theDataObjectGenMsg)                                                              \
    X(CDataObjectMgr, theDataObjectMgr)                                                                    \
    X(CDataObjectNMEA, theDataObjectNMEA)                                                                  \
    X(CDataObjectRTCM, theDataObjectRTCM)                                                                  \
    X(CDataObjectReply, theDataObjectReply)

#define PELMORA_DEFINE(type, name) type name;
PELMORA_DECODER_GLOBALS(PELMORA_DEFINE)
#undef PELMORA_DEFINE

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
