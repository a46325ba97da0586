# The strip-chart widget, the N/E/U error view and its graph dialog on the offscreen platform; the
# view end to end in the application against the simulated receiver.
if(TARGET views_neu)
    pelmora_test(views_neu_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/NEUErrorViewTest.cpp LIBS views_neu)
    set_target_properties(views_neu_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_neu_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()

if(TARGET views_neu)
    pelmora_view_e2e_test(views_neu_e2e_tests TIMEOUT 900 LIBS views_neu
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/NEUErrorViewE2eTest.cpp)
endif()

