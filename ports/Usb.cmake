# The USB port: its queues and threads, over libusb or over a pair of file descriptors (tests).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
add_library(ports_usb STATIC
    UsbByteQueue.cpp
    UsbPort.cpp
    UsbPortFd.cpp
    UsbPortLibusb.cpp
)
target_link_libraries(ports_usb PUBLIC platform PRIVATE PkgConfig::LIBUSB pelmora_warnings)
