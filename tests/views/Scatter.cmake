# The scatter view's logic against a recording chart and a fake form; its sample file against the
# main frame's logs.
if(TARGET views_scatter_logic AND TARGET shell_frame)
    pelmora_test(views_scatter_logic_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScatterPlotLogicTest.cpp
                 LIBS views_scatter_logic logging_logs shell_frame)
    target_include_directories(views_scatter_logic_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()

# The view in the application, with and without the library, against the simulated receiver; and
# the program with and without the library beside it.
if(TARGET pelmora)
    pelmora_view_e2e_test(views_scatter_e2e_tests TIMEOUT 900 SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScatterViewE2eTest.cpp)
endif()
if(TARGET views_scatter_e2e_tests)
    target_compile_definitions(views_scatter_e2e_tests PRIVATE PELMORA_PATH="$<TARGET_FILE:pelmora>")
    add_dependencies(views_scatter_e2e_tests pelmora)
endif()

# The program's views in the main window: the scatter view opens from its command and "OpenWindows".
if(TARGET views_channels_tests AND TARGET views_scatter)
    add_dependencies(views_channels_tests pelmora_chart)
endif()
