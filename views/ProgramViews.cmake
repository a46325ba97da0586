# The program's whole set of view classes, registered in one call (main and the whole-program tests).
add_library(views_program STATIC ${CMAKE_CURRENT_LIST_DIR}/ProgramViews.cpp)
set_target_properties(views_program PROPERTIES AUTOMOC OFF)
target_link_libraries(views_program PUBLIC views_channels views_scatter views_solution views_neu views_iono
                      views_monitor views_debug views_textviews shell_app PRIVATE pelmora_warnings)
if(TARGET pelmora)
    target_link_libraries(pelmora PRIVATE views_program)
endif()
