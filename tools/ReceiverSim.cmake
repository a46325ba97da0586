# The simulated receiver: its logic as a library the tests drive on a simulated clock, and a thin
# program around it that serves a pseudo-terminal or records to a file.
add_library(receiver_sim_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/receiver_sim/SkyModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receiver_sim/SbasEncoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receiver_sim/SimMessages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receiver_sim/SimReceiver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receiver_sim/SimOptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/receiver_sim/SimLocation.cpp
)
target_link_libraries(receiver_sim_core PUBLIC decode_core decode_layouts platform PRIVATE pelmora_warnings)

add_executable(receiver-sim ${CMAKE_CURRENT_LIST_DIR}/receiver_sim/main.cpp)
target_link_libraries(receiver-sim PRIVATE receiver_sim_core pelmora_warnings)
