# The N/E/U error view: its strip-chart widgets, the form, and the graph dialog.
if(TARGET views_forms AND TARGET views_channels AND TARGET elements_plot)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(views_neu STATIC ${CMAKE_CURRENT_LIST_DIR}/NEUErrorView.cpp)
    set_target_properties(views_neu PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_neu PUBLIC views_forms views_channels elements_plot Qt6::Widgets
                          PRIVATE pelmora_warnings)
endif()
