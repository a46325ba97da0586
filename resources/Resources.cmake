# The resource tables (menus, toolbar, strings, accelerators): plain data, no Qt.
if(NOT TARGET pelmora_resources)
    add_library(pelmora_resources STATIC ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp)
    target_link_libraries(pelmora_resources PUBLIC platform PRIVATE pelmora_warnings)
endif()
