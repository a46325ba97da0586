# The simulated receiver: its logic in-process, the program on a pseudo-terminal, and its output
# through the decoder manager.
set(receiver_sim_test_sources
    ${CMAKE_CURRENT_LIST_DIR}/ReceiverSimTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReceiverSimPtyTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReceiverSimLocationTest.cpp
)
if(TARGET decode_msgs)
    list(APPEND receiver_sim_test_sources ${CMAKE_CURRENT_LIST_DIR}/ReceiverSimDecodeTest.cpp)
endif()
pelmora_test(receiver_sim_tests SOURCES ${receiver_sim_test_sources} LIBS receiver_sim_core decode)
target_compile_definitions(receiver_sim_tests PRIVATE RECEIVER_SIM_PATH="$<TARGET_FILE:receiver-sim>")
add_dependencies(receiver_sim_tests receiver-sim)
if(TARGET decode_waas)
    target_compile_definitions(receiver_sim_tests PRIVATE RECEIVER_SIM_HAVE_WAAS)
endif()
