/*
 * Holds the scatter and spectrum view's logic behind the form and chart interfaces: free helpers
 * map decoder codes to texts, check the channel text, build the receiver command and keep a
 * running power average. CScatterPlotLogic::OnInitialUpdate must run first: it creates the
 * estimators and spectrum accumulator, turns message 10 on and, when the chart library is loaded,
 * creates the chart and applies the setup table and the current mode's titles and ranges. Each
 * data-object update then reads new samples from the message-10 decoder into OnSamples, which
 * feeds the estimators, the spectrum and the optional sample file, shows the read-outs and pushes
 * arrays to the chart. OnDestroy undoes this once; until OnInitialUpdate has run, OnSamples does
 * nothing.
 */
#include "views/ScatterPlotLogic.h"

#include "chart/ChartApi.h"
#include "decode/BinFrame.h"
#include "decode/BinaryDecoders.h"
#include "platform/FileErrors.h"
#include "platform/Format.h"
#include "platform/MessageBox.h"
#include "resources/Resources.h"
#include "views/IqEstimators.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Starts at zero and is changed only by OnSamples, one UpdatePowerAverage step per sample; its
// value is what the powerSnr read-out is computed from.
int theScatterPowerAverage = 0;

namespace scatter {

// The index is the decoder's signal code, so the order matters: ScatterCommand forces DATA for the
// first five entries.
const char* const kSignalTexts[13] = {
    "GPSL1CA",      "GPSL1P",      "GPSL2P",      "GLONASSL1", "GLONASSL2", "GPSL2CL",   "GPSL5Q",
    "GALILEO_E1BC", "GALILEO_E5A", "GALILEO_E5B", "BEIDOU_B1", "BEIDOU_B2", "BEIDOU_B3",
};
const char* const kDataPilotTexts[3] = {"DATA", "PILOT", "DATA_AND_PILOT"};

// Any code outside 0 to 12, negative ones included, gives "UNKNOWN"; the bound must stay equal to
// the table's size.
const char* SignalCodeText(int code)
{
    return (code >= 0 && code < 13) ? kSignalTexts[code] : "UNKNOWN";
}

const char* DataPilotCodeText(int code)
{
    return (code >= 0 && code < 3) ? kDataPilotTexts[code] : "? DATA ?";
}

// Parses like atoi: skips leading blanks and tabs, takes one optional sign, then digits up to the
// first non-digit, so "5abc" passes as 5 while "", "abc" and "0" give 0 and fail.
bool IsValidChannelText(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Saturating at 1000 keeps long digit runs from overflowing int: "99999999999" becomes 1000
    // and is rejected.
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), 1000); // saturates: only 1 to 22 matter
    // A sign turns a valid magnitude invalid, e.g. "-5" becomes -5 and fails.
    if (negative)
        value = -value;
    return value >= 1 && value <= 22;
}

// The channel goes into the command as typed, not as parsed, and an unknown signal text falls back
// to GPSL1CA with DATA; e.g. "7", "GALILEO_E5A", "PILOT" gives
// "$JPLOT,SCAT,GALILEO_E5A,7,PILOT\r", while "GPSL2P" always sends DATA.
std::string ScatterCommand(const std::string& channel, const std::string& signal, const std::string& dataPilot)
{
    // The first five carry no pilot: they always ask for the data component.
    for (int code = 0; code < 13; ++code) {
        if (signal == kSignalTexts[code])
            return "$JPLOT,SCAT," + signal + "," + channel + "," + (code <= 4 ? std::string("DATA") : dataPilot) + "\r";
    }
    return "$JPLOT,SCAT,GPSL1CA," + channel + ",DATA\r";
}

// Moves the average 1/256 of the way toward the sample's power, rounded to nearest: from 0 with I
// = 100, Q = 0, s = 10000 and (10000 + 128) >> 8 = 39.
int UpdatePowerAverage(int average, int i, int q)
{
    // Single-precision products as designed; the sum of two 2^30 squares needs more than 32 bits.
    const float fi = float(i), fq = float(q);
    const std::int64_t s = std::int64_t(fi * fi + fq * fq);
    const std::int64_t next = average + ((s - average + 128) >> 8); // arithmetic shift: floor
    // The update stops 127 short of s, and s is at most 2^31: always within int.
    return int(next);
}

} // namespace scatter

