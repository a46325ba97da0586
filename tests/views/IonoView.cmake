# The ionosphere view and its dialogs on the offscreen platform.
if(TARGET views_iono)
    pelmora_test(views_iono_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IonoViewTest.cpp LIBS views_iono)
    set_target_properties(views_iono_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_iono_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()

# The program's application fixture installs the chart seams, so the scatter view comes along.
if(TARGET views_iono AND TARGET views_scatter AND TARGET receiver_sim_core)
    pelmora_test(views_iono_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IonoViewE2eTest.cpp
                 LIBS views_iono views_scatter receiver_sim_core)
    set_target_properties(views_iono_e2e_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_iono_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
    set_tests_properties(views_iono_e2e_tests PROPERTIES TIMEOUT 120)
endif()
