# The GPS solution and L-band views: their logic with the test pump and in the main window.
if(TARGET views_solution)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    pelmora_test(views_solution_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SolutionViewTest.cpp LIBS views_solution)
    set_target_properties(views_solution_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_solution_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()

# Both views end to end in the application against the simulated receiver.
if(TARGET views_solution)
    pelmora_view_e2e_test(views_solution_e2e_tests TIMEOUT 900 LIBS views_solution
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/SolutionViewE2eTest.cpp)
endif()
