// A charting library with nine of the ten operations: the binding must refuse it.
#include "chart/ChartApi.h"

#define STUB extern "C" __attribute__((visibility("default")))

STUB QWidget* PelChartCreate(int, DWORD, const RECT*, QWidget*, int) { return nullptr; }
STUB int PelChartDestroy(QWidget*) { return 0; }
STUB int PelChartSetInt(QWidget*, int, int) { return 0; }
STUB int PelChartGetInt(QWidget*, int) { return 0; }
STUB int PelChartSetCellEx(QWidget*, int, int, int, const void*) { return 0; }
STUB int PelChartSetText(QWidget*, int, const char*) { return 0; }
STUB int PelChartSetCell(QWidget*, int, int, const void*) { return 0; }
STUB int PelChartSetArray(QWidget*, int, const void*, int) { return 0; }
STUB int PelChartReinitialize(QWidget*) { return 0; }
// PelChartResetImage is missing.
