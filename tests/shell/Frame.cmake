pelmora_test(shell_frame_tests
    SOURCES MainFrameTest.cpp MainFrameLogsTest.cpp MainFrameTimerTest.cpp UserLocationTest.cpp DataFlowTest.cpp
             NEUSaverTest.cpp
    LIBS shell_frame util)
# One test connects the frame to the simulated receiver.
if(TARGET receiver-sim)
    target_compile_definitions(shell_frame_tests PRIVATE PELMORA_RECEIVER_SIM="$<TARGET_FILE:receiver-sim>")
    add_dependencies(shell_frame_tests receiver-sim)
endif()
