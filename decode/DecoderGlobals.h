#pragma once
// The decoder objects and the decoder manager live in one file, in the order they are built.

// Each global decoder object as X(type, name), in build order.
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

// Puts every decoder, the manager and the globals they set (age counters, GPS-UTC offset, almanac
// table, on-commands) back to the program's start: each object is rebuilt in place, in build order,
// and the manager's Init runs as at start-up. Listeners and the manager's send function are gone
// afterwards; the SBAS hand-over of message 80 stays as wired. Rebuilding live globals is for
// tests only: it is defined in decode_test_support, which the program does not link.
void ResetDecodersToStart();
