# The indicator lamp's paint, headless.
if(TARGET elements_lamp)
    pelmora_test(elements_lamp_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/LampTest.cpp LIBS elements_lamp)
    target_include_directories(elements_lamp_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()
