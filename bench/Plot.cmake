# The strip chart's painting: a full repaint of three full charts, and one new segment.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET elements_plot AND TARGET platform_qt_draw)
    add_executable(plot_bench ${CMAKE_CURRENT_LIST_DIR}/plot_bench.cpp)
    target_include_directories(plot_bench PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(plot_bench PRIVATE elements_plot platform_qt_draw benchmark::benchmark pelmora_warnings)
endif()
