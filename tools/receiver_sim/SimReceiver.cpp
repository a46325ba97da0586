/*
 * Simulates a receiver: it turns command bytes into replies and rate changes, and turns simulated
 * time into binary frames and text lines. Receive gathers bytes into lines for HandleCommand,
 * which tries ConfigCommand before the output commands; every answer goes through Reply and then
 * Transmit. AdvanceTo finds the earliest due output, builds one epoch for that millisecond with
 * MakeEpoch (sky, channel tracking, noisy solution), and calls Emit for every output due then.
 * Emit hands its messages to Transmit, which applies line faults and appends to m_out until
 * TakeOutput drains it. Model noise and line faults draw from separate generators, so fault
 * settings never shift the model's random stream.
 */
#include "tools/receiver_sim/SimReceiver.h"

#include "decode/BinFrame.h"
#include "tools/receiver_sim/SbasEncoder.h"
#include "tools/receiver_sim/SimMessages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace receiver_sim {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Milliseconds in a GPS week (7 × 86400 × 1000); absolute times are counted in these from the GPS
// epoch.
constexpr std::int64_t kMsPerWeek = 604800000LL;
// Longer command lines are not cut short: Receive flags them and answers the whole line with one
// error.
constexpr std::size_t kMaxCommand = 256;
constexpr double kMaxRateHz = 20.0;
constexpr std::int64_t kMaxPeriodMs = 3600000; // slower rates are taken as once an hour
// Satellites above this elevation get a channel; those between this and kUseMaskDeg are tracked
// but not used.
constexpr double kTrackMaskDeg = 5.0;
constexpr double kUseMaskDeg = 10.0;
// The high-rate plots come at 10 Hz when switched on by their own commands.
constexpr double kPlotRateHz = 10.0;
// The differential age the receiver accepts, in seconds.
constexpr int kMinAgeS = 6;
// kMinAgeS and kMaxAgeS bound the value "$JAGE" accepts; anything outside leaves the age
// unchanged.
constexpr int kMaxAgeS = 8100;

// binId 0 marks a text output. An entry's index in kOutputs is the output number used by m_outputs
// and every public accessor.
struct SOutputDef {
    const char* name;
    int binId;
};

// Binary messages in the decoder table's order, then the text outputs.
constexpr SOutputDef kOutputs[] = {
    {"1", 1},     {"2", 2},     {"99", 99},   {"98", 98},   {"97", 97},   {"96", 96},     {"95", 95},
    {"94", 94},   {"93", 93},   {"80", 80},   {"91", 91},   {"10", 10},   {"11", 11},     {"12", 12},
    {"100", 100}, {"71", 71},   {"76", 76},   {"89", 89},   {"61", 61},   {"65", 65},     {"66", 66},
    {"69", 69},   {"59", 59},   {"49", 49},   {"34", 34},   {"35", 35},   {"39", 39},     {"36", 36},
    {"101", 101}, {"102", 102}, {"GPGGA", 0}, {"GPRMC", 0}, {"GPVTG", 0}, {"GPGSA", 0},   {"GPGSV", 0},
    {"HEHDT", 0}, {"GPZDA", 0}, {"RTCM", 0},  {"X", 0},     {"D1", 0},    {"BEACON", 0},
};
constexpr int kOutputCount = int(sizeof kOutputs / sizeof kOutputs[0]);

// Signal names of the scatter command and their codes in message 10.
constexpr const char* kSignals[] = {"GPSL1CA",      "GPSL1P",      "GPSL2P",      "GLONASSL1", "GLONASSL2",
                                    "GPSL2CL",      "GPSL5Q",      "GALILEO_E1BC", "GALILEO_E5A", "GALILEO_E5B",
                                    "BEIDOU_B1",    "BEIDOU_B2",   "BEIDOU_B3"};
// The index here is the data/pilot code passed to message 10 (0 to 2).
constexpr const char* kDataPilot[] = {"DATA", "PILOT", "DATA_AND_PILOT"};

// Exact, case-sensitive match. Commands are upper-cased first, so every name in these tables must
// be upper-case.
int IndexOf(const char* const* names, int n, const std::string& s)
{
    for (int i = 0; i < n; ++i)
        if (s == names[i])
            return i;
    return -1;
}

