# The user's reference position: kept in the profile, read by the logs, the cells and the shell.
add_library(decode_location STATIC ${CMAKE_CURRENT_LIST_DIR}/UserLocation.cpp)
target_link_libraries(decode_location PUBLIC decode_msgs decode_layouts platform PRIVATE pelmora_warnings)
