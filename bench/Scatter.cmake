# The scatter view's update and paint with the real charting library.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET views_scatter AND TARGET pelmora_chart)
    add_executable(scatter_bench ${CMAKE_CURRENT_LIST_DIR}/scatter_bench.cpp)
    set_target_properties(scatter_bench PROPERTIES AUTOMOC OFF)
    target_include_directories(scatter_bench PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(scatter_bench PRIVATE views_scatter benchmark::benchmark pelmora_warnings)
    add_dependencies(scatter_bench pelmora_chart)
endif()