// Always yields at least one field. "$JBIN,1,5" gives three fields, "a,,b" keeps an empty middle
// field, and a trailing comma adds an empty last field.
std::vector<std::string> SplitFields(const std::string& s)
{
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == ',')
            out.emplace_back();
        else
            out.back().push_back(c);
    }
    return out;
}

// A rate field: a finite number from 0 to kMaxRateHz and nothing else.
bool ParseRate(const std::string& s, double& rate)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Rejects trailing text such as "5HZ", NaN, infinity, negatives and rates above 20.
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v) || v < 0.0 || v > kMaxRateHz)
        return false;
    rate = v;
    return true;
}

// At most six characters, so strtol cannot overflow. `value` is written only on success.
bool ParseSmallInt(const std::string& s, int lo, int hi, int& value)
{
    if (s.empty() || s.size() > 6)
        return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || v < lo || v > hi)
        return false;
    value = int(v);
    return true;
}

// Received text echoed in a reply keeps only printable characters, so a reply stays one line.
std::string Printable(const std::string& s)
{
    // Each byte outside 0x20..0x7E, CR and LF included, becomes '?', so the length is kept.
    std::string out;
    for (char c : s)
        out.push_back((c >= 0x20 && c < 0x7F) ? c : '?');
    return out;
}

std::int64_t StartAbsMs(const SSimConfig& c)
{
    // Week 2400 at 345600 s gives 2400 × 604800000 + 345600000 ms.
    return std::int64_t(c.startWeek) * kMsPerWeek + std::llround(c.startSeconds * 1000.0);
}

// Flat-earth scales for small offsets. A degree of longitude shrinks with cos(latitude): about
// 55660 m at 60°.
double MetresPerDegreeLat() { return 111132.0; }
double MetresPerDegreeLon(double latDeg) { return 111320.0 * std::cos(latDeg * kPi / 180.0); }

} // namespace

// The line generator's seed is the model seed XORed with a constant, so the two streams differ.
// Every output starts off (period 0).
CSimReceiver::CSimReceiver(const SSimConfig& config)
    : m_config(config), m_startAbsMs(StartAbsMs(config)), m_nowAbsMs(m_startAbsMs), m_modelRng(config.seed),
      m_lineRng(config.seed ^ 0x5DEECE66DULL), m_outputs(std::size_t(kOutputCount))
{
    // The PRN mask names the whole GPS constellation and the three GEOs.
    std::vector<int> maskPrns;
    // The mask lists 33 PRNs: 1 to 30 and the three GEOs.
    for (int prn = 1; prn <= 30; ++prn)
        maskPrns.push_back(prn);
    for (int prn : {131, 133, 138})
        maskPrns.push_back(prn);
    m_sbas = std::make_unique<CSbasBroadcast>(maskPrns, config.ionoScale);

    // This order must match `systems` and `banks` in MakeEpoch, because m_banks is indexed the
    // same way.
    const int channels[5] = {12, 12, 12, 20, 3}; // GPS, GLONASS, Galileo, BeiDou, SBAS
    for (int s = 0; s < 5; ++s) {
        // An id of 0 marks a free channel.
        m_banks[s].ids.assign(std::size_t(channels[s]), 0);
        m_banks[s].since.assign(std::size_t(channels[s]), 0);
    }
}

CSimReceiver::~CSimReceiver() = default;

int CSimReceiver::OutputCount() { return kOutputCount; }

const char* CSimReceiver::OutputName(int output)
{
    return (output >= 0 && output < kOutputCount) ? kOutputs[output].name : "";
}

int CSimReceiver::OutputBinId(int output)
{
    return (output >= 0 && output < kOutputCount) ? kOutputs[output].binId : 0;
}

int CSimReceiver::FindOutput(std::string_view name)
{
    for (int i = 0; i < kOutputCount; ++i)
        if (name == kOutputs[i].name)
            return i;
    return -1;
}

bool CSimReceiver::IsOn(int output) const
{
    return output >= 0 && output < kOutputCount && m_outputs[std::size_t(output)].periodMs > 0;
}

// Gives 0 for an output that is off. Show divides by this only for outputs that are on.
double CSimReceiver::PeriodMs(int output) const
{
    return (output >= 0 && output < kOutputCount) ? double(m_outputs[std::size_t(output)].periodMs) : 0.0;
}

std::uint64_t CSimReceiver::Emitted(int output) const
{
    return (output >= 0 && output < kOutputCount) ? m_outputs[std::size_t(output)].emitted : 0;
}

