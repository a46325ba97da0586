# The binding with a counting loader and with the real dlopen (the library beside the test, a stub
# lacking one name, a missing file); the library's own drawing on the offscreen platform.
if(TARGET views_chartdll AND TARGET pelmora_chart)
    add_library(chart_stub_lacking_one SHARED ${CMAKE_CURRENT_LIST_DIR}/ChartStubLackingOne.cpp)
    set_target_properties(chart_stub_lacking_one PROPERTIES
        OUTPUT_NAME chartstublackingone LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    target_include_directories(chart_stub_lacking_one PRIVATE ${PROJECT_SOURCE_DIR})

    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    pelmora_test(views_chart_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChartDllTest.cpp
                 LIBS views_chartdll Qt6::Widgets)
    set_target_properties(views_chart_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_chart_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
    add_dependencies(views_chart_tests pelmora_chart chart_stub_lacking_one)
endif()
