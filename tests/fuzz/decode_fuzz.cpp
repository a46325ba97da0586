// Arbitrary bytes through the decoder manager in arbitrary chunks, then every accessor, date text,
// history entry and channel record of every decoder is read. Built by scripts/fuzz-run with clang
// and -fsanitize=fuzzer,address,undefined.
//
// Input: byte 0 chooses the chunk sizes (bit 5: the ionosphere map extends beyond its points),
// byte 1 the clock step per chunk, byte 2 the extra calls, how often the age tick is raised and
// (bit 7) whether the SBAS messages get a valid CRC; the rest is the received stream. Each input runs
// twice from the program's start, through the plain reference scan and through the manager, and both
// must leave the same behind. The message-80 frames then go through the SBAS decoder; with valid
// CRCs a second time after a restart, so that the stored state is loaded back. With PELMORA_FUZZ_SEEDS=DIR
// set, the first run writes a seed corpus of well-formed streams into DIR. The profile the SBAS
// store writes lies in a folder of its own under PELMORA_FUZZ_PROFILES (else TMPDIR, else /tmp).
#include "decode/BinFrame.h"
#include "decode/BinaryDecoders.h"
#include "decode/ChanRecord.h"
#include "decode/DataObjectMgr.h"
#include "decode/DecoderGlobals.h"
#include "decode/GpsTime.h"
#include "decode/IonoGrid.h"
#include "decode/MsgLayouts.h"
#include "decode/TextDecoders.h"
#include "decode/WaasDecoder.h"
#include "platform/ByteSink.h"
#include "platform/Profile.h"
#include "platform/Ticks.h"
#include "tests/support/SbasMessageBuilder.h"
#include "tests/support/ScanReference.h"
#include "tests/support/StreamBuilder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

volatile double theSink = 0; // keeps the reads from being optimised away
bool theSealSbas = false;      // this input's SBAS messages get a valid CRC
std::string theProfileDir;     // the process's own, so the stored SBAS state starts empty per input

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "decode_fuzz: broken: %s\n", what);
        std::abort();
    }
}

void Use(double v) { theSink = theSink + (std::isfinite(v) ? v : 1.0); }
void Use(const std::string& s) { theSink = theSink + double(s.size()); }

void CheckDateText(const std::string& text)
{
    Check(text.size() == 18, "a date text is 18 characters");
    Use(text);
}

struct CNullSink : CByteSink {
    BOOL WriteBytes(const void* data, std::size_t n) override
    {
        Check(data != nullptr && n > 0 && n <= 1024, "a history frame is whole");
        Use(double(static_cast<const BYTE*>(data)[n - 1]));
        return TRUE;
    }
};

// The frame with bits 226 .. 249 of its message set to the CRC of bits 0 .. 225 (computed bit by
// bit, apart from the decoder's table) and its frame checksum made good again.
std::vector<BYTE> Sealed(const BYTE* frame)
{
    BYTE payload[40];
    std::memcpy(payload, frame + 8, sizeof payload);
    DWORD words[8];
    for (int k = 0; k < 8; ++k)
        words[k] = le::U32(payload, 8 + 4 * std::size_t(k));
    std::uint32_t crc = 0;
    for (int b = 0; b < 226; ++b)
        crc = sbas_test::Crc24qStep(crc, int(WaasGetBits(words, b, 1)));
    words[7] = (words[7] & ~(DWORD(0xFFFFFF) << 6)) | (DWORD(crc) << 6);
    le::PutU32(payload, 8 + 4 * 7, words[7]);
    SWaasMessage message{};
    std::memcpy(message.words, words, sizeof words);
    message.bitCount = 256;
    Check(WaasCheckCrc(message), "the decoder's CRC agrees with the bitwise one");
    return MakeBinFrame(80, payload, 40);
}