using namespace scatter;

namespace {

// Set-up of a new chart, in order.
enum class EOp { kInt, kCellEx4, kText, kCell, kDouble };
// One property assignment; op decides which chart call is made and which of value, text or number
// it uses.
struct SSetup {
    EOp op;
    int property;
    int value;
    const char* text;
    double number;
};
// A kInt entry with this value gets the form's button-face colour instead, so -1 can never be sent
// literally through the table.
constexpr int kButtonFace = -1; // stands for the system's button-face colour
// Applied top to bottom once per created chart; each kCellEx4 entry sets cells (0,0) to (0,3) to
// its value.
const SSetup kSetupTable[] = {
    {EOp::kInt, 2115, 1, nullptr, 0},
    {EOp::kInt, 2120, 1024, nullptr, 0},
    {EOp::kCellEx4, 2135, 0, nullptr, 0},
    {EOp::kCellEx4, 2140, 0, nullptr, 0},
    {EOp::kInt, 2703, 0, nullptr, 0},
    {EOp::kInt, 2672, 2, nullptr, 0},
    {EOp::kText, 2110, 0, "", 0},
    {EOp::kInt, 3653, 1, nullptr, 0},
    {EOp::kInt, 2632, 0, nullptr, 0},
    {EOp::kInt, 3022, 0, nullptr, 0},
    {EOp::kInt, 2180, 0, nullptr, 0},
    {EOp::kInt, 2155, 1, nullptr, 0},
    {EOp::kInt, 2574, 1, nullptr, 0},
    {EOp::kInt, 2938, 1, nullptr, 0},
    {EOp::kCell, chartprop::kSeriesColour, int(RGB(0, 0, 198)), nullptr, 0},
    {EOp::kInt, chartprop::kBackColour, kButtonFace, nullptr, 0},
    {EOp::kInt, 3178, 8, nullptr, 0},
    {EOp::kInt, 2122, 1, nullptr, 0},
    {EOp::kInt, 2450, 1, nullptr, 0},
    {EOp::kInt, 2490, 1, nullptr, 0},
    {EOp::kInt, 2530, 1, nullptr, 0},
    {EOp::kInt, 3177, 1, nullptr, 0},
    {EOp::kInt, 2435, 0, nullptr, 0},
    {EOp::kText, chartprop::kFontName, 0, "Times New Roman", 0},
    {EOp::kDouble, 3268, 0, nullptr, -99999.0},
    {EOp::kDouble, 3656, 0, nullptr, -99999.0},
    {EOp::kInt, chartprop::kPlotMethod, chartprop::kPlotMethodPoints, nullptr, 0},
    {EOp::kInt, 3282, 3, nullptr, 0},
    {EOp::kInt, 3652, 1, nullptr, 0},
    {EOp::kInt, 3069, 1, nullptr, 0},
    {EOp::kInt, 3154, 1, nullptr, 0},
};

// SetModeRanges applies whichever of the two modes m_spectral selects; otherMode is the toggle
// button's label while this mode is showing.
struct SMode {
    const char* title;
    const char* second; // the X axis
    const char* third;  // the Y axis
    double yMin, yMax, xMin, xMax;
    int plotMethod;
    const char* otherMode; // the button's text
};
const SMode kScatterMode = {"Scatter Plot", "I", "Q", -4000.0, 4000.0, -4000.0, 4000.0,
                            chartprop::kPlotMethodPoints, "Spectral Plot"};
const SMode kSpectralMode = {"Spectral Plot", "Frequency (Hz)", "Magnitude (dB)", 10.0, 60.0, -500.0, 500.0,
                             chartprop::kPlotMethodLine, "Scatter Plot"};

} // namespace

