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

// Calls entry `Index` when it is there; without it, answers a zero result.
template <int Index, typename Fn, typename... Args>
auto Forward(Args... args)
{
    const Fn fn = reinterpret_cast<Fn>(theChartDllProcs[Index]);
    using Result = decltype(fn(args...));
    return fn ? fn(args...) : Result{};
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
    return Forward<0, PFN_ChartCreate>(objectType, style, rect, parent, childId);
}
int ChartDestroy(QWidget* chart) { return Forward<1, PFN_ChartDestroy>(chart); }
int ChartSetInt(QWidget* chart, int property, int value) { return Forward<2, PFN_ChartSetInt>(chart, property, value); }
int ChartGetInt(QWidget* chart, int property) { return Forward<3, PFN_ChartGetInt>(chart, property); }
int ChartSetCellEx(QWidget* chart, int property, int first, int second, const void* value)
{
    return Forward<4, PFN_ChartSetCellEx>(chart, property, first, second, value);
}
int ChartSetText(QWidget* chart, int property, const char* text)
{
    return Forward<5, PFN_ChartSetText>(chart, property, text);
}
int ChartSetCell(QWidget* chart, int property, int cell, const void* value)
{
    return Forward<6, PFN_ChartSetCell>(chart, property, cell, value);
}
int ChartSetArray(QWidget* chart, int property, const void* values, int count)
{
    return Forward<7, PFN_ChartSetArray>(chart, property, values, count);
}
int ChartReinitialize(QWidget* chart) { return Forward<8, PFN_ChartReinitialize>(chart); }
int ChartResetImage(QWidget* chart, int width, int height)
{
    return Forward<9, PFN_ChartResetImage>(chart, width, height);
}
