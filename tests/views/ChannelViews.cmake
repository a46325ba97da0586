# The Qt drawing surface, the view pattern, the GPS L1 channel view and the views' life in the main
# window on the offscreen platform;
# the views end to end in the application against the simulated receiver.
if(TARGET views_channels)
    pelmora_test(views_channels_tests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/QtSurfaceTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ViewRequestsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ChannelViewTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ViewLifeTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/TableViewsTest.cpp
        LIBS views_channels)
    set_target_properties(views_channels_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_channels_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
    # The views' life in the main window opens every kind the program has.
    target_link_libraries(views_channels_tests PRIVATE views_program)
endif()

if(TARGET views_channels)
    pelmora_view_e2e_test(views_e2e_tests TIMEOUT 900 LIBS views_channels
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChannelViewE2eTest.cpp ${CMAKE_CURRENT_LIST_DIR}/TableViewsE2eTest.cpp)
endif()
