# Whole-stream throughput of the decoder manager, and its Google Benchmark.
add_executable(decode-throughput ${CMAKE_CURRENT_LIST_DIR}/decode_throughput.cpp)
target_link_libraries(decode-throughput PRIVATE decode_msgs pelmora_warnings)

add_executable(make-decode-stream ${CMAKE_CURRENT_LIST_DIR}/make_decode_stream.cpp)
target_include_directories(make-decode-stream PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(make-decode-stream PRIVATE platform pelmora_warnings)

find_package(benchmark QUIET)
if(benchmark_FOUND)
    add_executable(decode_bench ${CMAKE_CURRENT_LIST_DIR}/decode_bench.cpp)
    target_include_directories(decode_bench PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(decode_bench PRIVATE decode_test_support benchmark::benchmark pelmora_warnings)
endif()