// Only references are held, so the form and the chart operations must outlive this object.
CScatterPlotLogic::CScatterPlotLogic(IScatterForm& form, IScatterChartOps& chart) : m_form(form), m_chartOps(chart) {}

CScatterPlotLogic::~CScatterPlotLogic() = default;

// The estimators and spectrum are rebuilt on every call, while m_switchedOn keeps message 10 from
// being switched on twice.
void CScatterPlotLogic::OnInitialUpdate()
{
    m_iEstimator = std::make_unique<CSnrEstimator>(1.0 / 256, false);
    m_qEstimator = std::make_unique<CSnrEstimator>(1.0 / 256, false);
    m_spectrum = std::make_unique<CSpectrumAccumulator>(kSpectrumSize, 1000.0, true);
    if (!m_switchedOn) {
        m_form.SwitchMessage10(true);
        m_switchedOn = true;
    }
    m_form.SetControlText(kIdChannel, "3");
    m_form.SetControlText(kIdSignal, "GPSL1CA");
    m_form.SetControlText(kIdDataPilot, "DATA");

    // Without the library, or when Create fails, m_chart stays null: every chart call later is
    // skipped, but read-outs, commands and the sample file still work.
    if (!m_chartOps.IsLibraryLoaded())
        return;
    m_chart = m_chartOps.Create(kChartObjectGraph, kChartStyleVisible, m_form.ChartFrameRect(), kIdChartFrame);
    if (!m_chart)
        return;
    for (const SSetup& s : kSetupTable) {
        switch (s.op) {
        case EOp::kInt:
            m_chartOps.SetInt(m_chart, s.property, s.value == kButtonFace ? int(m_form.ButtonFaceColour()) : s.value);
            break;
        case EOp::kCellEx4:
            for (int j = 0; j < 4; ++j)
                m_chartOps.SetCellEx(m_chart, s.property, 0, j, s.value);
            break;
        case EOp::kText: m_chartOps.SetText(m_chart, s.property, s.text); break;
        case EOp::kCell: m_chartOps.SetCell(m_chart, s.property, 0, s.value); break;
        case EOp::kDouble: m_chartOps.SetArray(m_chart, s.property, &s.number, 1); break;
        }
    }
    // Comes after the table so the mode's titles, ranges and plot method override what the table
    // set, e.g. points versus line.
    SetModeRanges();
}

void CScatterPlotLogic::SetTitles(const char* title, const char* second, const char* third)
{
    if (!m_chart)
        return;
    m_chartOps.SetText(m_chart, chartprop::kTitle, title);
    m_chartOps.SetText(m_chart, chartprop::kYText, third);
    m_chartOps.SetText(m_chart, chartprop::kXText, second);
}

void CScatterPlotLogic::SetModeRanges()
{
    if (!m_chart)
        return;
    const SMode& m = m_spectral ? kSpectralMode : kScatterMode;
    SetTitles(m.title, m.second, m.third);
    m_chartOps.SetInt(m_chart, 3050, 3);
    m_chartOps.SetArray(m_chart, chartprop::kYMin, &m.yMin, 1);
    m_chartOps.SetArray(m_chart, chartprop::kYMax, &m.yMax, 1);
    m_chartOps.SetInt(m_chart, 3615, 3);
    m_chartOps.SetArray(m_chart, chartprop::kXMin, &m.xMin, 1);
    m_chartOps.SetArray(m_chart, chartprop::kXMax, &m.xMax, 1);
    m_chartOps.SetInt(m_chart, chartprop::kPlotMethod, m.plotMethod);
}

void CScatterPlotLogic::OnTogglePlotMode()
{
    // m_spectralCount is kept across toggles, and switching to spectral labels the button "Scatter
    // Plot".
    m_spectral = !m_spectral;
    SetModeRanges();
    m_form.SetControlText(kIdPlotMode, (m_spectral ? kSpectralMode : kScatterMode).otherMode);
}