// Goes through SetRate, so an output already at this rate keeps its schedule.
void CSimReceiver::SetAllOutputs(double rateHz)
{
    for (int i = 0; i < kOutputCount; ++i)
        SetRate(i, rateHz);
}

bool CSimReceiver::SetRate(int output, double rateHz)
{
    // A bad output or rate is refused with no change.
    if (output < 0 || output >= kOutputCount || !std::isfinite(rateHz) || rateHz < 0 || rateHz > kMaxRateHz)
        return false;
    SOutputState& o = m_outputs[std::size_t(output)];
    if (rateHz == 0) {
        o.periodMs = 0;
        return true;
    }
    // Rounded to whole milliseconds and clamped to 50 ms (20 Hz) up to one hour. 3 Hz gives 333
    // ms; 0.0001 Hz would give 10,000,000 ms and is clamped to 3,600,000.
    const std::int64_t period =
        std::clamp<std::int64_t>(std::llround(1000.0 / rateHz), std::int64_t(1000.0 / kMaxRateHz), kMaxPeriodMs);
    if (period == o.periodMs)
        return true; // already on at this rate: keep its rhythm
    o.periodMs = period;
    // Outputs keep to whole multiples of their period, as a receiver's epochs do.
    o.nextAbsMs = (m_nowAbsMs + period - 1) / period * period;
    return true;
}

void CSimReceiver::Receive(const void* bytes, std::size_t n)
{
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = char(p[i]);
        // CR and LF each end a line. A CR LF pair leaves an empty second line, which is ignored.
        if (c == '\r' || c == '\n') {
            if (!m_command.empty() || m_commandTooLong) {
                if (m_commandTooLong)
                    Reply("ERROR,Command too long");
                else
                    HandleCommand(m_command);
            }
            m_command.clear();
            m_commandTooLong = false;
        } else if (m_command.size() < kMaxCommand) {
            m_command.push_back(c);
        } else {
            m_commandTooLong = true;
        }
    }
}

std::string CSimReceiver::IdentityReply() const
{
    // Unit number, fleet, hardware version, date code, start and expiry dates, ARM and DSP software
    // versions.
    char buf[128];
    // The unit number 100000 + seed % 900000 always has six digits (100000 to 999999).
    std::snprintf(buf, sizeof buf, "$>JI,%06u,1,7,14122026,01/01/2026,01/01/2040,5.4,2.1",
                  unsigned(100000 + m_config.seed % 900000));
    return buf;
}

void CSimReceiver::Reply(const std::string& text)
{
    // Replies share the line with the outputs, so line faults can corrupt them too.
    Transmit("$>" + text + "\r\n");
    ++m_replies;
}

