# The program under a file-size limit, with a preloaded robot that plays the user.
if(TARGET pelmora AND TARGET receiver_sim_core)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    add_library(pelmora_user_robot SHARED ${CMAKE_CURRENT_LIST_DIR}/UserRobot.cpp)
    set_target_properties(pelmora_user_robot PROPERTIES AUTOMOC OFF)
    target_link_libraries(pelmora_user_robot PRIVATE Qt6::Widgets pelmora_warnings)
    target_include_directories(pelmora_user_robot PRIVATE ${PROJECT_SOURCE_DIR})

    pelmora_test(pelmora_limit_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/FileSizeLimitE2eTest.cpp
                 LIBS receiver_sim_core)
    target_include_directories(pelmora_limit_e2e_tests PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_definitions(pelmora_limit_e2e_tests PRIVATE
        PELMORA_PATH="$<TARGET_FILE:pelmora>" USER_ROBOT_PATH="$<TARGET_FILE:pelmora_user_robot>")
    add_dependencies(pelmora_limit_e2e_tests pelmora pelmora_user_robot)
endif()
