# sbas-dump: runs a raw receiver byte stream through the SBAS decoder and prints the grid.
add_executable(sbas-dump ${CMAKE_CURRENT_LIST_DIR}/sbas_dump.cpp)
target_link_libraries(sbas-dump PRIVATE decode_waas pelmora_warnings)
