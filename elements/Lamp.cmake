# The indicator lamp's paint, drawn through the platform's surface (no Qt).
add_library(elements_lamp STATIC ${CMAKE_CURRENT_LIST_DIR}/LEDButton.cpp)
target_link_libraries(elements_lamp PUBLIC platform PRIVATE pelmora_warnings)
