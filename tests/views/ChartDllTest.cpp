#include "views/ChartDll.h"

#include "platform/DebugOutput.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>
#include <link.h>
#include <unistd.h>

namespace {

// Counts the loader's calls; the library it "opens" has every name.
struct CountingLoader {
    static inline int opens = 0;
    static inline int closes = 0;
    static inline bool fail = false;
    static inline int token = 0;
    static void* Open(const char*) { return fail ? nullptr : (++opens, &token); }
    static void* Symbol(void*, const char*) { return &token; }
    static void Close(void*) { ++closes; }
    static const char* Error() { return "no such file"; }
};

class ChartDllTest : public testing::Test {
protected:
    void SetUp() override
    {
        CountingLoader::opens = CountingLoader::closes = 0;
        CountingLoader::fail = false;
        m_debug.clear();
        m_previousSink = platform::SetDebugOutputSink([this](std::string_view t) { m_debug += t; });
    }
    void TearDown() override
    {
        while (theChartDllRefCount > 0)
            ChartDllRelease();
        SetChartDllLoader(m_realLoader);
        theChartDllFileName = kChartLibraryName;
        platform::SetDebugOutputSink(m_previousSink);
    }
    void UseCountingLoader()
    {
        m_realLoader = SetChartDllLoader({CountingLoader::Open, CountingLoader::Symbol, CountingLoader::Close,
                                          CountingLoader::Error});
    }

    static SChartDllLoader CurrentLoader()
    {
        const SChartDllLoader current = SetChartDllLoader({});
        SetChartDllLoader(current);
        return current;
    }

