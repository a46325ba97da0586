# The ionosphere view and its dialogs on the offscreen platform.
if(TARGET views_iono)
    pelmora_test(views_iono_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IonoViewTest.cpp LIBS views_iono)
    set_target_properties(views_iono_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_iono_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()

if(TARGET views_iono)
    pelmora_view_e2e_test(views_iono_e2e_tests TIMEOUT 900 LIBS views_iono
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/IonoViewE2eTest.cpp)
endif()
