# The decoder manager and the decoders, driven through the global objects with the shared stream
# builder; and the fuzz target (its own clang build, see scripts/fuzz-run).
if(PELMORA_FUZZ)
    # Only in the fuzz build: libFuzzer's main, every library instrumented by the flags the script
    # passes (-fsanitize=fuzzer-no-link,address,undefined).
    add_executable(decode_fuzz ${PROJECT_SOURCE_DIR}/tests/fuzz/decode_fuzz.cpp)
    target_include_directories(decode_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(decode_fuzz PRIVATE decode_test_support pelmora_warnings)
    target_link_options(decode_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
    return()
endif()

pelmora_test(decode_msgs_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/DataObjectMgrTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/StreamTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TextDecodersTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BinaryDecodersTest.cpp
    LIBS decode_msgs)
target_include_directories(decode_msgs_tests PRIVATE ${PROJECT_SOURCE_DIR})

# The manager's scan against the reference scan, on the simulator's streams among others.
pelmora_test(decode_scan_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ScanDifferentialTest.cpp
    LIBS decode_msgs receiver_sim_core)
target_include_directories(decode_scan_tests PRIVATE ${PROJECT_SOURCE_DIR})

# A short fuzz run in its own clang build: one compile job and one fuzzing process (about a minute
# of one core to build, one to fuzz), with a fixed seed. The limit only ends a hung run: a loaded
# machine may take many times as long to build.
add_test(NAME decode_fuzz_short COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz-run -j 1 -s 1 60)
set_tests_properties(decode_fuzz_short PROPERTIES TIMEOUT 1800 LABELS fuzz)
