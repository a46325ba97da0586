# The debug log and the heading compass headless; the two views on the offscreen platform; both end
# to end in the application against the simulated receiver.

if(TARGET views_debug_logic AND TARGET shell_frame)
    pelmora_test(views_debug_logic_tests
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/DebugLogTest.cpp ${CMAKE_CURRENT_LIST_DIR}/HeadingCompassTest.cpp
        LIBS views_debug_logic shell_frame)
    target_include_directories(views_debug_logic_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()

if(TARGET views_debug)
    pelmora_test(views_debug_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DebugViewsTest.cpp LIBS views_debug)
    set_target_properties(views_debug_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_debug_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()

if(TARGET views_debug)
    pelmora_view_e2e_test(views_debug_e2e_tests TIMEOUT 900 LIBS views_debug
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/DebugViewsE2eTest.cpp)
endif()
