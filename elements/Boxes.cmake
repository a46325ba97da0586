# The labelled-box families: the navigation solution and the L-band diagnostics.
add_library(elements_boxes STATIC
    ${CMAKE_CURRENT_LIST_DIR}/DrawGPS.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawLBand.cpp
)
target_link_libraries(elements_boxes PUBLIC elements_cells decode platform PRIVATE pelmora_warnings)
