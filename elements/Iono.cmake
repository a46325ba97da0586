# The ionosphere map cells over the SBAS grid model. No Qt.
add_library(elements_iono STATIC ${CMAKE_CURRENT_LIST_DIR}/DrawIono.cpp)
target_link_libraries(elements_iono PUBLIC elements_cells decode_waas PRIVATE pelmora_warnings)
