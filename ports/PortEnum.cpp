/*
 * Builds the serial-port rows and the USB receiver list from sysfs. ListSerialPorts walks
 * class/tty in natural name order and keeps ttys that have a device and a COM number, naming each
 * by the USB device or driver it hangs off. It then adds the profile mappings whose path exists
 * and hands all rows to TidySerialPorts. CDeviceInterfaceList scans bus/usb/devices for configured
 * vendor:product pairs and turns bus and device numbers into usbfs paths. The small file helpers
 * report every failure as nullopt or false instead of an error.
 */
#include "ports/PortEnum.h"

#include "platform/Format.h"
#include "platform/Numbers.h"
#include "platform/Profile.h"
#include "ports/PortChoice.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Texts from sysfs come from device firmware (USB string descriptors): bounded and printable only.
constexpr size_t kMaxText = 128;

// One read of at most 512 bytes; a longer file is cut short, which a sysfs attribute normally
// never needs.
std::optional<std::string> ReadText(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    std::string text(buffer, static_cast<size_t>(n));
    // Sysfs attributes end in a newline; without stripping it, the "0" test in IsEmptyUartSlot
    // would never match.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t' || text.back() == '\0'))
        text.pop_back();
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F)
            c = '?';
    return text;
}

// Follows every symlink, so a sysfs device link becomes the absolute path that DescribeTty
// compares against the resolved root.
std::optional<std::string> RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string Parent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // No slash or a slash only at position 0 both give "/", so Parent("/sys") is "/".
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Directory entries, skipping "." and "..", in an order a person expects: "ttyS2" before "ttyS10".
std::optional<std::vector<std::string>> ListDir(const std::string& dir)
{
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(d);
    // Sort key: the text before trailing digits, then the digit count only for runs above 9, then
    // their value, then the whole name. For example ttyS2 gives (ttyS, 0, 2) and ttyS10 gives
    // (ttyS, 0, 10), so ttyS2 sorts first; a run of at most nine digits cannot overflow stoull.
    auto split = [](const std::string& s) {
        size_t digits = s.size();
        while (digits > 0 && s[digits - 1] >= '0' && s[digits - 1] <= '9')
            --digits;
        const std::string tail = s.substr(digits);
        // Long digit runs compare as text; only short ones are numbers.
        const unsigned long long n = tail.empty() || tail.size() > 9 ? 0 : std::stoull(tail);
        return std::make_tuple(s.substr(0, digits), tail.size() > 9 ? tail.size() : 0, n, s);
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return split(a) < split(b); });
    return names;
}

struct STtyInfo {
    std::string product; // USB product, or the driver's name
    BOOL usb = FALSE;
};

// What lies behind /sys/class/tty/<name>/device: the USB device it hangs off, or its driver.
STtyInfo DescribeTty(const std::string& sysfsRoot, const std::string& name)
{
    STtyInfo info;
    const auto device = RealPath(sysfsRoot + "/class/tty/" + name + "/device");
    if (!device)
        return info;
    // Both sides are resolved so the prefix test still works when the root itself is a symlink; an
    // unresolvable root is used as given.
    const auto root = RealPath(sysfsRoot).value_or(sysfsRoot);
    std::string dir = *device;
    // Climbs at most 8 levels and stays inside the sysfs root; the first directory holding both
    // idVendor and idProduct is taken as the USB device.
    for (int level = 0; level < 8 && dir.size() > root.size() && dir.compare(0, root.size(), root) == 0; ++level) {
        if (Exists(dir + "/idVendor") && Exists(dir + "/idProduct")) {
            info.usb = TRUE;
            info.product = ReadText(dir + "/product").value_or("");
            // Both texts may be empty; then usb stays TRUE and the driver search below supplies
            // the name.
            if (info.product.empty())
                info.product = ReadText(dir + "/manufacturer").value_or("");
            break;
        }
        dir = Parent(dir);
    }
    if (!info.product.empty())
        return info;
    // Newer kernels put generic serial-base devices ("port", "ctrl") between the tty and the UART's
    // own driver.
    dir = *device;
    // Up to four levels up, the first driver link outside serial-base names the product by its
    // last path part.
    for (int level = 0; level < 4 && info.product.empty(); ++level) {
        if (auto driver = RealPath(dir + "/driver"); driver && driver->find("/bus/serial-base/") == std::string::npos)
            info.product = BaseName(*driver);
        dir = Parent(dir);
    }
    return info;
}

