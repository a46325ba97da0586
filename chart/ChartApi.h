#pragma once
// The charting library's interface as the program loads it: ten operations with C linkage, found by
// name in a shared library that sits beside the executables. Both sides include this header; the
// library never links against the program, the program never links against the library.
#include "platform/DrawSurface.h"

class QWidget;

// The library's file, found by a bare name through the executables' $ORIGIN run path.
inline constexpr const char kChartLibraryName[] = "libpelmorachart.so";

inline constexpr DWORD kChartStyleVisible = 0x10000000; // shown at once
inline constexpr int kChartObjectGraph = 304;

// Properties the chart draws from; every other number is stored and ignored.
namespace chartprop {
inline constexpr int kSeriesColour = 2190; // cell 0: COLORREF of the plotted data
inline constexpr int kTitle = 2105;
inline constexpr int kBackColour = 2320;   // COLORREF around the plot area
inline constexpr int kFontName = 2525;
inline constexpr int kBusy = 2916;         // read only; always 0 (painting is synchronous)
inline constexpr int kXText = 3000;
inline constexpr int kYText = 3005;
inline constexpr int kYMin = 3055;
inline constexpr int kYMax = 3060;
inline constexpr int kPlotMethod = 3090;   // 2 points, anything else a line
inline constexpr int kXData = 3276;        // floats
inline constexpr int kXMin = 3620;
inline constexpr int kXMax = 3625;
inline constexpr int kYData = 3658;        // floats
inline constexpr int kPlotMethodPoints = 2;
inline constexpr int kPlotMethodLine = 0;
// The data arrays hold 32-bit floats; every other array property holds doubles.
constexpr bool IsFloatArray(int property) { return property == kXData || property == kYData; }
} // namespace chartprop

extern "C" {
// In the binding's lookup order.
using PFN_ChartCreate = QWidget* (*)(int objectType, DWORD style, const RECT* rect, QWidget* parent, int childId);
using PFN_ChartDestroy = int (*)(QWidget* chart);
using PFN_ChartSetInt = int (*)(QWidget* chart, int property, int value);
using PFN_ChartGetInt = int (*)(QWidget* chart, int property);
using PFN_ChartSetCellEx = int (*)(QWidget* chart, int property, int first, int second, const void* value);
using PFN_ChartSetText = int (*)(QWidget* chart, int property, const char* text);
using PFN_ChartSetCell = int (*)(QWidget* chart, int property, int cell, const void* value);
using PFN_ChartSetArray = int (*)(QWidget* chart, int property, const void* values, int count);
using PFN_ChartReinitialize = int (*)(QWidget* chart);
using PFN_ChartResetImage = int (*)(QWidget* chart, int width, int height);
}

inline constexpr int kChartProcCount = 10;
inline constexpr const char* kChartProcExportNames[kChartProcCount] = {
    "PelChartCreate", "PelChartDestroy", "PelChartSetInt", "PelChartGetInt", "PelChartSetCellEx",
    "PelChartSetText", "PelChartSetCell", "PelChartSetArray", "PelChartReinitialize", "PelChartResetImage",
};
