# Port enumeration from sysfs and the Open Receiver dialog's logic (no Qt).
add_library(ports_enum STATIC
    PortEnum.cpp
    PortEnumChoice.cpp
)
target_link_libraries(ports_enum PUBLIC ports_serial platform PRIVATE pelmora_warnings)
