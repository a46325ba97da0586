# The ionosphere map cells, headless on the recording surface.
if(TARGET elements_iono)
    pelmora_test(elements_iono_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IonoMapTest.cpp LIBS elements_iono)
    target_include_directories(elements_iono_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()
