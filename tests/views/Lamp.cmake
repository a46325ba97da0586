# The indicator lamp's widget, pixel by pixel on the offscreen platform.
if(TARGET views_lamp)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    pelmora_test(views_lamp_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/LampWidgetTest.cpp LIBS views_lamp)
    set_target_properties(views_lamp_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_lamp_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()
