/*
 * Tests port discovery against a fake sysfs tree built by BuildMachine. ListSerialPorts walks
 * class/tty under the given root and lists the serial, USB-serial and ACM ttys it finds, plus
 * profile mappings whose path exists. Each row gets a device path, a COM name, a friendly name of
 * the form "COMn: description (tty)" and a description taken from the driver or the USB product
 * string. TidySerialPorts derives names from friendly names, ParseUsbIds reads the receiver id
 * list and CDeviceInterfaceList enumerates USB devices by id.
 */
#include "ports/PortEnum.h"

#include "platform/Profile.h"
#include "ports/PortChoice.h"
#include "tests/support/FakeSysfs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::FakeSysfs;

constexpr const char* kHub = "pci0000:00/0000:00:14.0/usb1";

// Serial UART, an empty UART slot, USB-serial, ACM, a tty with no device, one without a COM number
// and a configured USB receiver.
void BuildMachine(FakeSysfs& fs)
{
    // Newer kernels: serial-base "port" and "ctrl" devices between the tty and the UART's device.
    fs.Tty("ttyS0", "pnp0/00:05/00:05:0/00:05:0.0", "4");
    // The two serial-base levels are passed over, so ttyS0's description comes from the "serial"
    // driver further up.
    fs.Driver("pnp0/00:05/00:05:0/00:05:0.0", "port", "serial-base");
    fs.Driver("pnp0/00:05/00:05:0", "ctrl", "serial-base");
    fs.Driver("pnp0/00:05", "serial");
    // Neither ttyS1 nor tty0 appears in the expected list.
    fs.Tty("ttyS1", "platform/serial8250", "0");
    fs.Tty("tty0", "");
    fs.UsbDevice(std::string(kHub), "1d6b", "0002", 1, 1, "xHCI Host Controller");
    fs.UsbDevice(std::string(kHub) + "/1-1", "0403", "6001", 1, 5, "FT232R USB UART");
    fs.Tty("ttyUSB0", std::string(kHub) + "/1-1/1-1:1.0/ttyUSB0");
    fs.Driver(std::string(kHub) + "/1-1/1-1:1.0/ttyUSB0", "ftdi_sio");
    fs.Link(fs.root + "/devices/" + kHub + "/1-1/1-1:1.0", fs.root + "/bus/usb/devices/1-1:1.0");
    // The control byte in this product string shows as '?' in the friendly name and description.
    fs.UsbDevice(std::string(kHub) + "/1-2", "1546", "01a8", 1, 6, "GNSS\x01receiver");
    fs.Tty("ttyACM0", std::string(kHub) + "/1-2/1-2:1.0");
    fs.Tty("ttyAMA0", "platform/fe201000.serial");
    fs.Driver("platform/fe201000.serial", "uart-pl011");
    fs.UsbDevice(std::string(kHub) + "/1-3", "2b6c", "00a1", 1, 7, "Receiver");
    // Ids in upper case and no product string: the id match ignores case, and the description
    // falls back on the device path.
    fs.UsbDevice(std::string(kHub) + "/1-4", "2B6C", "00A2", 1, 12, "");
}

struct PortEnumTest : ::testing::Test {
    void SetUp() override { BuildMachine(fs); }
    FakeSysfs fs;
    platform::CProfile profile{fs.base + "/pelmora.ini"};
};

} // namespace

TEST_F(PortEnumTest, ListsSerialUsbSerialAndAcmWithTheirComNumbers)
{
    // The stale row is gone afterwards, so the call rebuilds the list rather than appending to it.
    std::vector<SSerInfo> list{SSerInfo{"old", "", "", FALSE, ""}};
    EXPECT_EQ(ListSerialPorts(list, FALSE, fs.root, profile), "");
    struct Row {
        const char* path;
        const char* port;
        const char* friendly;
        BOOL usb;
        const char* description;
    } expected[] = {
        {"/dev/ttyACM0", "COM201", "COM201: GNSS?receiver (ttyACM0)", TRUE, "GNSS?receiver"},
        {"/dev/ttyS0", "COM1", "COM1: serial (ttyS0)", FALSE, "serial"},
        {"/dev/ttyUSB0", "COM101", "COM101: FT232R USB UART (ttyUSB0)", TRUE, "FT232R USB UART"},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].friendlyName);
        EXPECT_EQ(list[i].devicePath, expected[i].path);
        EXPECT_EQ(list[i].portName, expected[i].port);
        EXPECT_EQ(list[i].friendlyName, expected[i].friendly);
        EXPECT_EQ(list[i].usb, expected[i].usb);
        EXPECT_EQ(list[i].description, expected[i].description);
        // A listed number opens exactly the device it names.
        EXPECT_EQ(ComPortDevicePath(ComNumberIn(list[i].friendlyName), profile), list[i].devicePath);
    }
}

