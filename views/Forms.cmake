# The form-view base: dialog templates built in layouts, data exchange, the Edit commands' plumbing.
if(TARGET shell_app)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(views_forms STATIC ${CMAKE_CURRENT_LIST_DIR}/FormView.cpp)
    set_target_properties(views_forms PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_forms PUBLIC shell_app platform Qt6::Widgets PRIVATE pelmora_warnings)
endif()
