# The strip chart, headless on the recording surface.
if(TARGET elements_plot)
    pelmora_test(elements_plot_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/GenPlotTest.cpp LIBS elements_plot)
    target_include_directories(elements_plot_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()
