# The log-file writer and the log file state.
add_library(logging_logs STATIC
    ${CMAKE_CURRENT_LIST_DIR}/LogFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LogFileState.cpp
)
target_link_libraries(logging_logs PUBLIC platform logging_settings PRIVATE pelmora_warnings)
