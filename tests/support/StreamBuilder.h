#pragma once
// Builds receiver byte streams for tests, benchmarks, fuzz corpora and the receiver simulator:
// binary frames of every message kind with a valid checksum, NMEA sentences with their checksum,
// command replies, debug and diagnostic lines, and noise. Header-only; needs nothing but the
// little-endian helpers.
#include "platform/LittleEndian.h"
#include "platform/Types.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace streambuilder {

using Bytes = std::vector<BYTE>;

// Every binary message kind, with its one payload length. The decoder manager's table takes the
// first kFedKindCount; frames of the last two reach no decoder and are scanned as noise.
struct SBinaryKind {
    WORD id;
    WORD payloadLength;
};

inline constexpr SBinaryKind kBinaryKinds[] = {
    {1, 52},    {2, 16},    {99, 304},  {98, 68},   {97, 28},   {96, 300},  {95, 128},  {94, 96},
    {93, 56},   {80, 40},   {91, 408},  {10, 404},  {11, 100},  {12, 404},  {100, 260}, {71, 448},
    {76, 448},  {89, 80},   {61, 320},  {65, 68},   {66, 352},  {69, 300},  {59, 256},  {49, 300},
    {34, 32},   {35, 128},  {39, 412},  {36, 336},  {101, 448}, {102, 344}, {103, 64},  {104, 280},
};
inline constexpr int kKindCount = int(sizeof kBinaryKinds / sizeof kBinaryKinds[0]);
inline constexpr int kFedKindCount = kKindCount - 2;

// The payload length of a kind; -1 for an id the receiver does not send.
inline int PayloadLength(WORD id)
{
    for (const SBinaryKind& k : kBinaryKinds)
        if (k.id == id)
            return k.payloadLength;
    return -1;
}

inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        Append(out, p);
    return out;
}

inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A frame around any payload: "$BIN", id, length, payload, sum of the payload bytes, CR LF.
inline Bytes Frame(WORD id, const Bytes& payload)
{
    const std::size_t n = payload.size();
    Bytes f(n + 12);
    f[0] = '$';
    f[1] = 'B';
    f[2] = 'I';
    f[3] = 'N';
    le::PutU16(f.data(), 4, id);
    le::PutU16(f.data(), 6, WORD(n));
    WORD sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        f[8 + i] = payload[i];
        sum = WORD(sum + payload[i]);
    }
    le::PutU16(f.data(), 8 + n, sum);
    f[10 + n] = 0x0D;
    f[11 + n] = 0x0A;
    return f;
}

// A payload of the kind's own length to fill field by field (payload offsets).
class CPayload {
public:
    explicit CPayload(WORD id) : m_id(id), m_bytes(size_t(PayloadLength(id) < 0 ? 0 : PayloadLength(id)), 0) {}
    CPayload(WORD id, size_t length) : m_id(id), m_bytes(length, 0) {}

    CPayload& U8(size_t off, std::uint8_t v) { return Put(off, 1, [&] { le::PutU8(m_bytes.data(), off, v); }); }
    CPayload& S8(size_t off, std::int8_t v) { return Put(off, 1, [&] { le::PutS8(m_bytes.data(), off, v); }); }
    CPayload& U16(size_t off, std::uint16_t v) { return Put(off, 2, [&] { le::PutU16(m_bytes.data(), off, v); }); }
    CPayload& S16(size_t off, std::int16_t v) { return Put(off, 2, [&] { le::PutS16(m_bytes.data(), off, v); }); }
    CPayload& U32(size_t off, std::uint32_t v) { return Put(off, 4, [&] { le::PutU32(m_bytes.data(), off, v); }); }
    CPayload& S32(size_t off, std::int32_t v) { return Put(off, 4, [&] { le::PutS32(m_bytes.data(), off, v); }); }
    CPayload& F32(size_t off, float v) { return Put(off, 4, [&] { le::PutF32(m_bytes.data(), off, v); }); }
    CPayload& F64(size_t off, double v) { return Put(off, 8, [&] { le::PutF64(m_bytes.data(), off, v); }); }
    CPayload& Fill(BYTE v)
    {
        for (BYTE& b : m_bytes)
            b = v;
        return *this;
    }

    const Bytes& Data() const { return m_bytes; }
    Bytes& Mutable() { return m_bytes; }
    // The whole frame.
    Bytes Frame() const { return streambuilder::Frame(m_id, m_bytes); }

private:
    template <typename F>
    CPayload& Put(size_t off, size_t width, F write)
    {
        if (off + width <= m_bytes.size())
            write();
        return *this;
    }

