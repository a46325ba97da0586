/*
 * Tests how the global port choice, thePortNumber with thePortIndex into thePortList, gives a port
 * kind and display name, and how COM numbers turn into device paths and back. The cases fix the
 * numbering. COM1–100 open /dev/ttyS0–99, COM101–200 open /dev/ttyUSB0–99 and COM201–997 open
 * /dev/ttyACM0–796. 998 is the memory port and 999 a USB row picked by index. A ComPorts entry in
 * the profile overrides a number, and an entry that is empty or not an absolute path leaves that
 * number with no device but still owns it.
 */
#include "ports/PortChoice.h"

#include "platform/Profile.h"
#include "tests/support/SavedPortChoice.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PortChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Make("pelmora-ports"));
        dir = temp.Path();
    }

    testsupport::CTempDir temp;
    std::string dir;
    // Points at a file that does not exist, so until a test calls SetPath every lookup sees no
    // ComPorts entries and falls back on the fixed numbering.
    platform::CProfile profile{"/nonexistent"};
    testsupport::SSavedPortChoice saved;
};

} // namespace

TEST_F(PortChoiceTest, KindAndDisplayNameFollowThePortNumber)
{
    // With number 999 the display name is the friendly name of the row at thePortIndex, and an
    // index of -1 or past the end gives an empty name; 998 reads "Memory" whatever the index, and
    // 1000 fits no kind.
    thePortList = {SSerInfo{"/dev/x", "", "USB_0", TRUE, "USB"},
                   SSerInfo{"/dev/y", "", "USB_1", TRUE, "USB"}};
    struct Case {
        int number;
        int index;
        BOOL com;
        BOOL memory;
        const char* name;
    } cases[] = {
        {3, -1, TRUE, FALSE, "COM3"},     {1, 1, TRUE, FALSE, "COM1"},      {997, -1, TRUE, FALSE, "COM997"},
        {998, 0, FALSE, TRUE, "Memory"},  {999, 1, FALSE, FALSE, "USB_1"},  {999, 0, FALSE, FALSE, "USB_0"},
        {999, -1, FALSE, FALSE, ""},      {999, 2, FALSE, FALSE, ""},       {1000, 5, FALSE, FALSE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " row " + std::to_string(c.index));
        thePortNumber = c.number;
        thePortIndex = c.index;
        EXPECT_EQ(IsComPort(), c.com);
        EXPECT_EQ(IsMemoryPort(), c.memory);
        EXPECT_EQ(PortDisplayName(), c.name);
    }
}

TEST_F(PortChoiceTest, StartValues)
{
    // Only meaningful before anything changed them: these tests restore what they touch.
    EXPECT_EQ(saved.number, 1);
    EXPECT_EQ(saved.baud, 19200u);
    EXPECT_EQ(saved.index, -1);
    EXPECT_TRUE(saved.list.empty());
    SSerInfo fresh;
    EXPECT_TRUE(fresh.devicePath.empty() && fresh.portName.empty() && fresh.friendlyName.empty() &&
                fresh.description.empty());
    EXPECT_EQ(fresh.usb, FALSE);
}

