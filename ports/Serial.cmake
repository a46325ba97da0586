# Port choice and the serial port.
add_library(ports_serial STATIC
    PortChoice.cpp
    SerialRing.cpp
    SerialSpeed.cpp
    CommDev2.cpp
)
target_link_libraries(ports_serial PUBLIC platform PRIVATE pelmora_warnings)
