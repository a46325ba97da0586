# The application: start-up, documents and templates, the trace window and the main window
# (offscreen), and the program end to end against the simulated receiver.
if(TARGET shell_app)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    pelmora_test(shell_app_tests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/AppStartupTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/AppDocumentsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/AppWindowTest.cpp
        LIBS shell_app)
    set_target_properties(shell_app_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(shell_app_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

    if(TARGET receiver-sim AND TARGET pelmora)
        pelmora_test(pelmora_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/E2eTest.cpp LIBS shell_app receiver_sim_core)
        set_target_properties(pelmora_e2e_tests PROPERTIES AUTOMOC OFF)
        target_include_directories(pelmora_e2e_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
        target_compile_definitions(pelmora_e2e_tests PRIVATE
            RECEIVER_SIM_PATH="$<TARGET_FILE:receiver-sim>" PELMORA_PATH="$<TARGET_FILE:pelmora>")
        add_dependencies(pelmora_e2e_tests receiver-sim pelmora)

        pelmora_test(pelmora_pipe_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/PipeE2eTest.cpp LIBS receiver_sim_core)
        target_include_directories(pelmora_pipe_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR})
        target_compile_definitions(pelmora_pipe_e2e_tests PRIVATE PELMORA_PATH="$<TARGET_FILE:pelmora>")
        add_dependencies(pelmora_pipe_e2e_tests pelmora)
    endif()
endif()
