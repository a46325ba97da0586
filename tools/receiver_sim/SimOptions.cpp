#include "tools/receiver_sim/SimOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace receiver_sim {

namespace {

bool ToDouble(const char* s, double lo, double hi, double& v)
{
    char* end = nullptr;
    const double d = std::strtod(s, &end);
    // Rejects empty text, trailing characters, infinities, NaN and values outside [lo, hi]; v is
    // only written on success.
    if (end == s || *end != '\0' || !std::isfinite(d) || d < lo || d > hi)
        return false;
    v = d;
    return true;
}

bool ToU64(const char* s, std::uint64_t& v)
{
    // A leading digit is required because strtoull would accept a sign or spaces, turning "-1"
    // into a huge value.
    if (*s < '0' || *s > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long u = std::strtoull(s, &end, 10);
    // errno is cleared before the call so that only this conversion's overflow is seen.
    if (*end != '\0' || errno == ERANGE)
        return false;
    v = u;
    return true;
}

// --iono-scale: the SBAS delays (1-9 m) times K, 0.1 to 8, so that 32 m and more can be tried.
bool ParseIonoScale(const char* v, SSimConfig& config) { return v && ToDouble(v, 0.1, 8.0, config.ionoScale); }

// "DSP,ARM,BER": one to eight hexadecimal digits each, then "n" or "a-b" in decimal digits.
bool ParseDiagStatus(const char* s, SDiagStatus& out)
{
    const auto hex = [](const std::string& t) {
        return !t.empty() && t.size() <= 8 && t.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    };
    const auto digits = [](const std::string& t) {
        return !t.empty() && t.size() <= 9 && t.find_first_not_of("0123456789") == std::string::npos;
    };
    const std::string text = s;
    const std::size_t c1 = text.find(',');
    // Two commas are required; with one or none the value is rejected.
    const std::size_t c2 = c1 == std::string::npos ? c1 : text.find(',', c1 + 1);
    if (c2 == std::string::npos)
        return false;
    // Everything after the second comma is the BER, so a third comma makes the BER check fail.
    SDiagStatus d{text.substr(0, c1), text.substr(c1 + 1, c2 - c1 - 1), text.substr(c2 + 1)};
    const std::size_t dash = d.ber.find('-');
    // Split at the first dash, both sides must be digits: "3-5" passes, "3-" and "-5" fail.
    const bool berOk = dash == std::string::npos ? digits(d.ber)
                                                 : digits(d.ber.substr(0, dash)) && digits(d.ber.substr(dash + 1));
    if (!hex(d.dsp) || !hex(d.arm) || !berOk)
        return false;
    // out is only replaced when all three parts pass.
    out = d;
    return true;
}

} // namespace

const char* SimUsage()
{
    return "usage: receiver-sim [--link PATH] [--profile FILE --com N] [--seed N] [--start WEEK,SECONDS]\n"
           "                    [--all] [--drift MPS] [--noise P] [--drop P] [--garbage] [--hangup S]\n"
           "                    [--l2-mm-from S] [--store-location] [--iono-scale K] [--diag DSP,ARM,BER]\n"
           "       receiver-sim --record FILE --seconds S [--seed N] [--start WEEK,SECONDS] [faults]\n"
           "Prints the terminal's path on the first line; answers $JI, $JBIN, $JASC, $JPLOT, $JRXAIF, $JOFF, $JPOS,\n"
           "$JT, $JSHOW[,CONF|GP], $JSAVE, $JAGE[,n] and $J4STRING[,r][,OTHER] (all off, then GPGGA, GPVTG,\n"
           "GPGSA and GPZDA at 1 Hz).\n"
           "--diag: the diagnostic line's DSP and ARM status words (hexadecimal) and its bit error rate,\n"
           "        a number or a range \"a-b\" (e.g. --diag 0F,3D,3-5).\n";
}

bool ParseSimOptions(int argc, const char* const* argv, SSimOptions& out, std::string& error)
{
    // Starts from defaults each call; a repeated option simply overwrites the earlier value.
    out = SSimOptions{};
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // Consumes the next argument by advancing i, so the loop skips it; at the end of the list
        // it records the error and returns null.
        const auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                error = opt + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        const auto bad = [&](const char* v) {
            error = "bad value for " + opt + ": " + v;
            return false;
        };
        // Parsing goes on after --help, so later errors and the pairing checks still apply.
        if (opt == "--help" || opt == "-h") {
            out.help = true;
        } else if (opt == "--garbage") {
            out.config.garbage = true;
        } else if (opt == "--all") {
            out.allOn = true;
        } else if (opt == "--link" || opt == "--profile" || opt == "--record") {
            const char* v = value();
            if (!v)
                return false;
            if (*v == '\0')
                return bad(v);
            (opt == "--link" ? out.link : opt == "--profile" ? out.profile : out.record) = v;
        } else if (opt == "--com") {
            const char* v = value();
            double d = 0;
            if (!v)
                return false;
            // Whole numbers 1-999 only: "3.5" and "0" are rejected.
            if (!ToDouble(v, 1, 999, d) || d != std::floor(d))
                return bad(v);
            out.com = int(d);
        } else if (opt == "--seconds") {
            const char* v = value();
            if (!v)
                return false;
            // From 1 ms up to one week.
            if (!ToDouble(v, 0.001, 7 * 86400.0, out.seconds))
                return bad(v);
        } else if (opt == "--hangup") {
            const char* v = value();
            if (!v)
                return false;
            if (!ToDouble(v, 0.001, 1e7, out.hangupS))
                return bad(v);
        } else if (opt == "--noise" || opt == "--drop") {
            const char* v = value();
            if (!v)
                return false;
            if (!ToDouble(v, 0.0, 1.0, opt == "--noise" ? out.config.noiseP : out.config.dropP))
                return bad(v);
        } else if (opt == "--l2-mm-from") {
            const char* v = value();
            if (!v)
                return false;
            if (!ToDouble(v, 0.0, 1e9, out.config.l2ResidualMmFromS))
                return bad(v);
        } else if (opt == "--drift") {
            const char* v = value();
            if (!v)
                return false;
            if (!ToDouble(v, 0.0, 100.0, out.config.driftMps))
                return bad(v);
        } else if (opt == "--seed") {
            const char* v = value();
            if (!v)
                return false;
            if (!ToU64(v, out.config.seed))
                return bad(v);
        } else if (opt == "--start") {
            const char* v = value();
            if (!v)
                return false;
            const char* comma = std::strchr(v, ',');
            double week = 0, seconds = 0;
            // Week must be a whole number 1-6000 and seconds within one week, e.g. "2200,345600".
            if (comma == nullptr || !ToDouble(std::string(v, comma).c_str(), 1, 6000, week) ||
                week != std::floor(week) || !ToDouble(comma + 1, 0, 604799.999, seconds))
                return bad(v);
            out.config.startWeek = int(week);
            out.config.startSeconds = seconds;
        } else if (opt == "--store-location") {
            out.storeLocation = true;
        } else if (opt == "--iono-scale") {
            const char* v = value();
            if (!v)
                return false;
            if (!ParseIonoScale(v, out.config))
                return bad(v);
        } else if (opt == "--diag") {
            const char* v = value();
            if (!v)
                return false;
            if (!ParseDiagStatus(v, out.config.diagStatus))
                return bad(v);
        } else {
            error = "unknown option " + opt;
            return false;
        }
    }
    // com 0 means unset, so giving either option without the other fails.
    if (out.profile.empty() != (out.com == 0)) {
        error = "--profile and --com go together";
        return false;
    }
    if (out.storeLocation && out.profile.empty()) {
        error = "--store-location needs --profile";
        return false;
    }
    // seconds 0 means unset: --record and --seconds must both be given or both left out.
    if (out.record.empty() != (out.seconds == 0)) {
        error = "--record and --seconds go together";
        return false;
    }
    // Recording runs without a terminal, so the options that need one are refused with it.
    if (!out.record.empty() && (!out.link.empty() || !out.profile.empty() || out.hangupS > 0)) {
        error = "--record writes a file: no terminal, no --link, --profile or --hangup";
        return false;
    }
    return true;
}

} // namespace receiver_sim
