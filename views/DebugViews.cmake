# The debug-message view with its log and the heading view: their logic without Qt, then the views.
if(TARGET elements_cells AND TARGET logging_logs)
    add_library(views_debug_logic STATIC
        ${CMAKE_CURRENT_LIST_DIR}/DebugLog.cpp
        ${CMAKE_CURRENT_LIST_DIR}/HeadingCompass.cpp
    )
    target_link_libraries(views_debug_logic PUBLIC elements_cells logging_logs pelmora_resources
                          PRIVATE pelmora_warnings)
endif()

if(TARGET views_channels AND TARGET views_debug_logic AND TARGET logging_dialogs)
    add_library(views_debug STATIC ${CMAKE_CURRENT_LIST_DIR}/DebugViews.cpp)
    set_target_properties(views_debug PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_debug PUBLIC views_debug_logic views_channels logging_dialogs
                          PRIVATE pelmora_warnings)
endif()