TEST_F(PortEnumTest, ProfileMappingsJoinTheListWhenTheirPathExists)
{
    const std::string pty = fs.base + "/pty-link";
    fs.File(pty, "");
    profile.WriteString("ComPorts", "COM7", "/dev/ttyAMA0"); // a device with no fixed number
    profile.WriteString("ComPorts", "COM9", pty);
    profile.WriteString("ComPorts", "COM10", fs.base + "/gone");
    profile.WriteString("ComPorts", "COM998", pty);
    profile.WriteString("ComPorts", "COM102", "/dev/ttyUSB0"); // the same device under a second name

    // COM7 gives ttyAMA0 a row it lacks without a number, COM9 adds the existing file under its
    // own path, and COM102 renames ttyUSB0's row instead of adding a second; COM10, whose file is
    // gone, and COM998, outside the COM numbers, add nothing.
    std::vector<SSerInfo> list;
    EXPECT_EQ(ListSerialPorts(list, FALSE, fs.root, profile), "");
    std::vector<std::string> names;
    for (const SSerInfo& r : list)
        names.push_back(r.friendlyName);
    EXPECT_EQ(names, (std::vector<std::string>{"COM201: GNSS?receiver (ttyACM0)", "COM7: uart-pl011 (ttyAMA0)",
                                               "COM1: serial (ttyS0)", "COM102: FT232R USB UART (ttyUSB0)",
                                               "COM9: " + pty}));
    EXPECT_EQ(list.back().devicePath, pty);
}

TEST_F(PortEnumTest, MissingTreeIsReportedWithTheCallAndItsCode)
{
    std::vector<SSerInfo> list{SSerInfo{}};
    const std::string text = ListSerialPorts(list, FALSE, fs.base + "/nowhere", profile);
    // err=2 is ENOENT, and the list is emptied even though the call failed.
    EXPECT_EQ(text, "opendir " + fs.base + "/nowhere/class/tty failed. (err=2)");
    EXPECT_TRUE(list.empty());
}

TEST(PortTidyTest, FillsNamesAndDescriptionsAndDropsWhatHasNoPort)
{
    // A port name comes from a trailing "(COMn)", and the description is the text before it only
    // when that ")" is the first one. Rows with no port are dropped, a row with an empty friendly
    // name borrows its port name, and "COMx" yields COM0 while a description already set is kept.
    std::vector<SSerInfo> list = {
        {"/a", "", "Communications Port (COM1)", FALSE, ""},
        {"/b", "", "A (B) (COM3)", FALSE, ""},
        {"/c", "", "Modem", FALSE, ""},
        {"/d", "", "Printer Port (Com2) (COM12)", TRUE, ""},
        {"/e", "COM4", "", FALSE, ""},
        {"/f", "", "Broken COMx", FALSE, "kept"},
    };
    TidySerialPorts(list, FALSE);
    struct Row {
        const char* port;
        const char* friendly;
        const char* description;
    } expected[] = {
        {"COM1", "Communications Port (COM1)", "Communications Port"},
        {"COM3", "A (B) (COM3)", "A (B) (COM3)"}, // its first ")" is not its last
        {"COM12", "Printer Port (Com2) (COM12)", "Printer Port (Com2) (COM12)"},
        {"COM4", "COM4", "COM4"},
        {"COM0", "Broken COMx", "kept"},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].portName, expected[i].port);
        EXPECT_EQ(list[i].friendlyName, expected[i].friendly);
        EXPECT_EQ(list[i].description, expected[i].description);
    }
}

