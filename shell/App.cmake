# The application: its Qt-free logic (start-up, documents and templates, commands), the Qt main
# window and views around it, and the program `pelmora`.
include(${PROJECT_SOURCE_DIR}/resources/Resources.cmake)

if(TARGET shell_frame)
    add_library(shell_app_core STATIC
        ${CMAKE_CURRENT_LIST_DIR}/App.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AppCommand.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Documents.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MsgTrace.cpp
    )
    target_link_libraries(shell_app_core PUBLIC shell_core decode elements_cells ports logging pelmora_resources
                          PRIVATE pelmora_warnings)

    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(shell_app STATIC
        ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DocumentsViews.cpp
        ${CMAKE_CURRENT_LIST_DIR}/MsgTraceView.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AboutDlg.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AppSignals.cpp
    )
    set_target_properties(shell_app PROPERTIES AUTOMOC OFF)
    target_link_libraries(shell_app PUBLIC shell_app_core shell_frame shell_dialogs platform_qt Qt6::Widgets
                          PRIVATE pelmora_warnings)

    add_executable(pelmora ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
    set_target_properties(pelmora PROPERTIES AUTOMOC OFF)
    target_link_libraries(pelmora PRIVATE shell_app pelmora_warnings)
    if(TARGET logging_dialogs)
        target_link_libraries(pelmora PRIVATE logging_dialogs)
    endif()
    # The Open Receiver dialog that main.cpp hands to the main window.
    if(TARGET ports_dialog)
        target_link_libraries(pelmora PRIVATE ports_dialog)
    endif()
endif()
