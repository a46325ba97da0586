# The charting library's binding (dlopen; no Qt beyond a forward declaration).
add_library(views_chartdll STATIC ${CMAKE_CURRENT_LIST_DIR}/ChartDll.cpp)
target_include_directories(views_chartdll PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(views_chartdll PUBLIC platform PRIVATE ${CMAKE_DL_LIBS} pelmora_warnings)
# The program finds the library beside itself.
if(TARGET pelmora AND TARGET pelmora_chart)
    add_dependencies(pelmora pelmora_chart)
endif()
