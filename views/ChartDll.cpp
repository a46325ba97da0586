#include "views/ChartDll.h"

#include "platform/DebugOutput.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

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

#if UINTPTR_MAX > 0xFFFFFFFFu
using ElfHeader = Elf64_Ehdr;
using ElfSegment = Elf64_Phdr;
constexpr unsigned char kElfClass = ELFCLASS64;
#else
using ElfHeader = Elf32_Ehdr;
using ElfSegment = Elf32_Phdr;
constexpr unsigned char kElfClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kElfData = ELFDATA2LSB;
#else
constexpr unsigned char kElfData = ELFDATA2MSB;
#endif

bool ReadAt(int fd, void* buf, size_t n, off_t at)
{
    auto* p = static_cast<char*>(buf);
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, at);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r, n -= size_t(r), at += r;
    }
    return true;
}

// The file the loader maps for `name`: a name with a '/' is that file; a bare name is found beside
// the program first (its run path is $ORIGIN, searched before anything else). Empty when there is
// no such file beside it: the loader's own search then says what it finds or misses.
std::string FileToLoad(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe);
    if (n <= 0 || size_t(n) >= sizeof exe)
        return std::string();
    std::string beside(exe, size_t(n));
    beside.erase(beside.find_last_of('/') + 1);
    beside += name;
    return ::access(beside.c_str(), F_OK) == 0 ? beside : std::string();
}

// Why the loader must not be given `path`, empty when nothing is wrong that the loader would not
// refuse by itself. The loader maps every loadable segment and reads it: a part of one past the
// end of a truncated file is a bus error inside dlopen.
std::string DamagedLibraryReason(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    std::string why;
    struct stat st {};
    ElfHeader header {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (!ReadAt(fd, &header, sizeof header, 0)) {
        why = "shorter than an ELF header";
    } else if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        why = "no ELF header";
    } else if (header.e_ident[EI_CLASS] == kElfClass && header.e_ident[EI_DATA] == kElfData) {
        const uint64_t size = uint64_t(st.st_size);
        const uint64_t tableEnd = uint64_t(header.e_phoff) + uint64_t(header.e_phnum) * sizeof(ElfSegment);
        if (header.e_phentsize != sizeof(ElfSegment) || header.e_phnum == 0 || tableEnd > size) {
            why = "its segment table lies outside the file";
        } else {
            for (unsigned i = 0; i < header.e_phnum && why.empty(); ++i) {
                ElfSegment seg {};
                if (!ReadAt(fd, &seg, sizeof seg, off_t(header.e_phoff + i * sizeof(ElfSegment)))) {
                    why = "its segment table cannot be read";
                } else if (seg.p_type == PT_LOAD &&
                           (uint64_t(seg.p_offset) > size || uint64_t(seg.p_filesz) > size - uint64_t(seg.p_offset))) {
                    why = "segment " + std::to_string(i) + " ends at byte " +
                          std::to_string(uint64_t(seg.p_offset) + uint64_t(seg.p_filesz)) + " of a file of " +
                          std::to_string(size) + " bytes (truncated?)";
                }
            }
        }
    }
    // Another class of file is the loader's to refuse: it does so before mapping anything.
    ::close(fd);
    return why;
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
    // What is checked is what is loaded.
    std::string file = FileToLoad(theChartDllFileName);
    if (!file.empty()) {
        const std::string damaged = DamagedLibraryReason(file);
        if (!damaged.empty()) {
            OutputDebugString("Charting library not loaded: " + file + " is damaged: " + damaged + "\n");
            return;
        }
    } else {
        file = theChartDllFileName;
    }
    void* module = theLoader.open(file.c_str());
    if (module == nullptr) {
        const char* why = theLoader.error ? theLoader.error() : nullptr;
        OutputDebugString("Charting library not loaded: " + std::string(why ? why : theChartDllFileName) + "\n");
        return;
    }
    void* procs[kChartProcCount] = {};
    for (int i = 0; i < kChartProcCount; ++i) {
        procs[i] = theLoader.symbol(module, theChartDllProcNames[i]);
        if (procs[i] == nullptr) {
            OutputDebugString("Charting library not loaded: " + file + " lacks " + theChartDllProcNames[i] + "\n");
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
