# Drawing cells, the GPS L1 table and the residual adjuster, headless on the recording surface.
if(TARGET elements_cells)
    pelmora_test(elements_cells_tests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/GpsL1TableTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ResidualAdjusterTest.cpp
        LIBS elements_cells)
    target_include_directories(elements_cells_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()
