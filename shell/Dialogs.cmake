# The shell's dialogs in Qt (Data Flow, User Location), thin over their Qt-free logic.
if(TARGET shell_frame)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(shell_dialogs STATIC
        ${CMAKE_CURRENT_LIST_DIR}/DataFlowDlg.cpp
        ${CMAKE_CURRENT_LIST_DIR}/UserLocationDlg.cpp
    )
    set_target_properties(shell_dialogs PROPERTIES AUTOMOC OFF)
    target_link_libraries(shell_dialogs PUBLIC shell_frame Qt6::Widgets PRIVATE pelmora_warnings)
endif()
