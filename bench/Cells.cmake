# The BeiDou table's update pass and full paint (the largest cell family), on the recording surface.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET elements_cells)
    add_executable(cells_bench ${CMAKE_CURRENT_LIST_DIR}/cells_bench.cpp)
    target_include_directories(cells_bench PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(cells_bench PRIVATE elements_cells decode_test_support benchmark::benchmark pelmora_warnings)
endif()
