/*
 * Unit tests for CScatterPlotLogic, the scatter/spectral view's logic, run against two recording
 * fakes: CRecordingChart logs every chart call as text and CFakeForm records the form's texts,
 * buttons, message boxes and receiver commands. Most tests build a logic on a form and a chart,
 * call OnInitialUpdate first, then drive it through OnSamples, OnTogglePlotMode, OnEnter, the
 * sample-file handlers and OnDestroy, and compare the recorded logs. Tests that can end or hang
 * the process, such as file-size limits and named pipes, run in a child and report back by exit
 * code or a report file. The last fixture wires the form to a real CMainFrame, so that the sample
 * file and the frame's logs refuse each other's files under any name.
 */
#include "views/ScatterPlotLogic.h"

#include "chart/ChartApi.h"
#include "decode/BinaryDecoders.h"
#include "logging/LogFile.h"
#include "logging/LogSettings.h"
#include "platform/MessageBox.h"
#include "tests/support/FileText.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/HoldingChild.h"
#include "tests/support/StreamBuilder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace scatter;
using Log = std::vector<std::string>;

namespace {

// Records the ten operations (and the repaint) as text.
class CRecordingChart : public IScatterChartOps {
public:
    // When false the logic is expected to make no chart call at all, not even the busy poll.
    bool loaded = true;
    // Makes Create log its call but return null, so the logic must run on without a chart.
    bool createFails = false;
    int busyReads = 0;     // how many reads of 2916 answer "busy"
    // Counts every GetInt call, so a test can check that busy polling stops at kMaxBusyPolls.
    int busyPolls = 0;
    // One line per call, the operation name then each argument after a space; tests compare whole
    // logs.
    Log log;
    // The address of this recorder's own private int, so each recorder has a handle no other
    // recorder shares.
    HCHART handle = reinterpret_cast<HCHART>(&handleTarget);

    bool IsLibraryLoaded() override { return loaded; }
    HCHART Create(int type, DWORD style, const RECT& rc, int id) override
    {
        // The style is printed as "WS_VISIBLE" only when it equals kChartStyleVisible, and "?"
        // otherwise.
        Note("Create", type, style == kChartStyleVisible ? "WS_VISIBLE" : "?", rc.left, rc.top, rc.right,
             rc.bottom, id);
        // Create's call is logged even when it fails, which is why a failed create leaves exactly
        // one log entry.
        return createFails ? nullptr : handle;
    }
    void Destroy(HCHART c) override { Note("Destroy", Mine(c)); }
    void SetInt(HCHART c, int p, int v) override { Note("SetInt", Mine(c), p, v); }
    int GetInt(HCHART c, int p) override
    {
        // GetInt is not logged; it only answers the busy property, and the two expectations fail
        // the test on any other property or handle.
        ++busyPolls;
        EXPECT_EQ(p, chartprop::kBusy);
        EXPECT_TRUE(Mine(c));
        // Answers busy (1) while busyReads is above zero, decrementing it on each read: busyReads
        // = 2 gives 1, 1, then 0 from then on.
        return busyReads-- > 0 ? 1 : 0;
    }
    void SetCellEx(HCHART c, int p, int a, int b, int v) override { Note("SetCellEx", Mine(c), p, a, b, v); }
    void SetText(HCHART c, int p, const std::string& t) override { Note("SetText", Mine(c), p, "'" + t + "'"); }
    void SetCell(HCHART c, int p, int cell, int v) override { Note("SetCell", Mine(c), p, cell, v); }
    void SetArray(HCHART c, int p, const void* values, int count) override
    {
        std::ostringstream s;
        // Float arrays are summarised as their count and first..last values, e.g. "float[2]
        // -1000..300", and kept whole in floats for later checks.
        if (chartprop::IsFloatArray(p)) {
            const auto* f = static_cast<const float*>(values);
            s << "float[" << count << "]";
            if (count > 0)
                s << " " << f[0] << ".." << f[count - 1];
            // Replaces the previous array for the same property, so floats always holds the last
            // array the logic set.
            floats[p].assign(f, f + count);
        } else {
            // Any other array is read as a single double, e.g. "-99999" in the creation log;
            // anything but one value fails the expectation.
            s << *static_cast<const double*>(values);
            EXPECT_EQ(count, 1);
        }
        Note("SetArray", Mine(c), p, s.str());
    }
    void Reinitialize(HCHART c) override { Note("Reinitialize", Mine(c)); }
    void ResetImage(HCHART c, int w, int h) override { Note("ResetImage", Mine(c), w, h); }
    void Invalidate(HCHART c) override { Note("invalidate", Mine(c)); }

    // The last float array set on each property, keyed by property id, so tests can check values
    // the text summary leaves out.
    std::map<int, std::vector<float>> floats;

private:
    int handleTarget = 0;
    // Each logged call passes Mine(c) rather than the handle, so a log never depends on the
    // handle's address.
    bool Mine(HCHART c) const { return c == handle; }
    template <typename... A>
    void Note(const char* op, A... args)
    {
        std::ostringstream s;
        s << op;
        ((s << ' ' << Text(args)), ...);
        log.push_back(s.str());
    }
    template <typename T>
    static std::string Text(T v)
    {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    // Every call after create names the chart; a stray handle shows as "bad".
    static std::string Text(bool mine) { return mine ? "" : "bad"; }
};

class CFakeForm : public IScatterForm {
public:
    std::map<int, std::string> texts;
    std::map<int, bool> enabled;
    Log boxes, sent, switched;
    // Sends and message-10 switches in one ordered list; a send made without the no-port box is
    // tagged " (no box)".
    Log toReceiver; // sends and switches in order
    bool portOpen = true;
    // What the file dialog returns; empty stands for a cancelled dialog, which ChooseSampleFile
    // reports as false.
    std::string chosenPath;
    SScatterReadouts shown;
    // Counts ShowReadouts calls, so a test can tell that one view's samples never reach another
    // view's form.
    int readoutsShown = 0;

