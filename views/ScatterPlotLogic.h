#pragma once
// The scatter and spectrum view's logic without Qt: the signal selection and its command, the I/Q
// statistics, the sample file and every chart call. The form and the chart come in through two
// small interfaces, so tests drive it with fakes.
#include "logging/LogFile.h"
#include "platform/DrawSurface.h"

#include <memory>
#include <string>

class QWidget;
class CSnrEstimator;
class CSpectrumAccumulator;
using HCHART = QWidget*;

// The charting library's ten operations on a chart, and the repaint of its window.
class IScatterChartOps {
public:
    virtual ~IScatterChartOps() = default;
    virtual bool IsLibraryLoaded() = 0;
    // The parent is the view's chart frame.
    virtual HCHART Create(int objectType, DWORD style, const RECT& rect, int childId) = 0;
    virtual void Destroy(HCHART chart) = 0;
    virtual void SetInt(HCHART chart, int property, int value) = 0;
    virtual int GetInt(HCHART chart, int property) = 0;
    virtual void SetCellEx(HCHART chart, int property, int first, int second, int value) = 0;
    virtual void SetText(HCHART chart, int property, const std::string& text) = 0;
    virtual void SetCell(HCHART chart, int property, int cell, int value) = 0;
    // Doubles or floats as the property takes them (chartprop::IsFloatArray).
    virtual void SetArray(HCHART chart, int property, const void* values, int count) = 0;
    virtual void Reinitialize(HCHART chart) = 0;
    virtual void ResetImage(HCHART chart, int width, int height) = 0;
    virtual void Invalidate(HCHART chart) = 0;
};

// What the dialog exchange shows.
struct SScatterReadouts {
    int channel = 3;           // 1077
    double powerSnr = 0;       // 1073
    double qVariance = 0;      // 1075
    double iVariance = 0;      // 1074
    double trueSnr = 0;        // 1076
    std::string signal = "GPSL1CA"; // 1090
    std::string dataPilot = "DATA"; // 1095
};

class IScatterForm {
public:
    virtual ~IScatterForm() = default;
    virtual std::string GetControlText(int id) = 0;
    virtual void SetControlText(int id, const std::string& text) = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    virtual void ShowReadouts(const SScatterReadouts& readouts) = 0;
    virtual int MessageBox(const std::string& text, const std::string& caption, UINT type) = 0;
    // A save dialog with the overwrite prompt; false when cancelled.
    virtual bool ChooseSampleFile(std::string& path) = 0;
    // The main frame's one writer per file: true, after the frame's box, when a writer other than
    // `asking` writes the file `path` names. The open sample file is refused to the logs in turn.
    virtual bool RefuseTakenFile(const CWrittenFile& asking, const std::string& path) = 0;
    // Through the main frame; with showBox, the no-port box. False when nothing went out.
    virtual bool SendToReceiver(const std::string& command, bool showBox) = 0;
    // Message 10 through the decoder manager, not as the user's order.
    virtual void SwitchMessage10(bool on) = 0;
    virtual RECT ChartFrameRect() = 0;
    virtual COLORREF ButtonFaceColour() = 0;
};

namespace scatter {
// Control ids of dialog 165.
inline constexpr int kIdPowerSnr = 1073, kIdIVariance = 1074, kIdQVariance = 1075, kIdTrueSnr = 1076;
inline constexpr int kIdCurrentChannel = 1077, kIdChartFrame = 1078, kIdChannel = 1079;
inline constexpr int kIdWriteToFile = 1085, kIdCloseFile = 1086, kIdSignal = 1087, kIdEnter = 1089;
inline constexpr int kIdCurrentSignal = 1090, kIdPlotMode = 1092, kIdDataPilot = 1094, kIdCurrentDataPilot = 1095;

inline constexpr int kSpectrumSize = 1024;
inline constexpr int kSpectrumBlocks = 10;
inline constexpr int kMaxBusyPolls = 1000;

// The 13 signal texts in code order (the combo shows them sorted), and the data/pilot texts.
extern const char* const kSignalTexts[13];
extern const char* const kDataPilotTexts[3];
const char* SignalCodeText(int code);    // "UNKNOWN" beyond the table
const char* DataPilotCodeText(int code); // "? DATA ?" for 3
// The channel as the command takes it: 1 to 22 by its leading digits.
bool IsValidChannelText(const std::string& text);
std::string ScatterCommand(const std::string& channel, const std::string& signal, const std::string& dataPilot);
// The power average after one sample, computed in 64 bits (I = Q = -32768 gives 2^31).
int UpdatePowerAverage(int average, int i, int q);
} // namespace scatter

// The power average of the whole run, shared by every scatter view.
extern int theScatterPowerAverage;

class CScatterPlotLogic {
public:
    CScatterPlotLogic(IScatterForm& form, IScatterChartOps& chart);
    ~CScatterPlotLogic();
    CScatterPlotLogic(const CScatterPlotLogic&) = delete;
    CScatterPlotLogic& operator=(const CScatterPlotLogic&) = delete;

    // The estimators, message 10 on, the selection's defaults, the chart.
    void OnInitialUpdate();
    void OnEnter();
    void OnTogglePlotMode();
    void OnWriteToFile();
    void OnCloseFile();
    // New blocks from message 10's history; after a connect's reset, message 10 asked for again.
    void OnDataObjectUpdate();
    // One update's samples and what the last block reported (the decoder's reading, for tests too).
    void OnSamples(const float* i, const float* q, int count, int channel, int signalCode, int dataPilotCode);
    // Message 10 off, the file closed, the chart destroyed. Once.
    void OnDestroy();

    const SScatterReadouts& Readouts() const { return m_readouts; }
    HCHART Chart() const { return m_chart; }
    bool IsSpectral() const { return m_spectral; }
    bool IsFileOpen() const { return m_file.IsOpen() != FALSE; }
    int SpectralCount() const { return m_spectralCount; }

private:
    void AskAgainAfterReset();
    void SetTitles(const char* title, const char* second, const char* third);
    void SetModeRanges();
    void WriteSamples(const float* i, const float* q, int count);
    void Redraw();

    IScatterForm& m_form;
    IScatterChartOps& m_chartOps;
    SScatterReadouts m_readouts;
    std::string m_sentSelection; // the command Enter last sent; empty until then
    HCHART m_chart = nullptr;
    int m_historyCursor = 0;
    std::unique_ptr<CSnrEstimator> m_iEstimator;
    std::unique_ptr<CSnrEstimator> m_qEstimator;
    std::unique_ptr<CSpectrumAccumulator> m_spectrum;
    int m_spectralCount = 0;
    // Known to every other writer of the program while it is open.
    CLogFile m_file;
    bool m_switchedOn = false;
    bool m_spectral = false;
    bool m_destroyed = false;
};
