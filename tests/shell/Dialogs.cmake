# The shell's Qt dialogs (offscreen), and the views' refresh walk over the application's documents.
if(TARGET shell_dialogs)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    pelmora_test(shell_dialogs_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DialogsTest.cpp LIBS shell_dialogs util)
    set_target_properties(shell_dialogs_tests PROPERTIES AUTOMOC OFF)
endif()
if(TARGET shell_app_core)
    pelmora_test(shell_refresh_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DocumentRefreshTest.cpp LIBS shell_app_core)
endif()