    std::string GetControlText(int id) override { return texts[id]; }
    void SetControlText(int id, const std::string& t) override { texts[id] = t; }
    void EnableControl(int id, bool e) override { enabled[id] = e; }
    // The comma operator both stores the read-outs and counts the call.
    void ShowReadouts(const SScatterReadouts& r) override { shown = r, ++readoutsShown; }
    int MessageBox(const std::string& text, const std::string&, UINT type) override
    {
        // The icon type becomes a " (error)" suffix, so tests compare each box as one string.
        boxes.push_back(text + (type == MB_ICONERROR ? " (error)" : ""));
        return IDOK;
    }
    bool ChooseSampleFile(std::string& path) override
    {
        path = chosenPath;
        return !chosenPath.empty();
    }
    // No frame: nothing refused, nothing to add to.
    bool RefuseTakenFile(const CWrittenFile&, const std::string&) override { return false; }
    bool SendToReceiver(const std::string& c, bool showBox) override
    {
        sent.push_back(c);
        toReceiver.push_back(c + (showBox ? "" : " (no box)"));
        // Every send is recorded; the result reflects whether the port is open, which decides
        // whether the logic remembers the selection.
        return portOpen;
    }
    void SwitchMessage10(bool on) override
    {
        switched.push_back(on ? "on" : "off");
        toReceiver.push_back(on ? "on" : "off");
    }
    // The rectangle and colour shown here appear in kCreationLog as "Create ... 0 0 300 200" and
    // "SetInt  2320 15790320", since 240 * 65793 = 15790320.
    RECT ChartFrameRect() override { return {0, 0, 300, 200}; }
    COLORREF ButtonFaceColour() override { return RGB(240, 240, 240); }
};

// Each test gets a fresh form, chart and logic; logic is declared last so that form and chart
// exist before it is constructed.
struct ScatterFixture : testing::Test {
    CFakeForm form;
    CRecordingChart chart;
    CScatterPlotLogic logic{form, chart};