    SChartDllLoader m_realLoader = CurrentLoader();
    platform::DebugSink m_previousSink;
    std::string m_debug;
};

// A library built beside the test program: the path the binding checks and loads for a bare name.
std::string BesideTheTest(const std::string& name)
{
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return std::string();
    std::string path(exe, size_t(n));
    return path.erase(path.find_last_of('/') + 1) + name;
}

TEST_F(ChartDllTest, TwoReferencesLoadOnceAndFreeOnce)
{
    UseCountingLoader();
    ChartDllAddRef();
    ChartDllAddRef();
    EXPECT_EQ(CountingLoader::opens, 1);
    EXPECT_EQ(theChartDllRefCount, 2);
    EXPECT_TRUE(IsChartDllLoaded());
    ChartDllRelease();
    EXPECT_EQ(CountingLoader::closes, 0);
    EXPECT_TRUE(IsChartDllLoaded());
    ChartDllRelease();
    EXPECT_EQ(CountingLoader::closes, 1);
    EXPECT_FALSE(IsChartDllLoaded());
    EXPECT_EQ(theChartDllProcs[0], nullptr);
    ChartDllRelease(); // at 0: nothing
    EXPECT_EQ(theChartDllRefCount, 0);
    EXPECT_EQ(CountingLoader::closes, 1);
    EXPECT_TRUE(m_debug.empty());
}

TEST_F(ChartDllTest, FailedLoadStillCountsAndSaysWhyOnce)
{
    UseCountingLoader();
    CountingLoader::fail = true;
    {
        CChartDllRef ref;
        EXPECT_EQ(theChartDllRefCount, 1);
        EXPECT_FALSE(IsChartDllLoaded());
        CChartDllRef inner; // count above 0: no second attempt
    }
    EXPECT_EQ(theChartDllRefCount, 0);
    EXPECT_EQ(CountingLoader::closes, 0);
    EXPECT_EQ(m_debug, "Charting library not loaded: no such file\n");
    // Nothing goes through an empty entry.
    EXPECT_EQ(ChartCreate(kChartObjectGraph, kChartStyleVisible, nullptr, nullptr, 1078), nullptr);
    EXPECT_EQ(ChartGetInt(nullptr, chartprop::kBusy), 0);
}

TEST_F(ChartDllTest, RealLibraryBesideTheTestIsFound)
{
    CChartDllRef ref;
    ASSERT_TRUE(IsChartDllLoaded()) << m_debug;
    for (int i = 0; i < kChartProcCount; ++i)
        EXPECT_NE(theChartDllProcs[i], nullptr) << theChartDllProcNames[i];
    EXPECT_TRUE(m_debug.empty());
}

TEST_F(ChartDllTest, LibraryLackingOneNameIsClosedAndNotLoaded)
{
    theChartDllFileName = "libchartstublackingone.so";
    CChartDllRef ref;
    EXPECT_FALSE(IsChartDllLoaded());
    for (void* p : theChartDllProcs)
        EXPECT_EQ(p, nullptr);
    // The path that was checked and loaded, not the bare name it was found by.
    EXPECT_EQ(m_debug, "Charting library not loaded: " + BesideTheTest("libchartstublackingone.so") +
                           " lacks PelChartResetImage\n");
}

TEST_F(ChartDllTest, MissingFileIsExplained)
{
    theChartDllFileName = "libpelmorachart-missing.so";
    CChartDllRef ref;
    EXPECT_FALSE(IsChartDllLoaded());
    EXPECT_NE(m_debug.find("Charting library not loaded: libpelmorachart-missing.so"), std::string::npos) << m_debug;
}

// Where the last of a library's loaded segments lies in its file, and where its segment table ends.
struct SLoadSpan {
    uint64_t begin = 0;
    uint64_t end = 0;
    uint64_t tableEnd = 0;
};

// From the library's own program headers (of this machine's class and byte order).
bool LastLoadedSegment(const std::string& library, SLoadSpan& span)
{
    ElfW(Ehdr) header {};
    if (library.size() < sizeof header)
        return false;
    std::memcpy(&header, library.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_phentsize != sizeof(ElfW(Phdr)))
        return false;
    span.tableEnd = uint64_t(header.e_phoff) + uint64_t(header.e_phnum) * sizeof(ElfW(Phdr));
    if (span.tableEnd > library.size())
        return false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) seg {};
        std::memcpy(&seg, library.data() + header.e_phoff + i * sizeof seg, sizeof seg);
        const uint64_t end = uint64_t(seg.p_offset) + uint64_t(seg.p_filesz);
        if (seg.p_type == PT_LOAD && seg.p_filesz > 0 && end > span.end) {
            span.begin = seg.p_offset;
            span.end = end;
        }
    }
    return span.end > 0 && span.end <= library.size();
}

// A damaged file is refused before the loader maps it: one line says why, and the program runs on
// without the chart. (The loader maps a truncated library's segments past the end of the file and
// dies of a bus error reading them.)
TEST_F(ChartDllTest, DamagedLibraryIsRefusedBeforeLoading)
{
    std::ifstream in(BesideTheTest(kChartLibraryName), std::ios::binary);
    const std::string library((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cut where a disk that filled during an install might: inside the library's last loaded
    // segment, wherever the build type put it.
    SLoadSpan last;
    ASSERT_TRUE(LastLoadedSegment(library, last)) << "no loaded segment found";
    const size_t cut = size_t(last.begin + (last.end - last.begin) / 2);
    ASSERT_GE(cut, last.tableEnd) << "the cut must keep the segment table";
    ASSERT_LT(cut, last.end);
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919u) >> 3);
    testsupport::CTempDir dir;
    ASSERT_TRUE(dir.Make("pelmora-chartdll"));
    struct SCase {
        const char* what;
        std::string bytes;
        const char* why;
        std::string tail; // further on in the line
    };
    const SCase cases[] = {
        {"a truncated copy", library.substr(0, cut), "is damaged: segment ",
         " of a file of " + std::to_string(cut) + " bytes (truncated?)\n"},
        {"a copy cut inside its header", library.substr(0, 40), "is damaged: shorter than an ELF header", ""},
        {"a file of garbage", garbage, "is damaged: no ELF header", ""},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_debug.clear();
        // A file of its own each: one that got loaded stays mapped.
        const std::string path = dir.Path() + "/" + std::to_string(++n) + kChartLibraryName;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        theChartDllFileName = path;
        {
            CChartDllRef ref;
            EXPECT_FALSE(IsChartDllLoaded());
            EXPECT_EQ(theChartDllRefCount, 1);
        }
        EXPECT_EQ(theChartDllRefCount, 0);
        EXPECT_EQ(m_debug.rfind("Charting library not loaded: " + path + " " + c.why, 0), 0u) << m_debug;
        EXPECT_NE(m_debug.find(c.tail), std::string::npos) << m_debug;
        EXPECT_EQ(std::count(m_debug.begin(), m_debug.end(), '\n'), 1) << "one line: " << m_debug;
    }
}