TEST(PortTidyTest, BusyOrMissingDevicesAreDroppedOnlyWhenAsked)
{
    std::vector<SSerInfo> list = {{"/nonexistent/tty", "COM1", "COM1", FALSE, "x"},
                                  {"/dev/null", "COM2", "COM2", FALSE, "y"}};
    auto kept = list;
    TidySerialPorts(kept, FALSE);
    EXPECT_EQ(kept.size(), 2u);
    // Devices that cannot be opened are removed only when the second argument is TRUE; /dev/null
    // opens and stays.
    TidySerialPorts(list, TRUE);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].devicePath, "/dev/null");
}

TEST(UsbIdsTest, ParsesTheCommaListAndSkipsWhatIsMalformed)
{
    // Each comma-separated entry is vid:pid in hex, with surrounding spaces ignored and either
    // case accepted; a short part such as 1a8 is taken as 0x01a8, and entries with a non-hex or
    // five-digit part, an empty part or no colon are skipped.
    EXPECT_EQ(ParseUsbIds(" 2b6c:00A1 , 1546:1a8,x:1,12345:1,1:,abcd,0403:6001"),
              (std::vector<SUsbId>{{0x2b6c, 0x00a1}, {0x1546, 0x01a8}, {0x0403, 0x6001}}));
    EXPECT_TRUE(ParseUsbIds("").empty());
    platform::CProfile none{"/nonexistent/pelmora.ini"};
    EXPECT_TRUE(ReceiverUsbIds(none).empty());
}

TEST_F(PortEnumTest, ListsTheConfiguredUsbReceiversOnly)
{
    // The fixture's profile has no UsbReceiver entry, so no ids are configured and nothing is
    // listed, not even the root hub.
    CDeviceInterfaceList nothing(ReceiverUsbIds(profile), fs.root);
    EXPECT_EQ(nothing.Enumerate(), 0);

    profile.WriteString("UsbReceiver", "Ids", "2b6c:00a1,2b6c:00a2,ffff:ffff");
    CDeviceInterfaceList receivers(ReceiverUsbIds(profile), fs.root);
    ASSERT_EQ(receivers.Enumerate(), 2);
    // Paths are /dev/bus/usb/ with bus and device numbers padded to three digits; ffff:ffff
    // matches nothing and is simply absent.
    EXPECT_EQ(receivers.Entries()[0].devicePath, "/dev/bus/usb/001/007");
    EXPECT_EQ(receivers.Entries()[0].description, "Receiver");
    // No product string: the path stands in.
    EXPECT_EQ(receivers.Entries()[1].devicePath, "/dev/bus/usb/001/012");
    EXPECT_EQ(receivers.Entries()[1].description, "/dev/bus/usb/001/012");

    CDeviceInterfaceList missing({{0x2b6c, 0x00a1}}, fs.base + "/nowhere");
    EXPECT_EQ(missing.Enumerate(), 0);
}

TEST(PortEnumMachineTest, ThisMachineGivesASensibleList)
{
    platform::CProfile none{"/nonexistent/pelmora.ini"};
    std::vector<SSerInfo> list;
    // Runs on the real /sys with no profile, so it only checks that each row is consistent: a COM
    // number in range whose fixed device is the row's path.
    EXPECT_EQ(ListSerialPorts(list, FALSE, "/sys", none), "");
    for (const SSerInfo& r : list) {
        std::printf("  %s  %s  usb=%d  \"%s\"\n", r.devicePath.c_str(), r.friendlyName.c_str(), r.usb,
                    r.description.c_str());
        SCOPED_TRACE(r.friendlyName);
        const int com = ComNumberIn(r.friendlyName);
        EXPECT_GE(com, 1);
        EXPECT_LE(com, kLastComPortNumber);
        EXPECT_EQ(r.portName, "COM" + std::to_string(com));
        EXPECT_EQ(ComPortDevicePath(com, none), r.devicePath);
    }
    // Root hubs have these ids on every Linux machine that has USB; the count may well be 0.
    CDeviceInterfaceList hubs({{0x1d6b, 0x0002}, {0x1d6b, 0x0003}});
    // Enumerate returns how many entries it found.
    const int n = hubs.Enumerate();
    for (const CDeviceListEntry& e : hubs.Entries())
        EXPECT_EQ(e.devicePath.rfind("/dev/bus/usb/", 0), 0u);
    EXPECT_EQ(n, static_cast<int>(hubs.Entries().size()));
}
