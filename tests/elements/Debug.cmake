# The debug lines on the recording surface.
if(TARGET elements_cells)
    pelmora_test(elements_debug_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DebugLinesTest.cpp LIBS elements_cells)
    target_include_directories(elements_debug_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()
