# The receiver test: its logic headless, the form view offscreen, and end to end against the
# simulated receiver.
if(TARGET views_monitor_core)
    pelmora_test(views_monitor_core_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorTestTest.cpp
                 LIBS views_monitor_core)
    target_include_directories(views_monitor_core_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()
if(TARGET views_monitor)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    pelmora_test(views_monitor_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ViewMonitorTest.cpp LIBS views_monitor)
    set_target_properties(views_monitor_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_monitor_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()
if(TARGET views_monitor)
    pelmora_view_e2e_test(views_monitor_e2e_tests TIMEOUT 900 LIBS views_monitor
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/MonitorE2eTest.cpp)
endif()
