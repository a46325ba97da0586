# The debug log and the heading compass headless; the two views on the offscreen platform; both end
# to end in the application against the simulated receiver.
if(TARGET views_channels_tests AND TARGET views_debug)
    # The views' life in the main window covers these two kinds as well.
    target_link_libraries(views_channels_tests PRIVATE views_debug)
endif()