void ReadWaasFrame(const BYTE* frame)
{
    Check(CheckBinFrame(frame, 52), "a frame handed to the SBAS decoder is intact");
    Use(layout::msg80::Prn(frame));
    Use(layout::msg80::GpsSecond(frame));
    for (int k = 0; k < layout::msg80::kWordCount; ++k)
        Use(layout::msg80::Word(frame, k));
    if (!theSealSbas) {
        WaasProcessMessage(frame);
        return;
    }
    const std::vector<BYTE> sealed = Sealed(frame);
    Check(CheckBinFrame(sealed.data(), sealed.size()), "a sealed frame is intact");
    WaasProcessMessage(sealed.data());
}

// Everything the SBAS decoder keeps, and the map's delays read from it.
void ReadWaasState()
{
    const SWaasState& s = theWaasState;
    Check(s.maskCount >= 0 && s.maskCount <= kWaasMaxMaskPrns, "the PRN mask within its table");
    for (const auto& slot : s.igpMasks)
        for (const SWaasIgpMask& m : slot)
            Check(m.count >= 0 && m.count <= kWaasMaxIgps, "an IGP mask within its table");
    for (int i = -1; i <= 72; ++i)
        for (int j = -1; j <= 37; ++j)
            Use(WaasGetIgpValue(i, j));
    if (s.messageCounter == 0)
        return;
    for (double lat = -91.0; lat <= 91.0; lat += 6.1)
        for (double lon = -181.0; lon <= 181.0; lon += 7.3) {
            const double delay = WaasGetIonoDelay(lon, lat);
            Check(delay == kWaasNoDelay || std::isfinite(delay), "a delay is a number");
            Use(delay);
        }
}

void ReadGpsRecord(const CChanRecordRef& r)
{
    Use(r.GetSnrDb());
    Use(r.GetSnrRatio());
    Check(r.GetLockText().size() == 4, "lock text of four letters");
    Use(r.GetLockFlags());
    Use(r.GetStatusLetter());
    Use(r.GetUraMetres());
    Use(r.GetResidualMetres());
}

void ReadGnssRecord(const CChanRecordRef& r, bool beiDou)
{
    Use(r.GetGnssSnrDbL1());
    Check(r.GetGnssLockTextL1().size() == 4, "lock text of four letters");
    if (beiDou) {
        Use(r.GetBeiDouStatusLetter());
        return;
    }
    Use(r.GetGnssSnrDbL2());
    Check(r.GetGnssLockTextL2().size() == 4, "lock text of four letters");
    Use(r.GetGnssStatusLetter());
}

