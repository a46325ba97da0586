# The scatter view's logic against a recording chart and a fake form.
if(TARGET views_scatter_logic)
    pelmora_test(views_scatter_logic_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScatterPlotLogicTest.cpp
                 LIBS views_scatter_logic)
    target_include_directories(views_scatter_logic_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()

# The view in the application, with and without the library, against the simulated receiver; and
# the program with and without the library beside it.
if(TARGET views_scatter AND TARGET receiver_sim_core AND TARGET pelmora)
    pelmora_test(views_scatter_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScatterViewE2eTest.cpp
                 LIBS views_scatter receiver_sim_core)
    set_target_properties(views_scatter_e2e_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_scatter_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
    target_compile_definitions(views_scatter_e2e_tests PRIVATE PELMORA_PATH="$<TARGET_FILE:pelmora>")
    add_dependencies(views_scatter_e2e_tests pelmora pelmora_chart)
    set_tests_properties(views_scatter_e2e_tests PROPERTIES TIMEOUT 180)
endif()

# The program's views in the main window: the scatter view opens from its command and "OpenWindows".
if(TARGET views_channels_tests AND TARGET views_scatter)
    target_link_libraries(views_channels_tests PRIVATE views_scatter)
    add_dependencies(views_channels_tests pelmora_chart)
endif()
