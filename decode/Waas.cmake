# SBAS decoder, ionospheric grid and the stored SBAS state.
add_library(decode_waas STATIC
    ${CMAKE_CURRENT_LIST_DIR}/WaasDecoder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IonoGrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WaasStore.cpp
)
target_link_libraries(decode_waas PUBLIC decode_core platform PRIVATE pelmora_warnings)