void CScatterPlotLogic::OnEnter()
{
    const std::string channel = m_form.GetControlText(kIdChannel);
    // An invalid channel stops before anything is sent or remembered.
    if (!IsValidChannelText(channel)) {
        m_form.MessageBox("Invalid Channel", "", MB_ICONERROR);
        return;
    }
    const std::string command =
        ScatterCommand(channel, m_form.GetControlText(kIdSignal), m_form.GetControlText(kIdDataPilot));
    // Remembered only when something went out, so AskAgainAfterReset resends only a selection the
    // receiver was sent.
    if (m_form.SendToReceiver(command, true))
        m_sentSelection = command;
}

void CScatterPlotLogic::OnWriteToFile()
{
    std::string path;
    // Cancel or an empty path leaves the file and buttons as they were.
    if (!m_form.ChooseSampleFile(path) || path.empty())
        return;
    // Asked first so that a log of the frame's is refused with the frame's own box.
    if (m_form.RefuseTakenFile(m_file, path))
        return;
    if (!m_file.Open(path.c_str(), FALSE)) {
        m_form.MessageBox(res::FailedOpenFileText(m_file.LastError()), "", MB_ICONERROR);
        return;
    }
    // Swapping the buttons allows one open sample file at a time, closed only through OnCloseFile
    // or OnDestroy.
    m_form.EnableControl(kIdWriteToFile, false);
    m_form.EnableControl(kIdCloseFile, true);
}

void CScatterPlotLogic::OnCloseFile()
{
    m_file.Close();
    m_form.EnableControl(kIdCloseFile, false);
    m_form.EnableControl(kIdWriteToFile, true);
}

// Each sample is truncated toward zero by int(): I = 12.7, Q = -3.9 is written as "12 -3\r\n".
void CScatterPlotLogic::WriteSamples(const float* i, const float* q, int count)
{
    if (count <= 0)
        return;
    // The update goes in one write; one refused part-way is cut back to its last whole line, so the
    // file never ends in half a sample and keeps every sample that went in whole.
    std::string block;
    // The widest line, two 11-character ints, a space, CR, LF and the terminator, needs 26 bytes.
    char line[32];
    for (int k = 0; k < count; ++k) {
        const int n = std::snprintf(line, sizeof line, "%d %d\r\n", int(i[k]), int(q[k]));
        block.append(line, std::size_t(n));
    }
    m_file.WriteLines(block.data(), unsigned(block.size()));
    const int error = m_file.TakeWriteError();
    if (error == 0)
        return;
    // The path is read before closing so the message names the file that failed.
    const std::string path = m_file.GetPath();
    OnCloseFile();
    m_form.MessageBox(Format("Sample file stopped (%s): %s.", FileErrorText(error).c_str(), path.c_str()), "",
                      MB_ICONERROR);
}

void CScatterPlotLogic::OnDataObjectUpdate()
{
    // Only a connect's reset announces an empty buffer; the receiver met there may not send message
    // 10 (restarted, or another one), and the view has no timer to ask again.
    const CDataObjectRoot& decoder = theDataObjectBinaryMsg10;
    if (m_switchedOn && !CheckBinFrame(decoder.Data(), std::size_t(decoder.BufferSize())))
        AskAgainAfterReset();
    // The channel starts from the last shown read-out and both codes from 0, which SignalCodeText
    // shows as GPSL1CA and DataPilotCodeText as DATA.
    std::vector<float> i(CDataObjectBinaryMsg10::kMaxSamples), q(CDataObjectBinaryMsg10::kMaxSamples);
    int count = 0;
    int channel = m_readouts.channel, signalCode = 0, dataPilotCode = 0;
    theDataObjectBinaryMsg10.ReadScatterSamples(m_historyCursor, i.data(), q.data(), count, channel, signalCode,
                                                dataPilotCode);
    OnSamples(i.data(), q.data(), count, channel, signalCode, dataPilotCode);
}

void CScatterPlotLogic::AskAgainAfterReset()
{
    // As at open: no box without a port, not the user's order. The on-command names channel 3, so
    // the selection Enter sent follows it, or the read-outs and the sample file would change channel
    // under the form. Each update queued at the connect may come here: every pair ends the same way.
    m_form.SwitchMessage10(true);
    if (!m_sentSelection.empty())
        m_form.SendToReceiver(m_sentSelection, false);
}

