# The debug view's work per debug line (update pass and log) and the heading view's per sentence.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET views_debug_logic)
    add_executable(debug_bench ${CMAKE_CURRENT_LIST_DIR}/debug_bench.cpp)
    target_include_directories(debug_bench PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(debug_bench PRIVATE views_debug_logic decode_test_support benchmark::benchmark pelmora_warnings)
endif()
