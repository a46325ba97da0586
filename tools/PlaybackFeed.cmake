# Feeds a file of raw receiver bytes into the playback buffer.
add_executable(playback-feed ${CMAKE_CURRENT_LIST_DIR}/playback_feed.cpp)
target_link_libraries(playback-feed PRIVATE ports_playback pelmora_warnings)
