# Drawing cells: the device and cell base, the family engine, the channel tables, the almanac and the
# residual adjuster. No Qt: drawn through the platform's surface, tested with the recording one.
add_library(elements_cells STATIC
    ${CMAKE_CURRENT_LIST_DIR}/DrawingElement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CellFamily.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawChan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawGnssChan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawBeiDouChan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawChanL2.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawAlman.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ResidualAdjuster.cpp
)
target_link_libraries(elements_cells PUBLIC decode platform PRIVATE pelmora_warnings)
