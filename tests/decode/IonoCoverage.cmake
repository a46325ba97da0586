# The ionosphere map's coverage over a profile of its own.
pelmora_test(decode_iono_coverage_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/IonoCoverageTest.cpp
             LIBS decode_iono_coverage)
target_include_directories(decode_iono_coverage_tests PRIVATE ${PROJECT_SOURCE_DIR})