void ReadEverything()
{
    // The framework's view of every decoder in the table.
    char text[4096];
    CNullSink sink;
    for (int slot = 0; slot < theDataObjectMgr.GetCount(); ++slot) {
        const CDataObjectRoot* d = theDataObjectMgr.GetDecoder(slot);
        Use(d->GetMsSinceLast());
        const int written = d->StoredCount() < 64 ? int(d->StoredCount()) : 64;
        for (int i = 0; i < written; ++i)
            if (d->GetHistoryText(d->HistoryNext() - 1 - i, text, int(sizeof text)))
                Use(double(std::strlen(text)));
        if (const auto* ascii = dynamic_cast<const CDataObjectAsciiRoot*>(d)) {
            char small[3];
            for (int n = -1; n < 24; ++n) {
                if (ascii->GetField(n, text, int(sizeof text)))
                    Use(double(std::strlen(text)));
                ascii->GetField(n, small, int(sizeof small));
            }
        } else if (d->HasHistory()) {
            int cursor = d->HistoryNext() - written;
            d->WriteHistory(sink, cursor);
            Check(cursor == d->HistoryNext(), "the history cursor ends at history next");
        }
    }

    const CDataObjectBinaryMsg1& m1 = theDataObjectBinaryMsg1;
    Use(m1.GetNavMode());
    Use(std::string(m1.GetNavModeText()));
    Use(m1.GetNavModeHighBit());
    Use(m1.GetSpeed());
    const double course = m1.GetCourse();
    Check(course >= 0.0 && course < 360.0, "a course in [0, 360)");
    CheckDateText(m1.GetDateTimeText());
    const BYTE* d1 = m1.Data();
    double perLat = 0, perLon = 0;
    if (MetresPerDegree(layout::msg1::Latitude(d1), layout::msg1::Longitude(d1), layout::msg1::Height(d1), perLat,
                        perLon)) {
        Use(perLat);
        Use(perLon);
    }
    Use(layout::msg1::DiffAge(d1));
    Use(layout::msg1::PosStdDev(d1));

    for (int prn = -1; prn <= 140; ++prn) {
        Use(theDataObjectBinaryMsg2.IsPrnUsed(prn));
        Use(theDataObjectBinaryMsg89.IsPrnUsed(prn));
    }
    Use(layout::msg2::Hdop(theDataObjectBinaryMsg2.Data()));

    const CDataObjectBinaryMsg99& m99 = theDataObjectBinaryMsg99;
    Use(std::string(m99.GetTrackModeText()));
    Use(m99.GetNcoError());
    CheckDateText(m99.GetDateTimeText());
    for (int i = -1; i <= 12; ++i)
        ReadGpsRecord(CChanRecordRef(layout::msg99::Record(m99.Data(), i), m99.IsResidualInMm()));
    for (int i = -1; i <= 3; ++i)
        ReadGpsRecord(CChanRecordRef(layout::msg89::Record(theDataObjectBinaryMsg89.Data(), i),
                                     theDataObjectBinaryMsg89.IsResidualInMm()));

    for (int n = -1; n <= 32; ++n) {
        Use(std::string(theDataObjectBinaryMsg98.GetSvStatusText(n)));
        if (const BYTE* entry = theDataObjectBinaryMsg98.GetSvEntry(n))
            Use(SAlmanacSvEntry(entry).Doppler());
    }
    Use(layout::msg98::SvNumber(theDataObjectBinaryMsg98.Data()));
    Use(layout::msg97::SpareCpuPercent(theDataObjectBinaryMsg97.Data()));

    for (int i = -1; i <= 12; ++i) {
        Use(theDataObjectBinaryMsg100.GetSnrDbL1P(i));
        Use(theDataObjectBinaryMsg100.GetSnrDbL2(i));
        Check(theDataObjectBinaryMsg100.GetLockTextL1P(i).size() == 4, "lock text of four letters");
        Check(theDataObjectBinaryMsg100.GetLockTextL2(i).size() == 4, "lock text of four letters");
        Use(theDataObjectBinaryMsg59.GetSnrDb(i));
        Check(theDataObjectBinaryMsg59.GetLockText(i).size() == 4, "lock text of four letters");
        ReadGnssRecord(CChanRecordRef(layout::msg69::Record(theDataObjectBinaryMsg69.Data(), i), i), false);
        ReadGnssRecord(CChanRecordRef(layout::msg49::Record(theDataObjectBinaryMsg49.Data(), i), i), false);
    }
    const CDataObjectBinaryMsg39& m39 = theDataObjectBinaryMsg39;
    for (const BYTE* buffer : {m39.Data(), m39.Data2(), m39.Data3()})
        for (int i = -1; i <= 20; ++i)
            ReadGnssRecord(CChanRecordRef(layout::msg39::Record(buffer, i), i), true);

    static float iq[2][CDataObjectBinaryMsg10::kMaxSamples];
    int cursor = 0, count = 0, channel = 0, signal = 0, dataPilot = 0;
    theDataObjectBinaryMsg10.ReadScatterSamples(cursor, iq[0], iq[1], count, channel, signal, dataPilot);
    Check(count >= 0 && count <= CDataObjectBinaryMsg10::kMaxSamples, "scatter count within the arrays");
    Check(cursor == theDataObjectBinaryMsg10.HistoryNext(), "the scatter cursor ends at history next");
    cursor = 0;
    theDataObjectBinaryMsg80.FeedWaasDecoder(cursor);
    ReadWaasState();
    // A new start: the first message loads what the run before stored. Loading reads the profile
    // once a word, so only inputs whose messages could have stored masks pay for it.
    if (theSealSbas && access(theProfile().Path().c_str(), F_OK) == 0) {
        WaasClearState();
        cursor = 0;
        theDataObjectBinaryMsg80.FeedWaasDecoder(cursor);
        ReadWaasState();
    }

    const CDataObjectDiag1& diag = theDataObjectDiag1;
    CheckDateText(diag.GetDateTimeText());
    Use(diag.GetField5Min());
    Use(diag.IsField5Range());
    DWORD status = 0;
    diag.ParseHexField(&CDataObjectDiag1::GetField9, status);
    diag.ParseHexField(&CDataObjectDiag1::GetField10, status);
    Use(status);
    for (int n = -1; n <= 14; ++n)
        Use(diag.GetFieldString(n));
    for (int n = -1; n <= CDataObjectDebug::kLines; ++n) {
        Use(theDataObjectDebug.GetLineText(n));
        Use(theDataObjectDebug.GetChangeCount(n));
    }
    Use(theDataObjectNMEA.GetLastAckTick());
}

