#pragma once
// A sysfs tree in /tmp shaped like the kernel's: class/tty entries whose "device" links lead into
// devices/, USB devices with their id files, and bus/usb/devices links. Removed when the test ends.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testsupport {

class FakeSysfs {
public:
    FakeSysfs()
    {
        if (!m_dir.Make("pelmora-sysfs"))
            ADD_FAILURE() << "no temporary folder";
        base = m_dir.Path().empty() ? "/tmp/pelmora-sysfs-failed" : m_dir.Path();
        root = base + "/sys";
        Clear();
    }

    // Back to a tree with no ttys and no USB devices.
    void Clear()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        Dir(root + "/class/tty");
        Dir(root + "/bus/usb/devices");
    }
    void Dir(const std::string& path)
    {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec)
            ADD_FAILURE() << path << ": " << ec.message();
    }
    void File(const std::string& path, const std::string& text)
    {
        Dir(path.substr(0, path.rfind('/')));
        std::ofstream(path) << text << "\n";
    }
    void Link(const std::string& target, const std::string& link)
    {
        Dir(link.substr(0, link.rfind('/')));
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0) << link;
    }
    // A tty whose device is `devicePath` (relative to devices/); "" for none.
    void Tty(const std::string& name, const std::string& devicePath, const std::string& type = "")
    {
        const std::string dir = root + "/class/tty/" + name;
        Dir(dir);
        if (!devicePath.empty()) {
            Dir(root + "/devices/" + devicePath);
            Link(root + "/devices/" + devicePath, dir + "/device");
        }
        if (!type.empty())
            File(dir + "/type", type);
    }
    void Driver(const std::string& devicePath, const std::string& driver, const std::string& bus = "any")
    {
        Dir(root + "/bus/" + bus + "/drivers/" + driver);
        Link(root + "/bus/" + bus + "/drivers/" + driver, root + "/devices/" + devicePath + "/driver");
    }
    void UsbDevice(const std::string& devicePath, const std::string& vid, const std::string& pid, int bus, int dev,
                   const std::string& product)
    {
        const std::string dir = root + "/devices/" + devicePath;
        File(dir + "/idVendor", vid);
        File(dir + "/idProduct", pid);
        File(dir + "/busnum", std::to_string(bus));
        File(dir + "/devnum", std::to_string(dev));
        if (!product.empty())
            File(dir + "/product", product);
        Link(dir, root + "/bus/usb/devices/" + devicePath.substr(devicePath.rfind('/') + 1));
    }

    std::string base, root;

private:
    CTempDir m_dir;
};

} // namespace testsupport