    WORD m_id;
    Bytes m_bytes;
};

// "$" body "*hh" CR LF, hh the XOR of the body's characters.
inline Bytes NmeaLine(const std::string& body)
{
    BYTE x = 0;
    for (char c : body)
        x = BYTE(x ^ BYTE(c));
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", unsigned(x));
    return Text("$" + body + tail);
}

inline Bytes Line(const std::string& text) { return Text(text + "\r\n"); }
inline Bytes Reply(const std::string& text) { return Line("$>" + text); }
inline Bytes RtcmLine(const std::string& text) { return Line("Y~" + text); }
inline Bytes BeaconLine(const std::string& text) { return Line("$C" + text); }
inline Bytes DebugLine(int n, const std::string& text) { return Line("$RX," + std::to_string(n) + "," + text); }
// "$RD1," and the fields from field 1 on, joined by commas.
inline Bytes DiagLine(const std::vector<std::string>& fields)
{
    std::string s = "$RD1";
    for (const std::string& f : fields)
        s += "," + f;
    return Line(s);
}

// A small, fast, seeded generator: the same seed gives the same stream on every machine.
class CRandom {
public:
    explicit CRandom(std::uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ULL) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1 (n > 0).
    std::uint32_t Below(std::uint32_t n) { return n ? std::uint32_t(Next() % n) : 0; }
    BYTE Byte() { return BYTE(Next()); }

private:
    std::uint64_t m_state;
};

// Bytes that no decoder can claim: none is a first letter of a prefix ('$', 'Y', 'f').
inline Bytes Noise(CRandom& rng, size_t n)
{
    Bytes out;
    out.reserve(n);
    while (out.size() < n) {
        const BYTE b = rng.Byte();
        if (b != '$' && b != 'Y' && b != 'f')
            out.push_back(b);
    }
    return out;
}

// Any bytes at all, prefixes and line ends included (fuzz corpora).
inline Bytes RawNoise(CRandom& rng, size_t n)
{
    Bytes out(n);
    for (BYTE& b : out)
        b = rng.Byte();
    return out;
}

// A frame of the kind with random payload bytes.
inline Bytes RandomFrame(CRandom& rng, WORD id)
{
    const int n = PayloadLength(id);
    Bytes payload(size_t(n < 0 ? 0 : n));
    for (BYTE& b : payload)
        b = rng.Byte();
    return Frame(id, payload);
}

inline std::string RandomText(CRandom& rng, size_t n)
{
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-+ ";
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += kChars[rng.Below(sizeof kChars - 1)];
    return s;
}

// What a mixed stream holds, by kind: frames by id, lines by their decoder.
struct SMixCounts {
    int frames[256] = {}; // by id (all ids are below 256)
    int nmea = 0, replies = 0, rtcm = 0, debug = 0, diag = 0, noiseBytes = 0;
};

// A stream of roughly `bytes` bytes: frames of every kind the manager takes, in turn, NMEA
// sentences, replies, RTCM text, debug and diagnostic lines, and bursts of 8-31 noise bytes. Every
// byte but the noise is claimed by a decoder.
inline Bytes MixedStream(std::uint64_t seed, size_t bytes, SMixCounts* counts = nullptr)
{
    CRandom rng(seed);
    Bytes out;
    out.reserve(bytes + 512);
    size_t kind = 0;
    SMixCounts local;
    SMixCounts& c = counts ? *counts : local;
    while (out.size() < bytes) {
        switch (rng.Below(10)) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const SBinaryKind& k = kBinaryKinds[kind++ % kFedKindCount];
            Append(out, RandomFrame(rng, k.id));
            ++c.frames[k.id];
            break;
        }
        case 4:
            Append(out, NmeaLine("GPGGA," + RandomText(rng, 20 + rng.Below(40))));
            ++c.nmea;
            break;
        case 5:
            Append(out, Reply("JBIN," + RandomText(rng, rng.Below(20))));
            ++c.replies;
            break;
        case 6:
            Append(out, RtcmLine(RandomText(rng, 10 + rng.Below(30))));
            ++c.rtcm;
            break;
        case 7:
            Append(out, DebugLine(int(rng.Below(40)), RandomText(rng, rng.Below(30))));
            ++c.debug;
            break;
        case 8:
            Append(out, DiagLine({"345600.5", "1773", "1545.0", "0", "12-7", "100", "2000", "-150", "1F", "A0",
                                  "1", RandomText(rng, 3)}));
            ++c.diag;
            break;
        default: {
            const size_t n = 8 + rng.Below(24);
            Append(out, Noise(rng, n));
            c.noiseBytes += int(n);
            break;
        }
        }
    }
    return out;
}

