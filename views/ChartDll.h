#pragma once
// The program's binding to the charting library: loaded by name under a reference count, its ten
// operations looked up by name, and forwarding functions through which every call goes. A library
// that lacks any of the ten names counts as not loaded, so no call can go through a missing entry;
// a damaged file (one the loader would die mapping) is never handed to the loader.
#include "chart/ChartApi.h"

#include <string>

extern void* theChartDllModule;      // null while not loaded
extern int theChartDllRefCount;
extern void* theChartDllProcs[kChartProcCount];
extern const char* const* const theChartDllProcNames;
// The file dlopen is given; tests point it elsewhere.
extern std::string theChartDllFileName;

void LoadChartDll();
void ChartDllAddRef();
void ChartDllRelease();
inline bool IsChartDllLoaded() { return theChartDllModule != nullptr; }

// Held around every use of the library.
class CChartDllRef {
public:
    CChartDllRef() { ChartDllAddRef(); }
    ~CChartDllRef() { ChartDllRelease(); }
    CChartDllRef(const CChartDllRef&) = delete;
    CChartDllRef& operator=(const CChartDllRef&) = delete;
};

// How the library is opened; tests count the calls. Defaults: dlopen, dlsym, dlclose, dlerror.
struct SChartDllLoader {
    void* (*open)(const char* file);
    void* (*symbol)(void* module, const char* name);
    void (*close)(void* module);
    const char* (*error)();
};
// Returns the loader it replaces.
SChartDllLoader SetChartDllLoader(const SChartDllLoader& loader);

// The forwarding functions; without the library they do nothing and answer 0.
QWidget* ChartCreate(int objectType, DWORD style, const RECT* rect, QWidget* parent, int childId);
int ChartDestroy(QWidget* chart);
int ChartSetInt(QWidget* chart, int property, int value);
int ChartGetInt(QWidget* chart, int property);
int ChartSetCellEx(QWidget* chart, int property, int first, int second, const void* value);
int ChartSetText(QWidget* chart, int property, const char* text);
int ChartSetCell(QWidget* chart, int property, int cell, const void* value);
int ChartSetArray(QWidget* chart, int property, const void* values, int count);
int ChartReinitialize(QWidget* chart);
int ChartResetImage(QWidget* chart, int width, int height);
