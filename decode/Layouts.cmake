# Message layouts, channel-record conversions, GPS time and geodesy: plain functions over buffers.
add_library(decode_layouts STATIC
    ${CMAKE_CURRENT_LIST_DIR}/MsgLayouts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChanRecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GpsTime.cpp
)
target_link_libraries(decode_layouts PUBLIC platform PRIVATE pelmora_warnings)