void WriteSeeds(const char* dir)
{
    using namespace streambuilder;
    int n = 0;
    auto write = [&](BYTE chunkMode, BYTE clockStep, const Bytes& stream, BYTE extra = 0) {
        const std::string path = std::string(dir) + "/seed-" + std::to_string(n++);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            const BYTE head[3] = {chunkMode, clockStep, extra};
            std::fwrite(head, 1, sizeof head, f);
            std::fwrite(stream.data(), 1, stream.size(), f);
            std::fclose(f);
        }
    };
    CRandom rng(1);
    for (int k = 0; k < kKindCount; ++k)
        write(BYTE(k), 10, RandomFrame(rng, kBinaryKinds[k].id));
    write(0, 200, Cat({Line("$PCABC,ACK"), Line("$PCDEF,12"), Line("$PC,1")}));
    write(3, 1, Cat({DebugLine(5, "AGC low"), Line("$RX,40,x"), Line("$RX,7")}));
    write(4, 1, DiagLine({"259200", "1773", "1545", "0", "12-7", "6", "7", "8", "1F", "A0", "11", "12"}));
    for (int s = 0; s < 8; ++s)
        write(BYTE(s * 3), BYTE(s * 7), MixedStream(std::uint64_t(s + 1), 2000 + 1000 * size_t(s)));

    // SBAS: a PRN mask, IGP masks of a middle and a polar band, and their delays, as one GEO sends.
    using namespace sbas_test;
    std::vector<int> positions;
    for (int p = 0; p < 40; ++p)
        positions.push_back(p * 5);
    std::vector<std::uint32_t> values;
    for (int k = 0; k < 15; ++k)
        values.push_back(GridValue(10 + 7 * k, k % 16));
    const Bytes sbas = Cat({PrnMask({1, 2, 5, 13, 31, 120, 138}, 1).Frame(138, 100),
                            IgpMask(3, 2, positions).Frame(138, 101), IgpMask(9, 1, positions).Frame(138, 102),
                            IonoDelays(3, 0, 2, values).Frame(138, 103), IonoDelays(3, 1, 2, values).Frame(138, 104),
                            IonoDelays(9, 2, 1, values).Frame(138, 105)});
    write(0x20, 1, sbas, 0x80);
    write(7, 1, sbas, 0x80);
    write(0, 1, sbas);
    // And what no GEO should send: bands and blocks beyond the tables, masks with every bit set.
    std::vector<int> all;
    for (int p = 0; p < 201; ++p)
        all.push_back(p);
    write(0, 1,
          Cat({IgpMask(14, 3, all, 15).Frame(138, 200), IgpMask(8, 3, all).Frame(200, 201),
               IonoDelays(12, 0, 3, values).Frame(138, 202), IonoDelays(8, 15, 3, values).Frame(200, 203),
               PrnMask(all, 3).Frame(138, 204)}),
          0x80);
}

void CheckFifoBetweenChunks()
{
    const CRxByteQueue& fifo = theDataObjectMgr.GetFifo();
    Check(fifo.Count() < (theDataObjectMgr.GetActiveDecoder() ? 2 : 8), "the scan leaves the FIFO nearly empty");
}