void CSimReceiver::HandleCommand(std::string command)
{
    // Commands are case-insensitive and may carry blanks around them.
    const auto notSpace = [](char c) { return !std::isspace(static_cast<unsigned char>(c)); };
    // These two erases trim blanks from both ends, using the unsigned-char isspace test.
    command.erase(command.begin(), std::find_if(command.begin(), command.end(), notSpace));
    command.erase(std::find_if(command.rbegin(), command.rend(), notSpace).base(), command.end());
    for (char& c : command)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (command.empty())
        return;

    // Drops the leading character, normally '$', so "$JBIN,1,5" is answered "$>JBIN,1,5,OK". The
    // command is known to be non-empty here.
    const std::string echo = Printable(command.substr(1));
    const std::vector<std::string> f = SplitFields(command);
    const auto ok = [&] { Reply(echo + ",OK"); };
    const auto fail = [&](const char* why) { Reply(echo + ",ERROR," + why); };
    // An argument naming the other port (or a port by name) does not concern this connection.
    const auto otherPort = [&](std::size_t from) {
        for (std::size_t i = from; i < f.size(); ++i)
            if (f[i] == "OTHER" || f[i].rfind("PORT", 0) == 0)
                return true;
        return false;
    };

    // The configuration commands are tried first. They claim their command even when they reply
    // with an error.
    if (ConfigCommand(f, echo))
        return;
    if (f[0] == "$JI" && f.size() == 1) {
        // IdentityReply already carries "$>", so it bypasses Reply and bumps the count here.
        Transmit(IdentityReply() + "\r\n");
        ++m_replies;
    } else if (f[0] == "$JOFF" && (f.size() == 1 || otherPort(1))) {
        if (f.size() == 1)
            SetAllOutputs(0);
        ok();
    } else if (f[0] == "$JBIN" || f[0] == "$JASC") {
        double rate = 0;
        if (f.size() < 3)
            return fail("Missing argument");
        if (!ParseRate(f[2], rate))
            return fail("Bad rate");
        const int output = FindOutput(f[1]);
        const bool binary = output >= 0 && OutputBinId(output) != 0;
        if (output < 0 || binary != (f[0] == "$JBIN"))
            return fail("Unknown message");
        // A request for another port is acknowledged and changes nothing here.
        if (otherPort(3))
            return ok();
        SetRate(output, rate);
        if (f[1] == "95")
            SetRate(FindOutput("93"), rate); // the receiver pairs them
        ok();
    } else if (f[0] == "$JPLOT" && f.size() >= 4 && (f[1] == "SCAT" || f[1] == "STRIP")) {
        const int signal = IndexOf(kSignals, int(std::size(kSignals)), f[2]);
        if (signal < 0)
            return fail("Unknown signal");
        const int output = FindOutput(f[1] == "SCAT" ? "10" : "12");
        // Only a lone "0" in the channel field switches the plot off. With a fifth field present,
        // 0 is taken as channel 0 and the plot is switched on.
        if (f.size() == 4 && f[3] == "0") {
            SetRate(output, 0);
            return ok();
        }
        int channel = 0;
        if (!ParseSmallInt(f[3], 0, 255, channel))
            return fail("Bad channel");
        int dataPilot = 0;
        // The data/pilot component by name or by its code.
        if (f[1] == "SCAT" && f.size() >= 5 && !f[4].empty()) {
            dataPilot = IndexOf(kDataPilot, int(std::size(kDataPilot)), f[4]);
            if (dataPilot < 0 && !ParseSmallInt(f[4], 0, 2, dataPilot))
                return fail("Bad data/pilot");
        }
        // STRIP validates its signal and channel but stores neither; only SCAT's settings reach
        // message 10.
        if (f[1] == "SCAT") {
            m_scatterChannel = channel;
            m_scatterSignal = signal;
            m_scatterDataPilot = dataPilot;
        }
        // Plots always run at kPlotRateHz, whatever rate they had before.
        SetRate(output, kPlotRateHz);
        ok();
    } else if (f[0] == "$JRXAIF" && f.size() == 4 && f[1] == "SCAT" && f[2] == "COUNTS") {
        if (f[3] == "OFF")
            SetRate(FindOutput("11"), 0);
        else if (f[3] == "AIF_A" || f[3] == "AIF_B")
            SetRate(FindOutput("11"), kPlotRateHz);
        else
            return fail("Bad argument");
        ok();
    } else if (f[0] == "$JPOS" && f.size() == 1) {
        AcknowledgePositionQuery(echo);
    } else {
        // The full command is echoed here, its '$' included.
        Reply("ERROR,Unknown command," + Printable(command));
    }
}

bool CSimReceiver::ConfigCommand(const std::vector<std::string>& f, const std::string& echo)
{
    const auto ok = [&] { Reply(echo + ",OK"); };
    const auto fail = [&](const char* why) { Reply(echo + ",ERROR," + why); };
    if (f[0] == "$JT" && f.size() == 1) {
        Reply("JT,PLM2");
    } else if (f[0] == "$JSHOW" && (f.size() == 1 || f.size() == 2)) {
        Show(f.size() == 2 ? f[1] : std::string());
    } else if (f[0] == "$JSAVE" && f.size() == 1) {
        Reply("Saving Configuration.  Please Wait...");
        Reply("Save Complete");
    } else if (f[0] == "$JAGE" && f.size() <= 2) {
        if (f.size() == 1)
            Reply("JAGE," + std::to_string(m_ageS));
        else if (!ParseSmallInt(f[1], kMinAgeS, kMaxAgeS, m_ageS))
            fail("Bad age");
        else
            ok();
    } else if (f[0] == "$J4STRING" && f.size() <= 3) {
        // The optional baud rate (4800 or 9600) is the port's, which a pseudo-terminal does not have.
        const bool other = std::find(f.begin() + 1, f.end(), "OTHER") != f.end();
        // Only field 1 is checked, and it may be empty, 4800, 9600 or OTHER. Field 2 is not
        // checked.
        if (f.size() >= 2 && !f[1].empty() && f[1] != "4800" && f[1] != "9600" && f[1] != "OTHER") {
            fail("Bad baud rate");
        } else {
            // On this port the outputs are reset to GGA, VTG, GSA and ZDA at 1 Hz. For the other
            // port the command is only acknowledged.
            if (!other) {
                SetAllOutputs(0);
                for (const char* name : {"GPGGA", "GPVTG", "GPGSA", "GPZDA"})
                    SetRate(FindOutput(name), 1.0);
            }
            ok();
        }
    } else {
        return false;
    }
    return true;
}

