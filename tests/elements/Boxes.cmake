# The labelled-box families, headless on the recording surface.
if(TARGET elements_boxes)
    pelmora_test(elements_boxes_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SolutionBoxesTest.cpp LIBS elements_boxes)
    target_include_directories(elements_boxes_tests PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
endif()
