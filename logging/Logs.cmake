# The log-file writer, the log file state and the text and phase logs, without Qt.
add_library(logging_logs STATIC
    ${CMAKE_CURRENT_LIST_DIR}/LogFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WrittenFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogFileState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PhaseLog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogDialogs.cpp
)
target_link_libraries(logging_logs PUBLIC platform decode logging_settings PRIVATE pelmora_warnings)
