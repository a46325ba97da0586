# The indicator lamp's widget, for forms.
if(TARGET elements_lamp AND TARGET platform_qt_draw)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(views_lamp STATIC ${CMAKE_CURRENT_LIST_DIR}/LEDButtonWidget.cpp)
    set_target_properties(views_lamp PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_lamp PUBLIC elements_lamp platform_qt_draw Qt6::Widgets PRIVATE pelmora_warnings)
endif()
