# The ionosphere map: UpdateAll and a full paint of the whole-world grid.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET elements_iono AND TARGET platform_qt_draw)
    add_executable(iono_bench ${CMAKE_CURRENT_LIST_DIR}/iono_bench.cpp)
    set_target_properties(iono_bench PROPERTIES AUTOMOC OFF)
    target_include_directories(iono_bench PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(iono_bench PRIVATE elements_iono platform_qt_draw benchmark::benchmark pelmora_warnings)
endif()
