# The drawing surface on QPainter and the cell font.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_library(platform_qt_draw STATIC ${CMAKE_CURRENT_LIST_DIR}/QtDrawSurface.cpp)
set_target_properties(platform_qt_draw PROPERTIES AUTOMOC OFF)
target_link_libraries(platform_qt_draw PUBLIC platform Qt6::Gui PRIVATE pelmora_warnings)