void RemoveProfileDir()
{
    unlink(theProfile().Path().c_str());
    rmdir(theProfileDir.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* dir = std::getenv("PELMORA_FUZZ_SEEDS"))
        WriteSeeds(dir);
    // The SBAS store writes the profile: never the user's, and one per fuzzing process, in
    // PELMORA_FUZZ_PROFILES (a memory file system spares the profile's syncs), else TMPDIR.
    const char* base = std::getenv("PELMORA_FUZZ_PROFILES");
    if (base == nullptr || *base == 0)
        base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pelmora-fuzz-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr, "a folder for the profile");
    theProfileDir = pattern;
    theProfile().SetPath(theProfileDir + "/pelmora.ini");
    std::atexit(&RemoveProfileDir);
    CDataObjectBinaryMsg80::SetWaasMessageHandler(&ReadWaasFrame);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::CFakeClock clock;
    if (size < 3)
        return 0;
    static const int kChunks[16] = {1, 2, 3, 7, 8, 13, 64, 255, 256, 1024, 3071, 3072, 4096, 5000, 9000, 1 << 20};
    const BYTE chunkMode = data[0];
    const BYTE extra = data[2];
    const BYTE* stream = data + 3;
    const std::size_t length = size - 3;

    static std::vector<int> chunks;
    chunks.clear();
    std::uint32_t lcg = chunkMode * 2654435761u + 1;
    for (std::size_t planned = 0; planned < length;) {
        int chunk = kChunks[chunkMode & 15];
        if (chunkMode & 0x10) { // vary the size chunk by chunk
            lcg = lcg * 1664525u + 1013904223u;
            chunk = kChunks[(lcg >> 24) & 15];
        }
        chunks.push_back(chunk);
        planned += std::size_t(chunk);
    }
    scanreference::SFeedPlan plan;
    plan.chunks = chunks.data();
    plan.chunkCount = chunks.size();
    plan.clockStep = DWORD(data[1]) * 50; // up to 12.75 s: crosses every time window
    plan.ageTickEvery = (extra >> 4) & 7;
    plan.afterChunk = &CheckFifoBetweenChunks;

    // Every input starts as the program does, with no stored SBAS state.
    unlink(theProfile().Path().c_str());
    WaasClearState();
    theSealSbas = (extra & 0x80) != 0;
    theIonoExtendMap = (chunkMode & 0x20) != 0;

    // The plain scan first; the manager's run is the one the calls below go on with.
    const std::string reference = scanreference::RunFromStart(true, stream, length, plan, clock);
    const std::string dispatch = scanreference::RunFromStart(false, stream, length, plan, clock);
    Check(reference == dispatch, "the manager's scan leaves what the reference scan leaves");
    Check(theDataObjectMgr.GetSkippedBytes() <= length, "no more skipped than fed");

    int sends = 0;
    theDataObjectMgr.SetSendFunction([&sends](const char* text, int n, BOOL) {
        Check(text != nullptr && n > 0 && int(std::strlen(text)) == n, "a command is its text");
        return ++sends % 2; // every other send fails
    });

    if (extra & 1) {
        // The tail of the input as a typed command, then switch requests of every kind.
        char command[80];
        const std::size_t n = std::min<std::size_t>(sizeof command - 1, length);
        std::memcpy(command, stream + length - n, n);
        command[n] = 0;
        theDataObjectMgr.AdoptUserCommand(command);
        for (int slot = -1; slot <= CDataObjectMgr::kMaxSlots; ++slot) {
            theDataObjectMgr.EnsureMessage(slot, (slot + extra) & 1, (extra >> 1) & 1);
            Use(theDataObjectMgr.IsMessageActive(slot, FALSE));
            Use(double(theDataObjectMgr.GetOnCommand(slot).size()));
        }
    }
    if (extra & 4)
        theDataObjectMgr.ResetAll();
    if (extra & 8)
        theDataObjectMgr.ResetStream();
    ReadEverything();
    return 0;
}