// A receiver's NMEA output of roughly `bytes` bytes: GGA, RMC, GSA, GSV, VTG, GLL, ZDA and GST
// sentences of the talkers GP, GL, GA, GB and GN, which the NMEA decoder takes, mixed with those of
// BD, QZ and GQ, which no decoder takes (their bytes are skipped).
inline Bytes NmeaStream(std::uint64_t seed, size_t bytes)
{
    static const char* const kTalkers[] = {"GP", "GL", "GA", "GB", "GN", "BD", "QZ", "GQ"};
    CRandom rng(seed);
    Bytes out;
    out.reserve(bytes + 128);
    long tenths = 432000; // noon

    auto num = [&rng](int digits, int decimals) {
        std::string s;
        for (int i = 0; i < digits; ++i)
            s += char('0' + rng.Below(10));
        if (decimals > 0) {
            s += '.';
            for (int i = 0; i < decimals; ++i)
                s += char('0' + rng.Below(10));
        }
        return s;
    };
    auto time = [&tenths] {
        char t[16];
        const long whole = tenths / 10;
        std::snprintf(t, sizeof t, "%02ld%02ld%02ld.%ld0", (whole / 3600) % 24, (whole / 60) % 60, whole % 60,
                      tenths % 10);
        return std::string(t);
    };
    while (out.size() < bytes) {
        ++tenths;
        const std::string talker = kTalkers[rng.Below(sizeof kTalkers / sizeof kTalkers[0])];
        std::vector<std::string> f; // the fields after the sentence name
        const auto position = [&] {
            for (const std::string& p : {num(4, 5), std::string("N"), num(5, 5), std::string("W")})
                f.push_back(p);
        };
        std::string name;
        switch (rng.Below(8)) {
        case 0:
            name = "GGA";
            f.push_back(time());
            position();
            for (const std::string& p : {std::string("2"), num(2, 0), num(1, 1), num(3, 3), std::string("M"),
                                         num(2, 3), std::string("M"), num(1, 1), num(4, 0)})
                f.push_back(p);
            break;
        case 1:
            name = "RMC";
            f.push_back(time());
            f.push_back("A");
            position();
            for (const std::string& p : {num(3, 3), num(3, 2), std::string("141226"), std::string(), std::string(),
                                         std::string("D")})
                f.push_back(p);
            break;
        case 2:
            name = "GSA";
            f.push_back("A");
            f.push_back("3");
            for (int i = 0; i < 12; ++i)
                f.push_back(i < 8 ? num(2, 0) : std::string());
            for (int i = 0; i < 3; ++i)
                f.push_back(num(1, 1));
            break;
        case 3:
            name = "GSV";
            f.push_back("3");
            f.push_back(std::to_string(1 + rng.Below(3)));
            f.push_back(num(2, 0));
            for (int i = 0; i < 4; ++i)
                for (const std::string& p : {num(2, 0), num(2, 0), num(3, 0), num(2, 0)})
                    f.push_back(p);
            break;
        case 4:
            name = "VTG";
            for (const std::string& p : {num(3, 2), std::string("T"), std::string(), std::string("M"), num(3, 3),
                                         std::string("N"), num(3, 3), std::string("K"), std::string("D")})
                f.push_back(p);
            break;
        case 5:
            name = "GLL";
            position();
            for (const std::string& p : {time(), std::string("A"), std::string("D")})
                f.push_back(p);
            break;
        case 6:
            name = "ZDA";
            for (const std::string& p : {time(), std::string("14"), std::string("12"), std::string("2026"),
                                         std::string("00"), std::string("00")})
                f.push_back(p);
            break;
        default:
            name = "GST";
            f.push_back(time());
            for (int i = 0; i < 7; ++i)
                f.push_back(num(i == 3 ? 3 : 1, 1));
            break;
        }
        std::string body = talker;
        body += name;
        for (const std::string& field : f) {
            body += ',';
            body += field;
        }
        Append(out, NmeaLine(body));
    }
    return out;
}

} // namespace streambuilder
