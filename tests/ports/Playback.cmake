pelmora_test(ports_playback_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PlaybackTest.cpp
    LIBS ports_playback)
# The cross-process cases run the real producer tool.
target_compile_definitions(ports_playback_tests PRIVATE PLAYBACK_FEED_PATH="$<TARGET_FILE:playback-feed>")
add_dependencies(ports_playback_tests playback-feed)
