# The log configuration dialogs and the log writers' save-file dialog, in Qt.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(logging_dialogs STATIC ${CMAKE_CURRENT_LIST_DIR}/LogConfigDlg.cpp)
set_target_properties(logging_dialogs PROPERTIES AUTOMOC OFF)
target_link_libraries(logging_dialogs PUBLIC logging_logs Qt6::Widgets PRIVATE pelmora_warnings)
