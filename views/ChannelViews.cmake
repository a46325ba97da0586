# The cell views' scroll-view pattern (canvas, listeners, timer requests) and the channel views.
if(TARGET shell_app AND TARGET platform_qt_draw AND TARGET elements_cells)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(views_channels STATIC
        ${CMAKE_CURRENT_LIST_DIR}/ViewRequests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/CellView.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ChannelViews.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TableViews.cpp
    )
    set_target_properties(views_channels PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_channels PUBLIC elements_cells platform_qt_draw shell_app shell_location Qt6::Widgets
                          PRIVATE pelmora_warnings)
endif()
