# The main frame over a real USB port on a socket.
if(TARGET shell_frame)
    pelmora_test(ports_usb_frame_tests SOURCES UsbPortFrameTest.cpp LIBS shell_frame ports_usb)
endif()