void CSimReceiver::Show(const std::string& subset)
{
    const auto rate = [&](int output) {
        char buf[32];
        // %g prints a 333 ms period as 3.003 and a 1000 ms period as 1.
        std::snprintf(buf, sizeof buf, "%g", 1000.0 / PeriodMs(output));
        return std::string(buf);
    };
    // CONF and GP report fixed values besides the age, which is m_ageS.
    if (subset == "CONF") {
        Reply("JSHOW,CONF,AGE," + std::to_string(m_ageS) + ",MASK,5,DIFF,WAAS");
    } else if (subset == "GP") {
        Reply("JSHOW,GP," + std::to_string(m_ageS));
    } else if (subset.empty()) {
        // One line per setting, then one per output that is on.
        Reply("JSHOW,BAUD,19200");
        Reply("JSHOW,AGE," + std::to_string(m_ageS));
        Reply("JSHOW,MASK,5");
        Reply("JSHOW,DIFF,WAAS");
        // Outputs are listed in table order, binary ones as BIN and text ones as ASC.
        for (int i = 0; i < kOutputCount; ++i)
            if (IsOn(i))
                Reply(std::string("JSHOW,") + (kOutputs[i].binId != 0 ? "BIN," : "ASC,") + kOutputs[i].name + "," +
                      rate(i));
    } else {
        Reply("JSHOW," + Printable(subset) + ",ERROR,Unknown subset");
    }
}

void CSimReceiver::AcknowledgePositionQuery(const std::string& echo)
{
    ++m_positionQueries;
    Reply(echo + ",OK");
}

void CSimReceiver::Track(std::vector<STrack>& tracks, SChannelBank& bank, const std::vector<SSatView>& visible,
                         ESystem system, long long second)
{
    const auto find = [&](int id) -> const SSatView* {
        for (const SSatView& v : visible)
            if (v.system == system && v.id == id)
                return &v;
        return nullptr;
    };
    // Set satellites leave their channels; rising ones take the free channels, highest first.
    for (int& id : bank.ids)
        if (id != 0 && find(id) == nullptr)
            id = 0;
    // A satellite already on a channel keeps it and its lock start. New ones fill free channels in
    // the order `visible` lists them, and once the bank is full the rest go untracked this epoch.
    for (const SSatView& v : visible) {
        if (v.system != system || std::find(bank.ids.begin(), bank.ids.end(), v.id) != bank.ids.end())
            continue;
        auto slot = std::find(bank.ids.begin(), bank.ids.end(), 0);
        if (slot == bank.ids.end())
            break;
        *slot = v.id;
        bank.since[std::size_t(slot - bank.ids.begin())] = second;
    }
    // One entry per channel. Free channels keep a default-constructed STrack.
    tracks.assign(bank.ids.size(), STrack{});
    for (std::size_t i = 0; i < bank.ids.size(); ++i) {
        const SSatView* v = bank.ids[i] != 0 ? find(bank.ids[i]) : nullptr;
        if (v == nullptr)
            continue;
        STrack& t = tracks[i];
        t.idle = false;
        t.view = *v;
        // SNR rises with elevation; a little noise keeps the tables alive.
        t.snrDb = 8.0 + 22.0 * std::sin(v->elevationDeg * kPi / 180.0) + 0.4 * m_modelRng.Gauss();
        t.used = v->elevationDeg >= kUseMaskDeg;
        // Lock time is capped at 100000 s.
        t.lockSeconds = int(std::min<long long>(second - bank.since[i], 100000));
    }
}