// A serial-core port whose UART type is 0 has no hardware behind it (the unused ttyS slots).
bool IsEmptyUartSlot(const std::string& sysfsRoot, const std::string& name)
{
    const auto type = ReadText(sysfsRoot + "/class/tty/" + name + "/type");
    // A missing or unreadable type file counts as a real port.
    return type && *type == "0";
}

SSerInfo MakeRow(int com, const std::string& devicePath, const std::string& product, const std::string& where, BOOL usb)
{
    SSerInfo row;
    row.devicePath = devicePath;
    row.portName = Format("COM%d", com);
    // The COM number comes first, so the first "COM" in the name is always this one.
    row.friendlyName = row.portName + ": " + (product.empty() ? where : product + " (" + where + ")");
    row.usb = usb;
    row.description = product.empty() ? where : product;
    return row;
}

bool HasPortName(const std::vector<SSerInfo>& list, const std::string& portName)
{
    return std::any_of(list.begin(), list.end(), [&](const SSerInfo& r) { return r.portName == portName; });
}

std::string Failure(const char* call, const std::string& path, int err)
{
    // The error code is printed in hexadecimal.
    return Format("%s %s failed. (err=%lx)", call, path.c_str(), static_cast<unsigned long>(err));
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string ListSerialPorts(std::vector<SSerInfo>& list, BOOL dropBusyPorts, std::string_view sysfsRoot,
                            const platform::CProfile& profile)
{
    list.clear();
    const std::string root(sysfsRoot);
    const std::string classDir = root + "/class/tty";
    std::string failure;
    // When opendir fails, both loops are skipped and the failure text is returned with an empty
    // list.
    if (auto names = ListDir(classDir)) {
        for (const std::string& name : *names) {
            if (!Exists(classDir + "/" + name + "/device") || IsEmptyUartSlot(root, name))
                continue;
            const std::string devicePath = "/dev/" + name;
            // com is 0 when no COM number opens this path, by range or by profile mapping.
            const int com = ComPortNumberOfDevice(devicePath, profile);
            if (com < 1 || HasPortName(list, Format("COM%d", com)))
                continue;
            const STtyInfo info = DescribeTty(root, name);
            list.push_back(MakeRow(com, devicePath, info.product, name, info.usb));
        }
    } else {
        failure = Failure("opendir", classDir, errno);
    }

    // The user's own mappings: by-id links, pseudo-terminals. Only what exists is a port.
    if (failure.empty()) {
        // A COM number already listed from sysfs is not added a second time.
        for (const std::string& key : profile.GetKeys("ComPorts")) {
            const auto n = platform::ReadComKey(key, kLastComPortNumber);
            if (!n)
                continue;
            const int com = *n;
            const std::string path = ComPortDevicePath(com, profile);
            if (path.empty() || !Exists(path) || HasPortName(list, Format("COM%d", com)))
                continue;
            STtyInfo info;
            std::string where = path;
            // When the mapping resolves to a direct child of /dev that has a sysfs tty entry, the
            // row borrows that tty's product and USB flag but still shows and opens the mapped
            // path.
            if (auto real = RealPath(path); real && real->compare(0, 5, "/dev/") == 0 &&
                                            real->find('/', 5) == std::string::npos) {
                const std::string name = real->substr(5);
                if (Exists(classDir + "/" + name + "/device"))
                    info = DescribeTty(root, name);
            }
            list.push_back(MakeRow(com, path, info.product, where, info.usb));
        }
    }

    TidySerialPorts(list, dropBusyPorts);
    return failure;
}

void TidySerialPorts(std::vector<SSerInfo>& list, BOOL dropBusyPorts)
{
    // i advances only when the row stays, since erase moves the next row into position i.
    for (size_t i = 0; i < list.size();) {
        SSerInfo& row = list[i];
        if (dropBusyPorts) {
            // Open refuses a tty that its user holds exclusively (the serial port does).
            const int fd = ::open(row.devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ::close(fd);
        }
        if (row.friendlyName.empty())
            row.friendlyName = row.portName;
        if (row.description.empty()) {
            row.description = row.friendlyName;
            // Example: "COM3: FT232R (ttyUSB2)" becomes "COM3: FT232R"; the cut happens only when
            // " (" is not at the start and the first ")" is the last character.
            const size_t open = row.description.find(" (");
            const size_t close = row.description.find(')');
            if (open != std::string::npos && open > 0 && close == row.description.size() - 1)
                row.description.resize(open);
        }
        if (row.portName.empty()) {
            const size_t com = row.friendlyName.find("COM");
            if (com == std::string::npos) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Example: "Adapter COM12" gives COM12; with no digits after COM the name becomes
            // COM0, and overflowing digits give COM-1.
            row.portName = Format("COM%d", LeadingDecimal(std::string_view(row.friendlyName).substr(com + 3)));
        }
        ++i;
    }
}

int LeadingDecimal(std::string_view text)
{
    const platform::SLeadingDigits d = platform::ReadLeadingDigits(text, INT_MAX);
    // -1 lies outside every valid COM number, so overflowing digits never pass a range check.
    return d.overflow ? -1 : static_cast<int>(d.value);
}

int ComNumberIn(std::string_view text)
{
    const size_t com = text.find("COM");
    // Example: "COM12: ttyS11" gives 12.
    return com == std::string_view::npos ? 0 : LeadingDecimal(text.substr(com + 3));
}

std::string ListSerialPorts(std::vector<SSerInfo>& list, BOOL dropBusyPorts)
{
    return ListSerialPorts(list, dropBusyPorts, kDefaultSysfsRoot, theProfile());
}

std::vector<SUsbId> ParseUsbIds(std::string_view text)
{
    std::vector<SUsbId> ids;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        // The text is advanced before any item is skipped, so a bad item cannot stall the loop; "
        // 0403:6001 , bad, 1a86:7523" gives two ids.
        const std::string_view item = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const size_t colon = item.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view v = item.substr(0, colon), p = item.substr(colon + 1);
        // More than four digits per half is refused even when the value would fit, as in
        // "00001:2".
        if (v.size() > 4 || p.size() > 4)
            continue;
        const auto vendor = platform::ReadWholeNumber(v, 0xFFFF, 16), product = platform::ReadWholeNumber(p, 0xFFFF, 16);
        if (vendor && product)
            ids.push_back(SUsbId{static_cast<WORD>(*vendor), static_cast<WORD>(*product)});
    }
    return ids;
}

std::vector<SUsbId> ReceiverUsbIds(const platform::CProfile& profile)
{
    return ParseUsbIds(profile.GetString("UsbReceiver", "Ids", ""));
}

CDeviceInterfaceList::CDeviceInterfaceList(std::vector<SUsbId> ids, std::string sysfsRoot)
    : m_ids(std::move(ids)), m_sysfsRoot(std::move(sysfsRoot))
{
}

int CDeviceInterfaceList::Enumerate()
{
    const std::string dir = m_sysfsRoot + "/bus/usb/devices";
    // With no ids nothing is read at all; an unreadable directory leaves the entries as they were.
    const auto names = m_ids.empty() ? std::nullopt : ListDir(dir);
    if (!names)
        return static_cast<int>(m_entries.size());
    for (const std::string& name : *names) {
        const std::string device = dir + "/" + name;
        const auto vendor = platform::ReadWholeNumber(ReadText(device + "/idVendor").value_or(""), 0xFFFF, 16);
        const auto product = platform::ReadWholeNumber(ReadText(device + "/idProduct").value_or(""), 0xFFFF, 16);
        if (!vendor || !product)
            continue; // an interface, a hub port, or unreadable
        const SUsbId id{static_cast<WORD>(*vendor), static_cast<WORD>(*product)};
        if (std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
            continue;
        // busnum and devnum are read as decimal; 0 and values above 999 are refused, which keeps
        // the three-digit path form.
        const auto bus = platform::ReadWholeNumber(ReadText(device + "/busnum").value_or(""), 999);
        const auto address = platform::ReadWholeNumber(ReadText(device + "/devnum").value_or(""), 999);
        if (!bus || !address || *bus == 0 || *address == 0)
            continue;
        CDeviceListEntry entry;
        // Example: bus 1, address 5 gives /dev/bus/usb/001/005.
        entry.devicePath = Format("/dev/bus/usb/%03u/%03u", *bus, *address);
        entry.description = ReadText(device + "/product").value_or("");
        if (entry.description.empty())
            entry.description = ReadText(device + "/manufacturer").value_or("");
        if (entry.description.empty())
            entry.description = entry.devicePath;
        // Entries build up across calls; nothing is cleared first.
        m_entries.push_back(std::move(entry));
    }
    return static_cast<int>(m_entries.size());
}
