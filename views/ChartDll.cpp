#include "views/ChartDll.h"

#include "platform/DebugOutput.h"

#include <dlfcn.h>

void* theChartDllModule = nullptr;
int theChartDllRefCount = 0;
void* theChartDllProcs[kChartProcCount] = {};
const char* const* const theChartDllProcNames = kChartProcExportNames;
std::string theChartDllFileName = kChartLibraryName;

namespace {

// The library stays mapped after the last release: Qt keeps pointers into it (vtables of widgets
// it deleted late, type information).
void* OpenLibrary(const char* file) { return dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE); }
void CloseLibrary(void* module) { dlclose(module); }
const char* LastError() { return dlerror(); }

SChartDllLoader theLoader = {OpenLibrary, dlsym, CloseLibrary, LastError};

template <typename Fn>
Fn Proc(int index)
{
    return reinterpret_cast<Fn>(theChartDllProcs[index]);
}

} // namespace

SChartDllLoader SetChartDllLoader(const SChartDllLoader& loader)
{
    SChartDllLoader previous = theLoader;
    theLoader = loader;
    return previous;
}

void LoadChartDll()
{
    if (theChartDllModule != nullptr)
        return;
    void* module = theLoader.open(theChartDllFileName.c_str());
    if (module == nullptr) {
        const char* why = theLoader.error ? theLoader.error() : nullptr;
        OutputDebugString("Charting library not loaded: " + std::string(why ? why : theChartDllFileName) + "\n");
        return;
    }
    void* procs[kChartProcCount] = {};
    for (int i = 0; i < kChartProcCount; ++i) {
        procs[i] = theLoader.symbol(module, theChartDllProcNames[i]);
        if (procs[i] == nullptr) {
            OutputDebugString("Charting library not loaded: " + theChartDllFileName + " lacks " +
                              theChartDllProcNames[i] + "\n");
            theLoader.close(module);
            return;
        }
    }
    for (int i = 0; i < kChartProcCount; ++i)
        theChartDllProcs[i] = procs[i];
    theChartDllModule = module;
}

void ChartDllAddRef()
{
    if (theChartDllRefCount == 0)
        LoadChartDll();
    ++theChartDllRefCount;
}

void ChartDllRelease()
{
    if (theChartDllRefCount <= 0)
        return;
    if (--theChartDllRefCount == 0 && theChartDllModule != nullptr) {
        for (void*& p : theChartDllProcs)
            p = nullptr;
        theLoader.close(theChartDllModule);
        theChartDllModule = nullptr;
    }
}

QWidget* ChartCreate(int objectType, DWORD style, const RECT* rect, QWidget* parent, int childId)
{
    auto fn = Proc<PFN_ChartCreate>(0);
    return fn ? fn(objectType, style, rect, parent, childId) : nullptr;
}

int ChartDestroy(QWidget* chart)
{
    auto fn = Proc<PFN_ChartDestroy>(1);
    return fn ? fn(chart) : 0;
}

int ChartSetInt(QWidget* chart, int property, int value)
{
    auto fn = Proc<PFN_ChartSetInt>(2);
    return fn ? fn(chart, property, value) : 0;
}

int ChartGetInt(QWidget* chart, int property)
{
    auto fn = Proc<PFN_ChartGetInt>(3);
    return fn ? fn(chart, property) : 0;
}

int ChartSetCellEx(QWidget* chart, int property, int first, int second, const void* value)
{
    auto fn = Proc<PFN_ChartSetCellEx>(4);
    return fn ? fn(chart, property, first, second, value) : 0;
}

int ChartSetText(QWidget* chart, int property, const char* text)
{
    auto fn = Proc<PFN_ChartSetText>(5);
    return fn ? fn(chart, property, text) : 0;
}

int ChartSetCell(QWidget* chart, int property, int cell, const void* value)
{
    auto fn = Proc<PFN_ChartSetCell>(6);
    return fn ? fn(chart, property, cell, value) : 0;
}

int ChartSetArray(QWidget* chart, int property, const void* values, int count)
{
    auto fn = Proc<PFN_ChartSetArray>(7);
    return fn ? fn(chart, property, values, count) : 0;
}

int ChartReinitialize(QWidget* chart)
{
    auto fn = Proc<PFN_ChartReinitialize>(8);
    return fn ? fn(chart) : 0;
}

int ChartResetImage(QWidget* chart, int width, int height)
{
    auto fn = Proc<PFN_ChartResetImage>(9);
    return fn ? fn(chart, width, height) : 0;
}
