# Drawing cells, the channel tables, the almanac and the residual adjuster, headless on the recording surface.
if(TARGET elements_cells)
    pelmora_test(elements_cells_tests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/GpsL1TableTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ResidualAdjusterTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/GnssTablesTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/BeiDouTableTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/L2TablesTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/AlmanacTableTest.cpp
        LIBS elements_cells)
    target_include_directories(elements_cells_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()
