# The scatter and spectrum view's logic (no Qt).
if(TARGET decode AND TARGET pelmora_resources AND TARGET views_estimators AND TARGET logging_logs)
    add_library(views_scatter_logic STATIC ${CMAKE_CURRENT_LIST_DIR}/ScatterPlotLogic.cpp)
    target_include_directories(views_scatter_logic PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(views_scatter_logic PUBLIC views_estimators decode pelmora_resources platform logging_logs
                          PRIVATE pelmora_warnings)
endif()

# The view on the form, the binding and the application's chart functions.
if(TARGET views_scatter_logic AND TARGET views_chartdll AND TARGET views_forms)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(views_scatter STATIC ${CMAKE_CURRENT_LIST_DIR}/ViewScatterPlot.cpp)
    set_target_properties(views_scatter PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_scatter PUBLIC views_scatter_logic views_chartdll views_forms Qt6::Widgets
                          PRIVATE pelmora_warnings)
endif()