SEpoch CSimReceiver::MakeEpoch(std::int64_t absMs)
{
    SEpoch e;
    e.absMs = absMs;
    // For absMs = 2400 × 604800000 + 345600500 this gives week 2400, tow 345600.5 and a GPS second
    // of 2400 × 604800 + 345600.
    e.week = int(absMs / kMsPerWeek);
    e.tow = double(absMs % kMsPerWeek) / 1000.0;
    e.gpsSecond = absMs / 1000;

    const double elapsedS = double(absMs - m_startAbsMs) / 1000.0;
    // The drift is split equally between north and east (speed / √2 each), so the total speed is
    // driftMps.
    const double driftEachAxis = m_config.driftMps * elapsedS / std::sqrt(2.0);
    SAntenna at = m_config.antenna;
    at.latDeg += driftEachAxis / MetresPerDegreeLat();
    // The longitude scale uses the already drifted latitude.
    at.lonDeg += driftEachAxis / MetresPerDegreeLon(at.latDeg);

    const double t = double(absMs) / 1000.0;
    const std::vector<SSatView> visible = m_sky.Visible(t, at, kTrackMaskDeg);
    const ESystem systems[5] = {ESystem::Gps, ESystem::Glonass, ESystem::Galileo, ESystem::BeiDou, ESystem::Sbas};
    std::vector<STrack>* banks[5] = {&e.gps, &e.glonass, &e.galileo, &e.beidou, &e.sbas};
    for (int s = 0; s < 5; ++s)
        Track(*banks[s], m_banks[s], visible, systems[s], e.gpsSecond);
    e.gpsAll = m_sky.All(ESystem::Gps, t, at);

    const double noise = m_config.positionNoiseM;
    // The six draws run in a fixed order: lat, lon, height, then the three velocities. Reordering
    // them changes every seeded run.
    e.latDeg = at.latDeg + noise * m_modelRng.Gauss() / MetresPerDegreeLat();
    e.lonDeg = at.lonDeg + noise * m_modelRng.Gauss() / MetresPerDegreeLon(at.latDeg);
    e.heightM = at.heightM + 1.5 * noise * m_modelRng.Gauss();
    e.velNorth = m_config.driftMps / std::sqrt(2.0) + 0.02 * m_modelRng.Gauss();
    e.velEast = m_config.driftMps / std::sqrt(2.0) + 0.02 * m_modelRng.Gauss();
    e.velUp = 0.03 * m_modelRng.Gauss();
    // At least 1, so the square root below never divides by zero.
    const int used = std::max(e.GpsUsed(), 1);
    // With 8 satellites used: 0.4 + 2.4 / 2.83 = 1.25, so hdop is 1.2 and vdop 1.8.
    e.hdop = std::round(10.0 * (0.4 + 2.4 / std::sqrt(double(used)))) / 10.0;
    e.vdop = std::round(10.0 * 1.5 * e.hdop) / 10.0;
    e.sigmaM = noise * e.hdop * 1.2;
    // Heading swings between 75° and 105° with a period of 2π × 300 ≈ 1885 s. Adding 360 keeps
    // fmod's argument positive.
    e.headingDeg = std::fmod(90.0 + 15.0 * std::sin(t / 300.0) + 360.0, 360.0);
    return e;
}

void CSimReceiver::AdvanceTo(std::int64_t simMs)
{
    const std::int64_t target = m_startAbsMs + simMs;
    for (;;) {
        // If no output is on, `due` stays at the maximum and the loop ends at once.
        std::int64_t due = std::numeric_limits<std::int64_t>::max();
        for (const SOutputState& o : m_outputs)
            if (o.periodMs > 0)
                due = std::min(due, o.nextAbsMs);
        // The target is exclusive: an output due exactly at the target waits for the next call.
        // After a long jump every missed epoch is produced.
        if (due >= target)
            break;
        // The clock never moves backwards.
        m_nowAbsMs = std::max(m_nowAbsMs, due);
        // One epoch is shared by all outputs due in the same millisecond, so they report the same
        // solution.
        const SEpoch e = MakeEpoch(due);
        for (int i = 0; i < kOutputCount; ++i) {
            SOutputState& o = m_outputs[std::size_t(i)];
            if (o.periodMs > 0 && o.nextAbsMs == due) {
                Emit(i, e);
                // The next time steps from the scheduled time, so the output stays on its
                // multiples of the period.
                o.nextAbsMs += o.periodMs;
            }
        }
    }
    // Later SetRate calls schedule from this time.
    m_nowAbsMs = std::max(m_nowAbsMs, target);
}

