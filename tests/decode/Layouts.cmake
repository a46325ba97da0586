pelmora_test(decode_layouts_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MsgLayoutsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ChanRecordTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/GpsTimeTest.cpp
    LIBS decode_layouts decode_core)
