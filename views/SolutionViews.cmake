# The GPS solution view and the L-band view.
if(TARGET views_channels AND TARGET elements_boxes)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(views_solution STATIC ${CMAKE_CURRENT_LIST_DIR}/SolutionViews.cpp)
    set_target_properties(views_solution PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_solution PUBLIC views_channels elements_boxes PRIVATE pelmora_warnings)
endif()