void CSimReceiver::Emit(int output, const SEpoch& e)
{
    std::vector<std::string> messages;
    // Wraps a payload in a binary frame and keeps its bytes as a string.
    const auto frame = [&](int id, const Payload& p) {
        const std::vector<BYTE> f = MakeBinFrame(WORD(id), p.data(), WORD(p.size()));
        messages.emplace_back(f.begin(), f.end());
    };
    CSimRandom& rng = m_modelRng;
    const int id = kOutputs[output].binId;
    switch (id) {
    // Text outputs build no frame; they are handled after the switch.
    case 0: break;
    case 1: frame(id, BuildMsg1(e)); break;
    case 2: frame(id, BuildMsg2(e)); break;
    case 99: frame(id, BuildMsg99(e, rng)); break;
    case 98: frame(id, BuildMsg98(e)); break;
    case 97: frame(id, BuildMsg97(rng)); break;
    case 89: frame(id, BuildMsg89(e, rng)); break;
    case 100:
        // The unit bit is set once the elapsed time reaches l2ResidualMmFromS seconds; a negative
        // value never sets it.
        frame(id, WithL2ResidualUnit(BuildMsg100(e, rng),
                                     m_config.l2ResidualMmFromS >= 0 &&
                                         double(e.absMs - m_startAbsMs) >= m_config.l2ResidualMmFromS * 1000.0));
        break;
    case 59: frame(id, BuildMsg59(e, rng)); break;
    case 69: frame(id, WithGlonassFrequencyChannels(BuildGnssChannels(e.glonass, e, rng), e.glonass)); break;
    case 49: frame(id, BuildGnssChannels(e.galileo, e, rng)); break;
    case 39:
        // Three frames, sub-types 0 to 2, counted as three messages.
        for (int sub = 0; sub < 3; ++sub)
            frame(id, BuildMsg39(e, sub, rng));
        break;
    case 80:
        // One message a second from every GEO being tracked.
        for (std::size_t i = 0; i < e.sbas.size(); ++i)
            if (!e.sbas[i].idle)
                frame(id, BuildMsg80(e.sbas[i].view.id, e.gpsSecond, *m_sbas, int(i)));
        break;
    case 10: frame(id, BuildMsg10(e, m_scatterChannel, m_scatterSignal, m_scatterDataPilot, m_scatterTonePhase, rng)); break;
    // Any other binary id gets an opaque payload from BuildOpaque.
    default: frame(id, BuildOpaque(id, e, rng)); break;
    }
    if (id == 0) {
        const std::string name = kOutputs[output].name;
        if (name == "GPGGA")
            messages.push_back(NmeaGga(e));
        else if (name == "GPRMC")
            messages.push_back(NmeaRmc(e));
        else if (name == "GPVTG")
            messages.push_back(NmeaVtg(e));
        else if (name == "GPGSA")
            messages.push_back(NmeaGsa(e));
        else if (name == "GPGSV")
            messages = NmeaGsv(e);
        else if (name == "HEHDT")
            messages.push_back(NmeaHdt(e));
        else if (name == "GPZDA")
            messages.push_back(NmeaZda(e));
        else if (name == "RTCM")
            messages.push_back(RtcmLine(rng));
        else if (name == "X")
            messages.push_back(DebugLine(e));
        else if (name == "D1")
            messages.push_back(Diag1Line(e, rng, m_config.diagStatus));
        else if (name == "BEACON")
            messages.push_back(BeaconLine(rng));
    }
    for (const std::string& m : messages)
        Transmit(m);
    // Counts messages, not bytes, and counts them before line faults.
    m_outputs[std::size_t(output)].emitted += messages.size();
}

void CSimReceiver::Transmit(const std::string& message)
{
    // With garbage on, 20% of messages are preceded by 1 to 64 random bytes.
    if (m_config.garbage && m_lineRng.Chance(0.2)) {
        const std::uint32_t n = 1 + m_lineRng.Below(64);
        for (std::uint32_t i = 0; i < n; ++i)
            m_out.push_back(char(m_lineRng.Below(256)));
    }
    for (char c : message) {
        // Each byte may be dropped and, if kept, flipped. Chance(0) draws nothing, so with all
        // faults off the line generator is never advanced.
        if (m_lineRng.Chance(m_config.dropP))
            continue;
        if (m_lineRng.Chance(m_config.noiseP))
            c = char(static_cast<unsigned char>(c) ^ (1 + m_lineRng.Below(255)));
        m_out.push_back(c);
    }
}

std::string CSimReceiver::TakeOutput()
{
    std::string out;
    // Swapping leaves m_out empty for the next call.
    out.swap(m_out);
    return out;
}

} // namespace receiver_sim
