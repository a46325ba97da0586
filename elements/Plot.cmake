# The strip chart, drawn through the platform's surface (no Qt), tested with the recording one.
add_library(elements_plot STATIC ${CMAKE_CURRENT_LIST_DIR}/GenPlot.cpp)
target_link_libraries(elements_plot PUBLIC platform PRIVATE pelmora_warnings)
