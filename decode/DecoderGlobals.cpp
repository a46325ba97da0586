// Every decoder object and the manager, defined here so that their build order is the list's order:
// the beacon decoder, the binary decoders, the debug, diagnostic and general text decoders, the
// manager, then the NMEA, RTCM and reply decoders. They are destroyed in reverse order at exit.
#include "decode/DecoderGlobals.h"

#include "decode/BinaryDecoders.h"
#include "decode/DataObjectMgr.h"
#include "decode/TextDecoders.h"

#define PELMORA_DEFINE(type, name) type name;
PELMORA_DECODER_GLOBALS(PELMORA_DEFINE)
#undef PELMORA_DEFINE
