# The ionosphere map's coverage: zones, profile section, normalising and snapping.
add_library(decode_iono_coverage STATIC ${CMAKE_CURRENT_LIST_DIR}/IonoCoverage.cpp)
target_link_libraries(decode_iono_coverage PUBLIC decode_waas platform PRIVATE pelmora_warnings)
