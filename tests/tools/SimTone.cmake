# The scatter tone's phase across blocks, in the simulator's own test program.
if(TARGET receiver_sim_tests)
    target_sources(receiver_sim_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SimToneTest.cpp)
endif()
