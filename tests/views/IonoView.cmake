# The ionosphere view and its dialogs on the offscreen platform.
if(TARGET views_iono)
    pelmora_test(views_iono_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IonoViewTest.cpp LIBS views_iono)
    set_target_properties(views_iono_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_iono_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()
