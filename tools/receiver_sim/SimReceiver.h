#pragma once
// The simulated receiver: a sky, a solution, the switchable outputs of a real receiver, its command
// replies, and faults on the line. It runs on a simulated clock that its owner advances, so tests
// drive it in-process and the program drives it in real time or as fast as it can write.
#include "tools/receiver_sim/SimEpoch.h"
#include "tools/receiver_sim/SimMessages.h"
#include "tools/receiver_sim/SimRandom.h"
#include "tools/receiver_sim/SkyModel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace receiver_sim {

class CSbasBroadcast;

struct SSimConfig {
    std::uint64_t seed = 1;
    int startWeek = 2400;
    double startSeconds = 345600.0; // of the week
    SAntenna antenna;
    double positionNoiseM = 0.5; // standard deviation of each coordinate
    double driftMps = 0.0;       // slow walk towards the north-east
    double noiseP = 0.0;         // probability of a flipped byte on the line
    double dropP = 0.0;          // probability of a lost byte
    bool garbage = false;        // random bursts between messages
    double l2ResidualMmFromS = -1; // message 100 reports L2 residuals (unit bit) from this second on
    double ionoScale = 1.0;      // the SBAS vertical delays multiplied (--iono-scale)
    SDiagStatus diagStatus;        // the diagnostic line's status words and bit error rate
};

class CSimReceiver {
public:
    explicit CSimReceiver(const SSimConfig& config);
    ~CSimReceiver();
    CSimReceiver(const CSimReceiver&) = delete;
    CSimReceiver& operator=(const CSimReceiver&) = delete;

    // Bytes arriving from the port: commands ended by CR or LF. Replies are queued at once.
    void Receive(const void* bytes, std::size_t n);
    // Produces every output due before `simMs` milliseconds after the start.
    void AdvanceTo(std::int64_t simMs);
    std::int64_t NowMs() const { return m_nowAbsMs - m_startAbsMs; }
    // What went out on the line since the last call, faults applied.
    std::string TakeOutput();
    std::size_t PendingOutput() const { return m_out.size(); }

    // Every output at one rate (0 = all off).
    void SetAllOutputs(double rateHz);

    // The switchable outputs: binary messages by id, text outputs by their command name.
    static int OutputCount();
    static const char* OutputName(int output); // "1", "99", "GPGGA", "D1", ...
    static int OutputBinId(int output);        // 0 for a text output
    static int FindOutput(std::string_view name);
    bool IsOn(int output) const;
    double PeriodMs(int output) const;
    // Messages (frames or lines) an output has produced; message 39 counts its three sub-types.
    std::uint64_t Emitted(int output) const;
    std::uint64_t Replies() const { return m_replies; }
    // "$JPOS" commands received (each acknowledged).
    std::uint64_t PositionQueries() const { return m_positionQueries; }

    // The "$>JI," reply line without its CR LF.
    std::string IdentityReply() const;

    // Builds the epoch state at an absolute time (milliseconds since the GPS epoch); advances the
    // channels' lock times when the time is later than the previous epoch.
    SEpoch MakeEpoch(std::int64_t absMs);

private:
    struct SOutputState {
        std::int64_t periodMs = 0; // 0 = off
        std::int64_t nextAbsMs = 0;
        std::uint64_t emitted = 0;
    };
    struct SChannelBank {
        std::vector<int> ids;
        std::vector<long long> since; // GPS second the channel locked
    };

    void HandleCommand(std::string command);
    void Reply(const std::string& text);
    void AcknowledgePositionQuery(const std::string& echo);
    // "$JT", "$JSHOW", "$JSAVE", "$JAGE" and "$J4STRING" (fields upper-cased); false for other commands.
    bool ConfigCommand(const std::vector<std::string>& f, const std::string& echo);
    // The "$JSHOW" lines: all settings and outputs, or one summary line for CONF or GP.
    void Show(const std::string& subset);
    bool SetRate(int output, double rateHz);
    void Emit(int output, const SEpoch& e);
    void Transmit(const std::string& message);
    void Track(std::vector<STrack>& tracks, SChannelBank& bank, const std::vector<SSatView>& visible, ESystem system,
               long long second);

    SSimConfig m_config;
    std::int64_t m_startAbsMs;
    std::int64_t m_nowAbsMs;
    CSimRandom m_modelRng;
    CSimRandom m_lineRng;
    CSkyModel m_sky;
    std::unique_ptr<CSbasBroadcast> m_sbas;
    std::vector<SOutputState> m_outputs;
    SChannelBank m_banks[5];
    std::string m_command;
    bool m_commandTooLong = false;
    std::string m_out;
    std::uint64_t m_replies = 0;
    int m_ageS = 30;
    int m_scatterChannel = 3;
    int m_scatterSignal = 0;
    int m_scatterDataPilot = 0;
    double m_scatterTonePhase = 0.0;
    std::uint64_t m_positionQueries = 0;
};

} // namespace receiver_sim