    // Feeds one update of count equal pairs, by default I = 1000, Q = 0 on channel 3 with signal
    // and component codes 0.
    void Feed(int count, float i = 1000.0f, float q = 0.0f, int channel = 3, int signal = 0, int dp = 0)
    {
        std::vector<float> is(std::size_t(count), i), qs(std::size_t(count), q);
        logic.OnSamples(is.data(), qs.data(), count, channel, signal, dp);
    }
};

// The chart's set-up, then the scatter mode's titles and ranges.
const Log kCreationLog = {
    "Create 304 WS_VISIBLE 0 0 300 200 1078",
    "SetInt  2115 1", "SetInt  2120 1024",
    "SetCellEx  2135 0 0 0", "SetCellEx  2135 0 1 0", "SetCellEx  2135 0 2 0", "SetCellEx  2135 0 3 0",
    "SetCellEx  2140 0 0 0", "SetCellEx  2140 0 1 0", "SetCellEx  2140 0 2 0", "SetCellEx  2140 0 3 0",
    "SetInt  2703 0", "SetInt  2672 2", "SetText  2110 ''", "SetInt  3653 1", "SetInt  2632 0", "SetInt  3022 0",
    "SetInt  2180 0", "SetInt  2155 1", "SetInt  2574 1", "SetInt  2938 1",
    "SetCell  2190 0 12976128", // RGB(0, 0, 198)
    "SetInt  2320 15790320",        // the button face
    "SetInt  3178 8", "SetInt  2122 1", "SetInt  2450 1", "SetInt  2490 1", "SetInt  2530 1", "SetInt  3177 1",
    "SetInt  2435 0", "SetText  2525 'Times New Roman'", "SetArray  3268 -99999", "SetArray  3656 -99999",
    "SetInt  3090 2", "SetInt  3282 3", "SetInt  3652 1", "SetInt  3069 1", "SetInt  3154 1",
    "SetText  2105 'Scatter Plot'", "SetText  3005 'Q'", "SetText  3000 'I'",
    "SetInt  3050 3", "SetArray  3055 -4000", "SetArray  3060 4000",
    "SetInt  3615 3", "SetArray  3620 -4000", "SetArray  3625 4000", "SetInt  3090 2",
};

TEST_F(ScatterFixture, CreationCallsAreTheSetUpThenScatterTitlesAndRanges)
{
    // The double spaces in "SetInt  2115 1" are Mine(c) printed as an empty string between the
    // name and the property.
    logic.OnInitialUpdate();
    EXPECT_EQ(chart.log, kCreationLog);
    // The logic keeps the handle Create returned.
    EXPECT_EQ(logic.Chart(), chart.handle);
    // Message 10 is switched on once, at initial update.
    EXPECT_EQ(form.switched, Log{"on"});
    // The selection controls start at channel 3, GPSL1CA and DATA.
    EXPECT_EQ(form.texts[kIdChannel], "3");
    EXPECT_EQ(form.texts[kIdSignal], "GPSL1CA");
    EXPECT_EQ(form.texts[kIdDataPilot], "DATA");
}

TEST_F(ScatterFixture, WithoutTheLibraryNoChartCallIsMade)
{
    chart.loaded = false;
    // No chart exists here, yet toggling, feeding and destroying must all go through without any
    // chart call.
    logic.OnInitialUpdate();
    logic.OnTogglePlotMode();
    Feed(20000);
    logic.OnDestroy();
    EXPECT_TRUE(chart.log.empty());
    EXPECT_EQ(chart.busyPolls, 0);
    // Even without a chart the toggle runs: in spectral mode the button offers the other mode,
    // "Scatter Plot".
    EXPECT_EQ(form.texts[kIdPlotMode], "Scatter Plot");
    // The switch off comes from OnDestroy, with or without a library.
    EXPECT_EQ(form.switched, (Log{"on", "off"}));
    EXPECT_EQ(form.shown.channel, 3); // the read-outs still work
}

TEST_F(ScatterFixture, FailedCreateLeavesNoChart)
{
    chart.createFails = true;
    // A null handle from Create makes all later chart work skip, including the Destroy at
    // OnDestroy.
    logic.OnInitialUpdate();
    Feed(100);
    logic.OnDestroy();
    EXPECT_EQ(chart.log, Log{kCreationLog.front()});
}

TEST_F(ScatterFixture, ToggleSetsTheOtherModesTitlesRangesAndButton)
{
    logic.OnInitialUpdate();
    chart.log.clear();
    logic.OnTogglePlotMode();
    EXPECT_TRUE(logic.IsSpectral());
    // Spectral mode's titles and ranges take the same ten calls, in the same order, as the scatter
    // ones at the end of kCreationLog.
    EXPECT_EQ(chart.log, (Log{"SetText  2105 'Spectral Plot'", "SetText  3005 'Magnitude (dB)'",
                              "SetText  3000 'Frequency (Hz)'", "SetInt  3050 3", "SetArray  3055 10",
                              "SetArray  3060 60", "SetInt  3615 3", "SetArray  3620 -500", "SetArray  3625 500",
                              "SetInt  3090 0"}));
    EXPECT_EQ(form.texts[kIdPlotMode], "Scatter Plot");
    chart.log.clear();
    logic.OnTogglePlotMode();
    // The last ten entries of kCreationLog are the scatter titles, axes and ranges, so toggling
    // back repeats exactly those calls.
    EXPECT_EQ(Log(kCreationLog.end() - 10, kCreationLog.end()), chart.log);
    // Back in scatter mode the button reads "Spectral Plot".
    EXPECT_EQ(form.texts[kIdPlotMode], "Spectral Plot");
}

TEST_F(ScatterFixture, ScatterSendsIToTheXAxisAndQToTheY)
{
    logic.OnInitialUpdate();
    chart.log.clear();
    const float i[] = {1000, -200}, q[] = {-1000, 300};
    logic.OnSamples(i, q, 2, 3, 0, 0);
    // Per update the logic sets two arrays, Q's property first and I's second, then redraws with
    // Reinitialize, ResetImage 0 0 and invalidate.
    EXPECT_EQ(chart.log, (Log{"SetArray  3658 float[2] -1000..300", "SetArray  3276 float[2] 1000..-200",
                              "Reinitialize ", "ResetImage  0 0", "invalidate "}));
}

TEST_F(ScatterFixture, SpectrumIsSetOncePerTenBlocksButRedrawnEveryUpdate)
{
    logic.OnInitialUpdate();
    logic.OnTogglePlotMode();
    chart.log.clear();
    // 6400 + 3839 = 10239 samples, one short of ten 1024-sample blocks, so only the redraws reach
    // the chart.
    Feed(6400);
    Feed(3839); // 10239
    EXPECT_EQ(logic.SpectralCount(), 10239);
    const Log redraw = {"Reinitialize ", "ResetImage  0 0", "invalidate "};
    Log expected = redraw;
    expected.insert(expected.end(), redraw.begin(), redraw.end());
    EXPECT_EQ(chart.log, expected);
    chart.log.clear();
    // The 10240th sample completes ten blocks: the count goes back to 0 and the chart gets both
    // arrays and a redraw, five calls in all.
    Feed(1); // 10240
    EXPECT_EQ(logic.SpectralCount(), 0);
    ASSERT_EQ(chart.log.size(), 5u);
    EXPECT_EQ(chart.log[0].rfind("SetArray  3658 float[1024]", 0), 0u) << chart.log[0];
    // 1024 frequencies starting at -500 with a step of 1000 / 1024 end at -500 + 1023 * 0.9765625
    // = 499.023.
    EXPECT_EQ(chart.log[1], "SetArray  3276 float[1024] -500..499.023");
    // A constant I: all power at 0 Hz, in the middle.
    const auto& powers = chart.floats[chartprop::kYData];
    EXPECT_EQ(std::max_element(powers.begin(), powers.end()) - powers.begin(), 512);
}

TEST_F(ScatterFixture, BusyPollIsBounded)
{
    logic.OnInitialUpdate();
    // The chart answers busy on every read, so only the limit can end the poll.
    chart.busyReads = 1 << 30;
    Feed(100);
    EXPECT_EQ(chart.busyPolls, kMaxBusyPolls);
    // After polling stops at its limit the redraw still happens.
    EXPECT_EQ(chart.log.back(), "invalidate ");
}

TEST_F(ScatterFixture, EnterSendsTheSelectionOrSaysInvalidChannel)
{
    // A null sent means the Enter must send nothing and show the "Invalid Channel" error box.
    struct Case {
        const char* channel;
        const char* signal;
        const char* dataPilot;
        const char* sent; // null: the box
    } cases[] = {
        {"22", "GPSL1CA", "DATA", "$JPLOT,SCAT,GPSL1CA,22,DATA\r"},
        {"1", "BEIDOU_B3", "PILOT", "$JPLOT,SCAT,BEIDOU_B3,1,PILOT\r"},
        {"23", "GPSL1CA", "DATA", nullptr},
        {"0", "GPSL1CA", "DATA", nullptr},
        {"abc", "GPSL1CA", "DATA", nullptr},
        {"-5", "GPSL1CA", "DATA", nullptr},
        {"99999999999999", "GPSL1CA", "DATA", nullptr},
        {"05", "GALILEO_E5A", "PILOT", "$JPLOT,SCAT,GALILEO_E5A,05,PILOT\r"},
        {"7x", "GALILEO_E1BC", "DATA_AND_PILOT", "$JPLOT,SCAT,GALILEO_E1BC,7x,DATA_AND_PILOT\r"},
        {"3", "GPSL2P", "PILOT", "$JPLOT,SCAT,GPSL2P,3,DATA\r"},
        {"3", "GLONASSL2", "DATA_AND_PILOT", "$JPLOT,SCAT,GLONASSL2,3,DATA\r"},
        {"3", "GPSL2CL", "", "$JPLOT,SCAT,GPSL2CL,3,\r"},
        {"4", "gpsl5q", "PILOT", "$JPLOT,SCAT,GPSL1CA,4,DATA\r"}, // unknown (case matters)
    };
    // Each case gets its own form, chart and logic; OnEnter reads the three controls without
    // OnInitialUpdate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel + std::string(" ") + c.signal);
        CFakeForm f;
        CRecordingChart ch;
        CScatterPlotLogic l(f, ch);
        // The expected commands show channels 1 to 22 accepted, the channel sent as typed ("05",
        // "7x"), GPSL2P and GLONASSL2 always sent as DATA, and an unknown signal falling back to
        // GPSL1CA and DATA.
        f.texts = {{kIdChannel, c.channel}, {kIdSignal, c.signal}, {kIdDataPilot, c.dataPilot}};
        l.OnEnter();
        if (c.sent) {
            EXPECT_EQ(f.sent, Log{c.sent});
            EXPECT_TRUE(f.boxes.empty());
        } else {
            EXPECT_TRUE(f.sent.empty());
            EXPECT_EQ(f.boxes, Log{"Invalid Channel (error)"});
        }
    }
}

TEST(ScatterCodesTest, SignalAndDataPilotTexts)
{
    const std::pair<int, const char*> signals[] = {
        {0, "GPSL1CA"},     {1, "GPSL1P"},       {2, "GPSL2P"},      {3, "GLONASSL1"}, {4, "GLONASSL2"},
        {5, "GPSL2CL"},     {6, "GPSL5Q"},       {7, "GALILEO_E1BC"}, {8, "GALILEO_E5A"}, {9, "GALILEO_E5B"},
        {10, "BEIDOU_B1"},  {11, "BEIDOU_B2"},   {12, "BEIDOU_B3"},  {13, "UNKNOWN"},  {65535, "UNKNOWN"},
    };
    // Codes 0 to 12 have names, and any other code, up to 65535, gives "UNKNOWN".
    for (auto [code, text] : signals)
        EXPECT_STREQ(SignalCodeText(code), text) << code;
    // Component codes past 2 give "? DATA ?".
    const std::pair<int, const char*> components[] = {{0, "DATA"}, {1, "PILOT"}, {2, "DATA_AND_PILOT"}, {3, "? DATA ?"}};
    for (auto [code, text] : components)
        EXPECT_STREQ(DataPilotCodeText(code), text) << code;
}

TEST(ScatterPowerAverageTest, UpdateTable)
{
    struct Case {
        // Each case is average + ((i*i + q*q - average + 128) >> 8), the power computed wider than
        // int.
        int average, i, q, expected;
    } cases[] = {
        {0, 100, 0, 39},              // (10000 + 128) >> 8
        {1000, 0, 0, 996},            // (-872) >> 8 is -4: floor, not toward zero
        {0, -32768, -32768, 8388608}, // s = 2^31 does not fit 32 bits
        {2147483521, -32768, -32768, 2147483521}, // the top it settles at
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdatePowerAverage(c.average, c.i, c.q), c.expected) << c.average << " " << c.i;
    int average = 0;
    // 20000 updates at full power from 0 reach that same fixed point and stop there.
    for (int n = 0; n < 20000; ++n)
        average = UpdatePowerAverage(average, -32768, -32768);
    EXPECT_EQ(average, 2147483521);
}

TEST_F(ScatterFixture, ReadoutsFromTheBlocksAndTheSharedAverage)
{
    // The average is a global shared by every view, so it is reset to make the numbers below
    // exact.
    theScatterPowerAverage = 0;
    logic.OnInitialUpdate();
    const float i[] = {100}, q[] = {0};
    // Signal 13 and component 3 have no names, which the read-outs show as "UNKNOWN" and "? DATA
    // ?".
    logic.OnSamples(i, q, 1, 17, 13, 3);
    EXPECT_EQ(theScatterPowerAverage, 39);
    EXPECT_EQ(form.shown.channel, 17);
    EXPECT_EQ(form.shown.signal, "UNKNOWN");
    EXPECT_EQ(form.shown.dataPilot, "? DATA ?");
    // The power SNR is ten times log10 of the shared average over 80000: 39 here.
    EXPECT_DOUBLE_EQ(form.shown.powerSnr, 10.0 * std::log10(39 / 80000.0));
    // |I| = 100 once from 0 with alpha 1/256: mean 100/256, mean square 10000/256.
    const double mean = 100.0 / 256, variance = 10000.0 / 256 - mean * mean;
    EXPECT_NEAR(form.shown.iVariance, 10.0 * std::log10(variance), 1e-9);
    // Q stays 0, so its variance read-out is 0 itself rather than a logarithm.
    EXPECT_EQ(form.shown.qVariance, 0.0);
    EXPECT_NEAR(form.shown.trueSnr, 10.0 * std::log10(mean * mean / variance), 1e-9);
    // A second view goes on from there.
    CFakeForm otherForm;
    CRecordingChart otherChart;
    CScatterPlotLogic other(otherForm, otherChart);
    other.OnInitialUpdate();
    other.OnSamples(i, q, 1, 17, 0, 0);
    // The second view updates the same global from 39: 39 + ((10000 - 39 + 128) >> 8) = 39 + 39 =
    // 78.
    EXPECT_EQ(theScatterPowerAverage, 39 + ((10000 - 39 + 128) >> 8));
    // The second view's read-outs go only to its own form.
    EXPECT_EQ(form.readoutsShown, 1);
    // No blocks: nothing.
    logic.OnSamples(i, q, 0, 1, 1, 1);
    EXPECT_EQ(form.readoutsShown, 1);
}

// I and Q of both signs and different sizes, two samples from the start, worked by hand: the I
// figures come from |I|, the Q figures from Q as it is, and the true SNR sets the I mean against the
// sum of both variances. With alpha a from 0: mean = a(1 - a) x1 + a x2, and the same of x^2.
TEST_F(ScatterFixture, ReadoutsKeepTheSignsAndTheTwoComponentsApart)
{
    // The smoothing factor 1/256, matching the power average's shift by 8.
    const double a = 1.0 / 256;
    // Two updates of an average from 0: after x1 it is a x1, after x2 it is (1 - a) a x1 + a x2.
    auto mean = [a](double x1, double x2) { return a * (1 - a) * x1 + a * x2; };
    auto variance = [&](double x1, double x2) { return mean(x1 * x1, x2 * x2) - mean(x1, x2) * mean(x1, x2); };
    struct SCase {
        float i[2];
        float q[2];
        double iMean, iVariance, qVariance; // of |I| and of Q
    } cases[] = {
        {{-300, 500}, {40, -25}, mean(300, 500), variance(300, 500), variance(40, -25)},
        {{1200, -80}, {-7, -3}, mean(1200, 80), variance(1200, 80), variance(-7, -3)},
        {{-2000, -1500}, {3000, -3000}, mean(2000, 1500), variance(2000, 1500), variance(3000, -3000)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i[0] << ", " << c.i[1]);
        CFakeForm caseForm;
        CRecordingChart caseChart;
        CScatterPlotLogic caseLogic(caseForm, caseChart);
        caseLogic.OnInitialUpdate();
        caseLogic.OnSamples(c.i, c.q, 2, 3, 0, 0);
        const SScatterReadouts& r = caseForm.shown;
        EXPECT_NEAR(r.iVariance, 10.0 * std::log10(c.iVariance), 1e-9);
        EXPECT_NEAR(r.qVariance, 10.0 * std::log10(c.qVariance), 1e-9);
        EXPECT_NEAR(r.trueSnr, 10.0 * std::log10(c.iMean * c.iMean / (c.iVariance + c.qVariance)), 1e-9);
    }
}

TEST_F(ScatterFixture, DestroySwitchesOffClosesAndDestroysOnce)
{
    logic.OnInitialUpdate();
    chart.log.clear();
    logic.OnDestroy();
    // A second OnDestroy must add no switch and no second Destroy.
    logic.OnDestroy();
    EXPECT_EQ(form.switched, (Log{"on", "off"}));
    EXPECT_EQ(chart.log, Log{"Destroy "});
    EXPECT_EQ(logic.Chart(), nullptr);
    // Destroy also leaves both file buttons disabled.
    EXPECT_FALSE(form.enabled[kIdWriteToFile]);
    EXPECT_FALSE(form.enabled[kIdCloseFile]);
}

TEST_F(ScatterFixture, SampleFileHoldsEveryPairInBothModes)
{
    testsupport::CTempDir dir;
    ASSERT_TRUE(dir.Make("scatter"));
    form.chosenPath = dir.Path() + "/samples.txt";
    logic.OnInitialUpdate();
    logic.OnWriteToFile();
    EXPECT_TRUE(logic.IsFileOpen());
    // While the file is open Write To File is disabled and Close File enabled; closing reverses
    // both.
    EXPECT_FALSE(form.enabled[kIdWriteToFile]);
    EXPECT_TRUE(form.enabled[kIdCloseFile]);
    const float i1[] = {1, -32768}, q1[] = {-2, 32767};
    logic.OnSamples(i1, q1, 2, 3, 0, 0);
    // The file goes on taking samples after the toggle to spectral mode.
    logic.OnTogglePlotMode();
    const float i2[] = {5}, q2[] = {0};
    logic.OnSamples(i2, q2, 1, 3, 0, 0);
    logic.OnCloseFile();
    // Samples after Close File must not reach the file.
    logic.OnSamples(i2, q2, 1, 3, 0, 0);
    EXPECT_FALSE(logic.IsFileOpen());
    EXPECT_TRUE(form.enabled[kIdWriteToFile]);
    EXPECT_FALSE(form.enabled[kIdCloseFile]);
    // Each pair is one "I Q\r\n" line written as integers, across both modes, and nothing after
    // closing.
    EXPECT_EQ(testsupport::ReadFile(form.chosenPath), "1 -2\r\n-32768 32767\r\n5 0\r\n");
    EXPECT_TRUE(form.boxes.empty());
}

TEST_F(ScatterFixture, ASampleFileThatDoesNotOpenSaysWhyOnASecondLine)
{
    testsupport::CTempDir dir;
    ASSERT_TRUE(dir.Make("scatter"));
    form.chosenPath = dir.Path() + "/no/such/folder/samples.txt";
    logic.OnInitialUpdate();
    logic.OnWriteToFile();
    // The box's first line is the general failure text, and its second line the reason the open
    // failed.
    EXPECT_EQ(form.boxes, Log{"Failed to open file.  Make sure that it is not open in another application.\n"
                              "No such file or directory (error)"});
}

TEST_F(ScatterFixture, SampleFileFailuresShowOneBoxAndClose)
{
    testsupport::CTempDir dir;
    ASSERT_TRUE(dir.Make("scatter"));
    form.chosenPath = dir.Path() + "/no/such/folder/samples.txt";
    logic.OnInitialUpdate();
    logic.OnWriteToFile();
    EXPECT_FALSE(logic.IsFileOpen());
    EXPECT_EQ(form.boxes.size(), 1u);

    form.boxes.clear();
    // /dev/full opens like any file, but every write to it fails with ENOSPC.
    form.chosenPath = "/dev/full"; // opens, every write fails
    logic.OnWriteToFile();
    ASSERT_TRUE(logic.IsFileOpen());
    Feed(100);
    // The first failed write closes the file, restores the buttons and shows one box naming the
    // reason and the path.
    EXPECT_FALSE(logic.IsFileOpen());
    EXPECT_TRUE(form.enabled[kIdWriteToFile]);
    EXPECT_FALSE(form.enabled[kIdCloseFile]);
    EXPECT_EQ(form.boxes, Log{"Sample file stopped (No space left on device): /dev/full. (error)"});
    Feed(100);
    // With the file closed a second update neither writes nor shows another box.
    EXPECT_EQ(form.boxes.size(), 1u);
}

// In a child whose files may not grow past a limit, with the limit's signal ignored as the program
// ignores it from its first statement (the process test checks that): the write fails with EFBIG
// like a full disk, the update that meets the limit is taken back whole (one update is one record
// of the file), the file closed and one box shown with the reason and the file. The limit falls
// inside a line ("-19" of "-1903 -2211"), on a line's end, or inside the first line of an update
// after a whole one.
TEST(ScatterSampleFileTest, AFullDiskLeavesOnlyWholeLines)
{
    testsupport::CTempDir dir;
    ASSERT_TRUE(dir.Make("scatter-full"));
    // Every sample is -1903, -2211, so each line is 13 bytes and the kept size is a whole number
    // of lines.
    const std::string line = "-1903 -2211\r\n"; // 13 bytes
    struct SCase {
        const char* name;
        rlim_t limit;
        std::vector<int> updates; // samples per update
        std::size_t keptLines;
    } cases[] = {
        {"in a line", 76 * 13 + 3, {100}, 76},
        {"on a line's end", 50 * 13, {50, 50}, 50},
        {"in the next update's first line", 50 * 13 + 7, {50, 50}, 50},
        {"in a later update", 120 * 13 + 11, {50, 50, 50}, 120},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path() + "/" + std::to_string(c.limit) + ".txt";
        // Runs the body in a child with the size limit; its return value comes back as the code,
        // where 10 means the file never opened.
        const int code = testsupport::RunWithFileSizeLimit(c.limit, [&] {
            // Past the limit a write raises SIGXFSZ, which by default ends the process; ignored,
            // the write fails with EFBIG instead.
            IgnoreWriteSignals();
            CFakeForm form;
            CRecordingChart chart;
            // No chart: the test is about the file alone.
            chart.loaded = false;
            CScatterPlotLogic logic(form, chart);
            form.chosenPath = path;
            logic.OnInitialUpdate();
            logic.OnWriteToFile();
            if (!logic.IsFileOpen())
                return 10;
            for (int count : c.updates) {
                const std::vector<float> i(std::size_t(count), -1903.0f), q(std::size_t(count), -2211.0f);
                logic.OnSamples(i.data(), q.data(), count, 3, 0, 0);
            }
            // Each failed check sets its own bit, so a nonzero code tells which ones failed: 1
            // still open, 2 wrong box, 4 wrong buttons.
            int bits = 0;
            if (logic.IsFileOpen())
                bits |= 1;
            if (form.boxes != Log{"Sample file stopped (File too large): " + path + ". (error)"})
                bits |= 2;
            if (!form.enabled[kIdWriteToFile] || form.enabled[kIdCloseFile])
                bits |= 4;
            return bits;
        });
        EXPECT_EQ(code, 0);
        std::string expected;
        for (std::size_t k = 0; k < c.keptLines; ++k)
            expected += line;
        const std::string kept = testsupport::ReadFile(path);
        EXPECT_EQ(kept.size(), expected.size());
        // On a mismatch the message shows the file's last 16 bytes, where a partial line would be.
        EXPECT_TRUE(kept == expected) << "ends in \"" << kept.substr(kept.size() < 16 ? 0 : kept.size() - 16) << '"';
    }
}

// What a child gives back of a sample file on a named pipe, as text the parent compares.
struct SPipeRun {
    bool opened = false;
    // The reader's first read, which should hold the whole first update.
    std::string firstRead; // what the reader got of the first update
    bool closedAndButtonsBack = false;
    Log boxes;
};

std::string Describe(const SPipeRun& run)
{
    // Describe turns a run into one text, so a single comparison covers every field and the gtest
    // message shows all of them.
    std::string text = std::string(run.opened ? "opened" : "refused") + "\nread: " + run.firstRead + "\n" +
                       (run.closedAndButtonsBack ? "closed, buttons back" : "not closed") + "\n";
    for (const std::string& box : run.boxes)
        text += "box: " + box + "\n";
    return text;
}

// The sample file on a named pipe, in a child of its own: a pipe may end the process (SIGPIPE, which
// the test process need not ignore) or hold it forever, which an alarm turns into a failure here.
// Whatever the reader does, the view goes on: a pipe nobody reads is refused at once, a reader that
// closes or stops reading stops the file with its reason.
TEST(ScatterSampleFileTest, ANamedPipeNeverEndsOrHoldsTheView)
{
    // Long enough for a normal run; only a hung child meets the alarm, whose signal ends it with a
    // nonzero code.
    constexpr unsigned kHungSeconds = 60; // only ends a hung child
    testsupport::CTempDir dir;
    ASSERT_TRUE(dir.Make("scatter-pipe"));
    const std::string pipe = dir.Path() + "/samples.fifo", report = dir.Path() + "/report";
    // A fresh FIFO in the temporary directory.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The two pairs fed below as they should reach the reader: 11 + 7 = 18 bytes, well under the
    // 64-byte read.
    const std::string first = "1200 -300\r\n-7 45\r\n";
    enum class EReader { kNone, kCloses, kNeverReads };
    struct SCase {
        const char* name;
        EReader reader;
        SPipeRun expected;
    } cases[] = {
        {"nobody reads it", EReader::kNone,
         {false, "", false,
          {"Failed to open file.  Make sure that it is not open in another application.\n"
           "No program reads the pipe (error)"}}},
        {"its reader closes", EReader::kCloses,
         {true, first, true, {"Sample file stopped (Broken pipe): " + pipe + ". (error)"}}},
        {"its reader stops reading", EReader::kNeverReads,
         {true, first, true,
          {"Sample file stopped (The program reading it fell 4 MiB behind; that and all after it were not "
           "written): " + pipe + ". (error)"}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the last case's report, so a child that dies cannot pass by leaving an old one
        // behind.
        std::remove(report.c_str()); // a child that dies leaves none
        const int code = testsupport::RunWithFileSizeLimit(RLIM_INFINITY, [&] {
            ::alarm(kHungSeconds);
            CFakeForm form;
            CRecordingChart chart;
            chart.loaded = false;
            CScatterPlotLogic logic(form, chart);
            logic.OnInitialUpdate();
            // A nonblocking read end opened before the logic opens the pipe lets that open find a
            // reader; kNone opens none, and the expected box gives the reason "No program reads
            // the pipe".
            const int reader = c.reader == EReader::kNone ? -1 : ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            form.chosenPath = pipe;
            logic.OnWriteToFile();
            SPipeRun run;
            run.opened = logic.IsFileOpen();
            if (run.opened) {
                const float i[] = {1200, -7}, q[] = {-300, 45};
                logic.OnSamples(i, q, 2, 3, 0, 0);
                char got[64];
                const ssize_t n = ::read(reader, got, sizeof got);
                run.firstRead.assign(got, std::size_t(std::max<ssize_t>(n, 0)));
                if (c.reader == EReader::kCloses) {
                    ::close(reader);
                    // After the reader closes, this write fails with a broken pipe, which must
                    // close the file rather than end the child.
                    logic.OnSamples(i, q, 2, 3, 0, 0);
                } else {
                    // Past the backlog (a pipe's 64 KiB and 4 MiB held) within a bounded number of updates.
                    const std::vector<float> many(1000, -1903.0f);
                    // Each update is 1000 lines of 13 bytes, 13000 bytes, so filling 64 KiB plus 4
                    // MiB takes about 328 updates, inside the 1000 allowed.
                    for (int k = 0; k < 1000 && logic.IsFileOpen(); ++k)
                        logic.OnSamples(many.data(), many.data(), 1000, 3, 0, 0);
                }
                run.closedAndButtonsBack =
                    !logic.IsFileOpen() && form.enabled[kIdWriteToFile] && !form.enabled[kIdCloseFile];
            } else if (!form.enabled.empty()) {
                run.boxes.push_back("the buttons changed");
            }
            run.boxes.insert(run.boxes.end(), form.boxes.begin(), form.boxes.end());
            // Written only if the child gets this far, which is why a missing report shows the
            // child did not live to the end.
            std::ofstream(report, std::ios::binary) << Describe(run);
            return 0;
        });
        EXPECT_EQ(code, 0) << "the child did not live to the end";
        EXPECT_EQ(testsupport::ReadFile(report), Describe(c.expected));
    }
}

// A file another writer holds is refused before a byte of it changes, with the reason on the box's
// second line: another program (its lock), a writer of this program the frame does not list, the
// program's settings file. Once its holder lets it go, the same Write To File opens it.
TEST(ScatterSampleFileTest, AFileAnotherWriterHoldsIsRefusedAndKeepsItsBytes)
{
    testsupport::CTempProfile profile;
    ASSERT_TRUE(profile.Make("scatter-held"));
    // Bytes the refused open must leave exactly as they are.
    const std::string bytes = "[Theirs]\r\nKept=1\r\n";
    testsupport::CHoldingChild otherProgram;
    CLogFile ownWriter;
    struct SCase {
        const char* name;
        std::string path;
        // Each case first makes its holder take the file, then checks that Write To File is
        // refused with that holder's reason.
        std::function<bool(const std::string&)> hold; // true once it holds the file
        std::function<void()> release;                 // null: never let go
        const char* reason;
    } cases[] = {
        {"another program", profile.Dir() + "/program.txt",
         [&](const std::string& p) {
             // A separate child holds an exclusive flock on the file until Release.
             return otherProgram.Start([&] {
                 const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);
                 return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
             });
         },
         [&] { otherProgram.Release(); },
         "Another program writes it"},
        {"another writer of this program", profile.Dir() + "/writer.txt",
         [&](const std::string& p) { return ownWriter.Open(p.c_str(), TRUE) != FALSE; }, [&] { ownWriter.Close(); },
         "Another log of this program writes it"},
        {"the settings file", profile.File(), [](const std::string&) { return true; }, nullptr,
         "It is the program's settings file"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(c.path, std::ios::binary) << bytes;
        ASSERT_TRUE(c.hold(c.path));
        CFakeForm form;
        CRecordingChart chart;
        chart.loaded = false;
        CScatterPlotLogic logic(form, chart);
        logic.OnInitialUpdate();
        form.chosenPath = c.path;
        logic.OnWriteToFile();
        EXPECT_FALSE(logic.IsFileOpen());
        EXPECT_EQ(form.boxes, Log{"Failed to open file.  Make sure that it is not open in another application.\n" +
                                  std::string(c.reason) + " (error)"});
        // A refused open leaves both file buttons as they were.
        EXPECT_TRUE(form.enabled.empty()) << "the buttons stay as they were";
        const float i[] = {1200}, q[] = {-300};
        logic.OnSamples(i, q, 1, 3, 0, 0);
        // Samples fed after a refusal change nothing in the file.
        EXPECT_EQ(testsupport::ReadFile(c.path), bytes);
        if (!c.release)
            continue;
        c.release();
        logic.OnWriteToFile();
        EXPECT_TRUE(logic.IsFileOpen());
        logic.OnSamples(i, q, 1, 3, 0, 0);
        logic.OnCloseFile();
        // Once the holder lets go the open succeeds and empties the file, so only the new line
        // remains.
        EXPECT_EQ(testsupport::ReadFile(c.path), "1200 -300\r\n") << "emptied once free";
    }
}

// A connect's reset empties message 10's buffer: the view asks for message 10 again as at open,
// then for the selection Enter last sent, both without the no-port box.
TEST(ScatterResetTest, TheSelectionEnterLastSentFollowsTheOnCommand)
{
    struct SEnter {
        const char* channel;
        const char* signal;
        bool portOpen;
    };
    // Sends from a reset are made without the no-port box, hence the " (no box)" tag.
    const std::string e5a = "$JPLOT,SCAT,GALILEO_E5A,5,PILOT\r (no box)";
    struct Case {
        const char* name;
        std::vector<SEnter> enters;
        // Only an Enter whose command was sent with the port open and a valid channel is repeated
        // after the reset, and the last such Enter wins.
        Log expected; // after the reset
    } cases[] = {
        {"never entered", {}, {"on"}},
        {"entered", {{"5", "GALILEO_E5A", true}}, {"on", e5a}},
        {"the last one counts", {{"7", "BEIDOU_B3", true}, {"5", "GALILEO_E5A", true}}, {"on", e5a}},
        {"an invalid channel changes nothing", {{"5", "GALILEO_E5A", true}, {"23", "BEIDOU_B3", true}}, {"on", e5a}},
        {"an Enter without a port changes nothing", {{"5", "GALILEO_E5A", true}, {"7", "BEIDOU_B3", false}}, {"on", e5a}},
        {"the one Enter without a port", {{"5", "GALILEO_E5A", false}}, {"on"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFakeForm form;
        CRecordingChart chart;
        CScatterPlotLogic logic(form, chart);
        // The message-10 buffer is a global, so each case starts from it empty and the test
        // empties it again at the end.
        theDataObjectBinaryMsg10.Reset();
        logic.OnInitialUpdate();
        for (const SEnter& e : c.enters) {
            form.texts = {{kIdChannel, e.channel}, {kIdSignal, e.signal}, {kIdDataPilot, "PILOT"}};
            form.portOpen = e.portOpen;
            logic.OnEnter();
        }
        // With the port closed the resends still go out, and the expectation shows no box either
        // way.
        form.portOpen = false; // the reset's sends are the program's own: no box either way
        form.toReceiver.clear();
        // An update with an empty buffer counts as a reset: message 10 is switched on again, then
        // the remembered selection is sent.
        logic.OnDataObjectUpdate();
        EXPECT_EQ(form.toReceiver, c.expected);
        // The updates queued at a connect may each see the empty buffer: each pair ends the same way.
        logic.OnDataObjectUpdate();
        Log twice = c.expected;
        twice.insert(twice.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(form.toReceiver, twice);
    }
    theDataObjectBinaryMsg10.Reset();
}

// Blocks in the buffer are no reset, and a closed view asks for nothing.
TEST(ScatterResetTest, NothingIsAskedWithABlockInTheBufferOrAfterDestroy)
{
    CFakeForm form;
    CRecordingChart chart;
    CScatterPlotLogic logic(form, chart);
    theDataObjectBinaryMsg10.Reset();
    logic.OnInitialUpdate();
    form.texts = {{kIdChannel, "5"}, {kIdSignal, "GALILEO_E5A"}, {kIdDataPilot, "PILOT"}};
    logic.OnEnter();
    form.toReceiver.clear();
    // A message-10 frame with two 16-bit fields set, stored so that the buffer is no longer empty.
    const streambuilder::Bytes frame = streambuilder::CPayload(10).U16(400, 0x0105).U16(402, 8).Frame();
    theDataObjectBinaryMsg10.Store(frame.data(), int(frame.size()), TRUE);
    logic.OnDataObjectUpdate();
    // With a block in the buffer the update only shows read-outs and sends nothing.
    EXPECT_TRUE(form.toReceiver.empty());
    EXPECT_EQ(form.shown.channel, 5);

    logic.OnDestroy();
    theDataObjectBinaryMsg10.Reset();
    form.toReceiver.clear();
    // After OnDestroy even an empty buffer brings no resend.
    logic.OnDataObjectUpdate();
    EXPECT_TRUE(form.toReceiver.empty());
}

} // namespace

namespace {

// The form as the view is: the main frame's rule of one writer per file passed on to a real frame.
class CFrameForm : public CFakeForm {
public:
    explicit CFrameForm(CMainFrame& frame) : m_frame(frame) {}
    bool RefuseTakenFile(const CWrittenFile& asking, const std::string& path) override
    {
        // The frame decides and shows its own box when it refuses, so the form's box list stays
        // empty.
        return m_frame.RefuseTakenLogFile(asking, path) != FALSE;
    }

private:
    CMainFrame& m_frame;
};

struct SScatter {
    // No chart library, and OnInitialUpdate already run, so each instance is ready for Open and
    // Feed.
    explicit SScatter(CMainFrame& frame) : form(frame)
    {
        chart.loaded = false;
        logic.OnInitialUpdate();
    }
    CFrameForm form;
    CRecordingChart chart;
    CScatterPlotLogic logic{form, chart};
    // True when Write To File left the file open on path.
    bool Open(const std::string& path)
    {
        form.chosenPath = path;
        logic.OnWriteToFile();
        return logic.IsFileOpen();
    }
    void Feed()
    {
        const float i[] = {1200, -7}, q[] = {-300, 45};
        logic.OnSamples(i, q, 2, 3, 0, 0);
    }
};

// The sample file against every other writer of the program: the frame's three logs, a view's log
// (the debug log's way: asking the frame before it opens) and another scatter view's sample
// file; the file named as it was opened, through a symbolic link, a second hard link, another
// spelling.
class ScatterFileFrameTest : public testsupport::FrameTest<CMainFrame> {
protected:
    ScatterFileFrameTest() : FrameTest("scatterfile") {}
    void SetUp() override
    {
        // Manual logs, so that starting a log opens its file at once and the refusals can be seen.
        ResetLogSettings(); // manual logs: a start opens the file at once
        ASSERT_NO_FATAL_FAILURE(FrameTest::SetUp());
        // Both views hold a reference to the frame, so they are built after FrameTest::SetUp and
        // destroyed in TearDown before it.
        sample = std::make_unique<SScatter>(*frame);
        other = std::make_unique<SScatter>(*frame);
    }
    void TearDown() override
    {
        sample.reset();
        other.reset();
        viewLog.Close();
        ResetLogSettings();
        FrameTest::TearDown();
    }

    struct SWriter {
        const char* name;
        // The comma operator starts the log and then returns whether it is open, which is what the
        // tests check.
        std::function<bool(const std::string&)> start; // true: it writes the file now
        std::function<void()> stop;
    };
    std::vector<SWriter> Writers()
    {
        return {
            {"text log", [this](const std::string& p) { return frame->StartTextLog(p.c_str()), frame->IsTextLogOpen(); },
             [this] { frame->StartTextLog(nullptr); }},
            {"binary log",
             [this](const std::string& p) { return frame->StartBinaryLog(p.c_str()), frame->IsBinaryLogOpen(); },
             [this] { frame->StartBinaryLog(nullptr); }},
            {"phase log", [this](const std::string& p) { return frame->SetPhaseLog(p.c_str()), frame->IsPhaseLogOpen(); },
             [this] { frame->SetPhaseLog(nullptr); }},
            {"view's log",
             [this](const std::string& p) {
                 // As the view's log does: it asks the frame first and opens only if nothing else
                 // writes the file.
                 return !frame->RefuseTakenLogFile(viewLog, p) && viewLog.Open(p.c_str(), FALSE);
             },
             [this] { viewLog.Close(); }},
            {"other sample file", [this](const std::string& p) { return other->Open(p); },
             [this] { other->logic.OnCloseFile(); }},
        };
    }
    // `path` and the other names of its file.
    static std::vector<std::string> Names(const std::string& path)
    {
        // Every call makes a symbolic link and a second hard link beside path; calling it twice
        // for the same path fails those expectations, since the links already exist.
        const std::string link = path + ".link", second = path + ".second";
        EXPECT_EQ(::symlink(path.c_str(), link.c_str()), 0);
        EXPECT_EQ(::link(path.c_str(), second.c_str()), 0);
        const std::size_t slash = path.rfind('/');
        // The fourth spelling puts "/." before the file name, e.g. "dir/taken1.bin" becomes
        // "dir/./taken1.bin".
        return {path, link, second, path.substr(0, slash) + "/." + path.substr(slash)};
    }
    static void Append(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary | std::ios::app) << text;
    }
    void ExpectRefusalBox(const std::string& name)
    {
        ASSERT_FALSE(window.boxes.empty());
        // The refusal names the file as the writer asked for it, not as the holder opened it.
        EXPECT_EQ(window.boxes.back().text, name + " is already being written by another log.");
        EXPECT_EQ(window.boxes.back().type, UINT(MB_ICONHAND));
    }

    std::unique_ptr<SScatter> sample, other;
    CLogFile viewLog;
};

TEST_F(ScatterFileFrameTest, AFileALogWritesIsRefusedToTheSampleFileAndKeepsItsBytes)
{
    int n = 0;
    for (const SWriter& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        const std::string path = dir + "/taken" + std::to_string(++n) + ".bin";
        ASSERT_TRUE(writer.start(path));
        // Bytes an emptying open would lose, so the later comparison shows the file was not
        // touched.
        Append(path, "what the log wrote\r\n"); // a recording that an emptied file would lose
        const std::string before = testsupport::ReadFile(path);
        for (const std::string& name : Names(path)) {
            SCOPED_TRACE(name);
            window.boxes.clear();
            // Cleared so that any button change from the refused open would show up.
            sample->form.enabled.clear();
            EXPECT_FALSE(sample->Open(name));
            ExpectRefusalBox(name);
            EXPECT_EQ(window.boxes.size(), 1u);
            EXPECT_TRUE(sample->form.boxes.empty()) << "the frame's box only";
            EXPECT_TRUE(sample->form.enabled.empty()) << "the buttons stay as they were";
            sample->Feed();
            EXPECT_EQ(testsupport::ReadFile(path), before);
        }
        writer.stop();
        // Once the holder stops, the sample file opens on the same path; it is closed again so the
        // next writer starts clean.
        EXPECT_TRUE(sample->Open(path)) << "a stopped log holds nothing";
        sample->logic.OnCloseFile();
    }
}

TEST_F(ScatterFileFrameTest, TheOpenSampleFileIsRefusedToEveryLogAndKeepsItsBytes)
{
    const std::string path = dir + "/samples.txt";
    ASSERT_TRUE(sample->Open(path));
    sample->Feed();
    const std::string before = testsupport::ReadFile(path);
    ASSERT_EQ(before, "1200 -300\r\n-7 45\r\n");
    // Built once, because Names creates the links and a second call would fail.
    const std::vector<std::string> names = Names(path);
    for (const SWriter& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            window.boxes.clear();
            EXPECT_FALSE(writer.start(name));
            ExpectRefusalBox(name);
            EXPECT_EQ(testsupport::ReadFile(path), before);
        }
    }
    EXPECT_TRUE(sample->logic.IsFileOpen());
    sample->logic.OnCloseFile();
    for (const SWriter& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        // After Close File every writer may open the file, here through its second hard link.
        EXPECT_TRUE(writer.start(names[2])) << "a closed sample file holds nothing";
        writer.stop();
    }
}

// Every way the sample file closes lets the file go: a log may then open it, and no pointer is left
// to a logic that is gone (the sanitizer build would stop on it).
TEST_F(ScatterFileFrameTest, EveryWayTheSampleFileClosesFreesIt)
{
    const std::pair<const char*, std::function<void()>> closes[] = {
        {"Close File", [this] { sample->logic.OnCloseFile(); }},
        {"a failed write", [this] { sample->Feed(); }}, // "/dev/full" takes nothing
        {"the view's destroy", [this] { sample->logic.OnDestroy(); }},
        {"the logic gone", [this] { sample.reset(); }},
    };
    for (const auto& [how, close] : closes) {
        SCOPED_TRACE(how);
        // A fresh view for each way of closing; the last case leaves sample null.
        sample = std::make_unique<SScatter>(*frame);
        ASSERT_TRUE(sample->Open("/dev/full"));
        // While the sample file holds /dev/full, the binary log must be refused.
        frame->StartBinaryLog("/dev/full");
        EXPECT_FALSE(frame->IsBinaryLogOpen());
        close();
        ASSERT_TRUE(!sample || !sample->logic.IsFileOpen());
        window.boxes.clear();
        // Once the file is closed the binary log opens with no refusal box, and is then stopped
        // for the next case.
        frame->StartBinaryLog("/dev/full");
        EXPECT_TRUE(frame->IsBinaryLogOpen());
        EXPECT_TRUE(window.boxes.empty());
        frame->StartBinaryLog(nullptr);
    }
}

} // namespace
