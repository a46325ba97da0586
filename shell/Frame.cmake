# The main frame's logic, without Qt: connection, byte road, panes, decoder subscriptions.
add_library(shell_frame STATIC
    ${CMAKE_CURRENT_LIST_DIR}/MainFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameSeams.cpp
)
target_link_libraries(shell_frame PUBLIC shell_core decode ports logging PRIVATE pelmora_warnings)