// The library's drawing, through the binding.
class ChartDrawingTest : public ChartDllTest {
protected:
    void SetUp() override
    {
        ChartDllTest::SetUp();
        testsupport::EnsureQtApp<QApplication>("views_chart_tests");
    }
};

TEST_F(ChartDrawingTest, ScatterPointLandsRightOfAndBelowTheCentre)
{
    CChartDllRef ref;
    ASSERT_TRUE(IsChartDllLoaded());
    QWidget frame;
    frame.resize(420, 360);
    const RECT rc{10, 10, 410, 350};
    QWidget* chart = ChartCreate(kChartObjectGraph, kChartStyleVisible, &rc, &frame, 1078);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->parentWidget(), &frame);
    EXPECT_EQ(chart->geometry(), QRect(10, 10, 400, 340));
    const int blue = RGB(0, 0, 198);
    ChartSetCell(chart, chartprop::kSeriesColour, 0, &blue);
    ChartSetInt(chart, chartprop::kPlotMethod, chartprop::kPlotMethodPoints);
    ChartSetText(chart, chartprop::kTitle, "Scatter Plot");
    for (auto [prop, v] : {std::pair{chartprop::kXMin, -4000.0}, {chartprop::kXMax, 4000.0},
                           {chartprop::kYMin, -4000.0}, {chartprop::kYMax, 4000.0}})
        ChartSetArray(chart, prop, &v, 1);
    const float x[] = {1000.0f, std::numeric_limits<float>::quiet_NaN()};
    const float y[] = {-1000.0f, 0.0f};
    ChartSetArray(chart, chartprop::kXData, x, 2);
    ChartSetArray(chart, chartprop::kYData, y, 2);
    EXPECT_EQ(ChartGetInt(chart, chartprop::kBusy), 0);
    ChartReinitialize(chart);
    ChartResetImage(chart, 0, 0);

    const QImage image = chart->grab().toImage();
    const QColor want(0, 0, 198);
    std::vector<QPoint> hits;
    for (int py = 0; py < image.height(); ++py)
        for (int px = 0; px < image.width(); ++px)
            if (image.pixelColor(px, py) == want)
                hits.push_back({px, py});
    ASSERT_FALSE(hits.empty());
    // The plot area is the white rectangle; the point sits 1/8 of it right of and below its centre.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int py = 0; py < image.height(); ++py)
        for (int px = 0; px < image.width(); ++px)
            if (image.pixelColor(px, py) == QColor(Qt::white)) {
                left = std::min(left, px), right = std::max(right, px);
                top = std::min(top, py), bottom = std::max(bottom, py);
            }
    ASSERT_GT(right - left, 100);
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    double sx = 0, sy = 0;
    for (const QPoint& p : hits)
        sx += p.x(), sy += p.y();
    EXPECT_NEAR(sx / hits.size(), cx + (right - left) / 8.0, 1.5);
    EXPECT_NEAR(sy / hits.size(), cy + (bottom - top) / 8.0, 1.5);
    EXPECT_EQ(hits.size(), 9u); // one 3x3 point; the NaN pair is skipped
    EXPECT_EQ(ChartDestroy(chart), 1);
    EXPECT_TRUE(frame.children().isEmpty());
}

} // namespace
