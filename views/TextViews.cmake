# The command window's, text view's and statistics view's logic, without Qt: the command list and
# history, sending and reply gathering, the text panes' line model and the statistics fields.
add_library(views_text STATIC
    ${CMAKE_CURRENT_LIST_DIR}/HistoryLines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandHelp.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextPane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Statistics.cpp
)
target_include_directories(views_text PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(views_text PUBLIC decode platform PRIVATE pelmora_warnings)

# The three views on the form-view base.
if(TARGET views_forms AND TARGET views_channels)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(views_textviews STATIC
        ${CMAKE_CURRENT_LIST_DIR}/ViewRecvCmd.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ViewText.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ViewStatistics.cpp
    )
    set_target_properties(views_textviews PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_textviews PUBLIC views_text views_forms views_channels shell_app Qt6::Widgets
                          PRIVATE pelmora_warnings)
endif()