void CScatterPlotLogic::OnSamples(const float* iSamples, const float* qSamples, int count, int channel,
                                  int signalCode, int dataPilotCode)
{
    // Also returns before OnInitialUpdate, when the estimators are still null; an empty update
    // leaves the read-outs as they were.
    if (count <= 0 || !m_iEstimator)
        return;
    double iMean = 0, iVariance = 0, qMean = 0, qVariance = 0;
    for (int k = 0; k < count; ++k) {
        const double i = iSamples[k], q = qSamples[k];
        m_iEstimator->Update(std::fabs(i), iMean, iVariance);
        m_qEstimator->Update(q, qMean, qVariance);
        if (m_spectral) {
            m_spectrum->AddSample(i, q);
            ++m_spectralCount;
        }
        theScatterPowerAverage = UpdatePowerAverage(theScatterPowerAverage, int(i), int(q));
    }
    if (m_file.IsOpen())
        WriteSamples(iSamples, qSamples, count);

    SScatterReadouts& r = m_readouts;
    // A zero variance shows as 0 rather than minus infinity; a variance of 100 shows 20 dB.
    r.iVariance = iVariance > 0 ? 10.0 * std::log10(iVariance) : 0.0;
    r.qVariance = qVariance > 0 ? 10.0 * std::log10(qVariance) : 0.0;
    const double meanSquared = iMean * iMean, noise = iVariance + qVariance;
    r.trueSnr = (meanSquared > 0 && noise > 0) ? 10.0 * std::log10(meanSquared / noise) : 0.0;
    // An average of 800000 gives 10 * log10(10) = 10 dB.
    r.powerSnr = theScatterPowerAverage > 0 ? 10.0 * std::log10(theScatterPowerAverage / 80000.0) : 0.0;
    r.channel = channel;
    r.signal = SignalCodeText(signalCode);
    r.dataPilot = DataPilotCodeText(dataPilotCode);
    m_form.ShowReadouts(r);

    if (!m_chart)
        return;
    if (m_spectral) {
        // The spectrum goes to the chart only after 1024 * 10 = 10240 samples since the last push;
        // the count restarts at 0, so any surplus is not carried over.
        if (m_spectralCount >= kSpectrumSize * kSpectrumBlocks) {
            m_spectralCount = 0;
            std::vector<float> powers(kSpectrumSize), frequencies(kSpectrumSize);
            m_spectrum->GetSpectrum(powers.data(), frequencies.data());
            m_chartOps.SetArray(m_chart, chartprop::kYData, powers.data(), kSpectrumSize);
            m_chartOps.SetArray(m_chart, chartprop::kXData, frequencies.data(), kSpectrumSize);
        }
    } else {
        m_chartOps.SetArray(m_chart, chartprop::kYData, qSamples, count);
        m_chartOps.SetArray(m_chart, chartprop::kXData, iSamples, count);
    }
    Redraw();
}

void CScatterPlotLogic::Redraw()
{
    // The library may still be drawing; a few polls at most, never a hang.
    for (int n = 0; n < kMaxBusyPolls && m_chartOps.GetInt(m_chart, chartprop::kBusy) != 0; ++n) {
    }
    m_chartOps.Reinitialize(m_chart);
    m_chartOps.ResetImage(m_chart, 0, 0);
    m_chartOps.Invalidate(m_chart);
}

void CScatterPlotLogic::OnDestroy()
{
    // A second call does nothing; message 10 is switched off only if this object switched it on.
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (m_switchedOn) {
        m_form.SwitchMessage10(false);
        m_switchedOn = false;
    }
    m_file.Close();
    // Both file buttons end disabled so no new file can be opened after destruction.
    m_form.EnableControl(kIdWriteToFile, false);
    m_form.EnableControl(kIdCloseFile, false);
    if (m_chart) {
        m_chartOps.Destroy(m_chart);
        m_chart = nullptr;
    }
}
