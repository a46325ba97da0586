#pragma once
// Payloads of the binary messages and the text lines of one epoch, in the layouts the decoders read.
#include "platform/Types.h"
#include "tools/receiver_sim/SimEpoch.h"

#include <string>
#include <vector>

namespace receiver_sim {

class CSimRandom;
class CSbasBroadcast;

using Payload = std::vector<BYTE>;

// Payload length of every binary message the receiver can send; 0 for an unknown id.
int SimPayloadLength(int id);

Payload BuildMsg1(const SEpoch& e);
Payload BuildMsg2(const SEpoch& e);
Payload BuildMsg99(const SEpoch& e, CSimRandom& rng);
Payload BuildMsg98(const SEpoch& e);
Payload BuildMsg97(CSimRandom& rng);
Payload BuildMsg89(const SEpoch& e, CSimRandom& rng);
Payload BuildMsg100(const SEpoch& e, CSimRandom& rng);
Payload BuildMsg59(const SEpoch& e, CSimRandom& rng);
// Message 69 (GLONASS) or 49 (Galileo).
Payload BuildGnssChannels(const std::vector<STrack>& tracks, const SEpoch& e, CSimRandom& rng);
// Tracking flags of a GNSS channel: used 0x02; unused ones alternate between the tracked form 0x06
// and 0x12, so the tables show every channel colour.
BYTE GnssTrackFlags(const STrack& t, int channel);
// Message 69 with the channels locked for less than kFrequencyFormSeconds named by their frequency
// channel k (bit 7, k + 8 in bits 0-3) instead of their slot.
inline constexpr int kFrequencyFormSeconds = 10;
Payload WithGlonassFrequencyChannels(Payload p, const std::vector<STrack>& tracks);
// Message 100 with its residual-unit bit (byte 0, bit 4) set when `inMm`.
Payload WithL2ResidualUnit(Payload p, bool inMm);
// Message 39 of one sub-type (0 B1, 1 B2, 2 B3).
Payload BuildMsg39(const SEpoch& e, int subType, CSimRandom& rng);
Payload BuildMsg80(int prn, long long gpsSecond, const CSbasBroadcast& sbas, int geoIndex);
// I/Q samples of a tone in noise from one tracking channel; the tone's phase goes on across blocks.
// Every I sample's low five bits are the channel's (channel & 31).
Payload BuildMsg10(const SEpoch& e, int channel, int signalCode, int dataPilot, double& tonePhase, CSimRandom& rng);
// Messages whose contents nobody interprets: the right length, a time tag, the channels' numbers.
Payload BuildOpaque(int id, const SEpoch& e, CSimRandom& rng);

// Text lines, each ended by CR LF.
std::string NmeaGga(const SEpoch& e);
std::string NmeaRmc(const SEpoch& e);
std::string NmeaVtg(const SEpoch& e);
std::string NmeaGsa(const SEpoch& e);
std::vector<std::string> NmeaGsv(const SEpoch& e);
std::string NmeaHdt(const SEpoch& e);
std::string NmeaZda(const SEpoch& e);
std::string RtcmLine(CSimRandom& rng);
// "$RX,n,text" with n spread over 0-39; now and then an awkward text (AwkwardDebugText).
std::string DebugLine(const SEpoch& e);
constexpr int kDebugLineNumbers = 40;
// A text with '%' signs, a tab, or 1000 bytes, by the second.
std::string AwkwardDebugText(long long gpsSecond);
std::string Diag1Line(const SEpoch& e, CSimRandom& rng);
// What the diagnostic line says instead of the simulator's own: the DSP and ARM status words
// (hexadecimal) and the bit error rate (a number or a range "a-b"). Empty: the simulator's own.
struct SDiagStatus {
    std::string dsp;
    std::string arm;
    std::string ber;
};
std::string Diag1Line(const SEpoch& e, CSimRandom& rng, const SDiagStatus& status);
std::string BeaconLine(CSimRandom& rng);

// "*hh" checksum of a sentence body (between '$' and '*').
std::string NmeaSentence(const std::string& body);

} // namespace receiver_sim
