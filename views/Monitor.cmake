# The receiver test: its Qt-free logic, and the form view that shows it.
add_library(views_monitor_core STATIC ${CMAKE_CURRENT_LIST_DIR}/MonitorTest.cpp)
target_link_libraries(views_monitor_core PUBLIC decode platform PRIVATE pelmora_warnings)

if(TARGET views_forms AND TARGET views_lamp AND TARGET views_channels)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(views_monitor STATIC ${CMAKE_CURRENT_LIST_DIR}/ViewMonitor.cpp)
    set_target_properties(views_monitor PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_monitor PUBLIC views_monitor_core views_forms views_lamp views_channels
                          PRIVATE pelmora_warnings)
endif()
