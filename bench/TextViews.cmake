# AppendLine on a full text pane, model and Qt pane.
find_package(benchmark QUIET)
if(benchmark_FOUND AND TARGET views_textviews)
    add_executable(text_pane_bench ${CMAKE_CURRENT_LIST_DIR}/text_pane_bench.cpp)
    set_target_properties(text_pane_bench PROPERTIES AUTOMOC OFF)
    target_include_directories(text_pane_bench PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(text_pane_bench PRIVATE views_textviews benchmark::benchmark pelmora_warnings)
endif()
