# The ionosphere view, its dialogs and their Qt-free logic.
if(TARGET views_channels AND TARGET elements_iono)
    add_library(views_iono_logic STATIC ${CMAKE_CURRENT_LIST_DIR}/IonoLogic.cpp)
    target_link_libraries(views_iono_logic PUBLIC decode_iono_coverage platform PRIVATE pelmora_warnings)

    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(views_iono STATIC ${CMAKE_CURRENT_LIST_DIR}/IonoView.cpp)
    set_target_properties(views_iono PROPERTIES AUTOMOC OFF)
    target_link_libraries(views_iono PUBLIC views_iono_logic views_channels elements_iono Qt6::Widgets
                          PRIVATE pelmora_warnings)
endif()
