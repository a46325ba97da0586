# Every view kind the program registers, together at start-up and one after the other from its
# command, against the simulated receiver.
if(TARGET views_channels AND TARGET views_solution AND TARGET views_neu AND TARGET views_iono
   AND TARGET views_monitor AND TARGET views_debug AND TARGET views_textviews)
    pelmora_view_e2e_test(views_all_e2e_tests TIMEOUT 900
        LIBS views_program
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/AllViewsE2eTest.cpp)
endif()
