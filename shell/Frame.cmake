# The User Location dialog's logic, without Qt (the location itself is in decode/).
add_library(shell_location STATIC ${CMAKE_CURRENT_LIST_DIR}/UserLocation.cpp)
target_link_libraries(shell_location PUBLIC decode platform PRIVATE pelmora_warnings)

include(${PROJECT_SOURCE_DIR}/resources/Resources.cmake)

# The main frame's logic, without Qt: connection, byte road, panes, decoder subscriptions, timer
# duties and receiver identification; the Data Flow dialog's logic.
add_library(shell_frame STATIC
    ${CMAKE_CURRENT_LIST_DIR}/MainFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameSeams.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameLogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainFrameTimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataFlow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NEUSaver.cpp
)
target_link_libraries(shell_frame PUBLIC shell_core shell_location decode ports logging
                      PRIVATE pelmora_resources pelmora_warnings)