TEST_F(PortChoiceTest, ComNumbersMapToDevicesAndBack)
{
    profile.SetPath(dir + "/pelmora.ini");
    ASSERT_TRUE(profile.WriteString("ComPorts", "COM3", "/dev/serial/by-id/usb-receiver-if00"));
    ASSERT_TRUE(profile.WriteString("ComPorts", "com150", "/dev/pts/7"));
    ASSERT_TRUE(profile.WriteString("ComPorts", "COM4", "ttyS9"));  // not an absolute path
    ASSERT_TRUE(profile.WriteString("ComPorts", "COM5", ""));
    ASSERT_TRUE(profile.WriteString("ComPorts", "COM998", "/dev/pts/50")); // outside the COM numbers
    ASSERT_TRUE(profile.WriteString("ComPorts", "COM0", "/dev/pts/51"));
    ASSERT_TRUE(profile.WriteString("ComPorts", "COM006", "/dev/pts/52")); // not how "COM6" is written

    // Worked from the ranges: COM200 is ttyUSB(200-101) = ttyUSB99 and COM997 is ttyACM(997-201) =
    // ttyACM796; COM150 takes its entry although the key is in lower case, while COM6 ignores the
    // COM006 key and keeps /dev/ttyS5.
    struct Case {
        int com;
        const char* path; // "" for none
    } cases[] = {
        {1, "/dev/ttyS0"},
        {2, "/dev/ttyS1"},
        {3, "/dev/serial/by-id/usb-receiver-if00"},
        {4, ""},
        {5, ""},
        {6, "/dev/ttyS5"},
        {100, "/dev/ttyS99"},
        {101, "/dev/ttyUSB0"},
        {150, "/dev/pts/7"},
        {200, "/dev/ttyUSB99"},
        {201, "/dev/ttyACM0"},
        {997, "/dev/ttyACM796"},
        {0, ""},
        {-1, ""},
        {998, ""},
        {999, ""},
        {-2147483647 - 1, ""},
        {2147483647, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.com);
        EXPECT_EQ(ComPortDevicePath(c.com, profile), c.path);
        // Only numbers that open a device are checked in reverse, since an empty path has nothing
        // to look up.
        if (*c.path) {
            EXPECT_EQ(ComPortNumberOfDevice(c.path, profile), c.com);
        }
    }

    // Devices that no COM number opens.
    const char* unnamed[] = {
        "/dev/ttyS2",  // COM3 is mapped elsewhere
        "/dev/ttyS3",  // COM4's broken mapping still owns the number
        "/dev/ttyUSB49", // COM150 is mapped elsewhere
        "/dev/ttyS100", "/dev/ttyUSB100", "/dev/ttyACM797",
        "/dev/ttyS01", "/dev/ttyS", "/dev/ttyS-1", "/dev/ttyS+1", "/dev/ttyS 1", "/dev/ttyS1x",
        "/dev/ttyS99999999999999999999", "/dev/ttyACM4294967297", "/dev/ttys0", "ttyS0", "",
        "/dev/pts/50", "/dev/pts/51", "/dev/pts/52", "ttyS9",
    };
    // Each yields 0, meaning no COM number owns the device: misspellings, numbers past a range,
    // devices whose number is mapped elsewhere, and paths named only by out-of-range or malformed
    // profile keys.
    for (const char* path : unnamed)
        EXPECT_EQ(ComPortNumberOfDevice(path, profile), 0) << path;
}

TEST_F(PortChoiceTest, EveryFixedNumberRoundTripsWithoutAProfile)
{
    int named = 0;
    // With no profile entries every number from 1 to kLastComPortNumber must name a device that
    // maps back to it; the count pins kLastComPortNumber at 997.
    for (int com = 1; com <= kLastComPortNumber; ++com) {
        const std::string path = ComPortDevicePath(com, profile);
        ASSERT_FALSE(path.empty()) << com;
        ASSERT_EQ(ComPortNumberOfDevice(path, profile), com) << path;
        ++named;
    }
    EXPECT_EQ(named, 997);
}

TEST_F(PortChoiceTest, WrappersReadTheProgramsProfile)
{
    testsupport::CTempProfile program;
    ASSERT_TRUE(program.Make("pelmora-ports"));
    ASSERT_TRUE(theProfile().WriteString("ComPorts", "COM12", "/dev/pts/3"));
    // The overloads without a profile argument read theProfile(), here the temporary program
    // profile: COM12 takes its entry, COM13 falls back to /dev/ttyS12.
    EXPECT_EQ(ComPortDevicePath(12), "/dev/pts/3");
    EXPECT_EQ(ComPortNumberOfDevice("/dev/pts/3"), 12);
    EXPECT_EQ(ComPortDevicePath(13), "/dev/ttyS12");
}
