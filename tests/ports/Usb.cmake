pelmora_test(ports_usb_tests
    SOURCES UsbPortTest.cpp
    LIBS ports_usb)
