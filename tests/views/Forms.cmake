# The form-view base on the offscreen platform: an example form, its data exchange, and the Edit
# commands routed from the main window to it.
if(TARGET views_forms)
    find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
    pelmora_test(views_forms_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormViewTest.cpp LIBS views_forms Qt6::Test)
    set_target_properties(views_forms_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_forms_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/shell)
endif()
# The command window's, text view's and statistics view's logic, headless.
if(TARGET views_text)
    pelmora_test(views_text_tests
        SOURCES
            ${CMAKE_CURRENT_LIST_DIR}/CommandWindowTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/TextPaneTest.cpp
        LIBS views_text)
    target_include_directories(views_text_tests PRIVATE ${PROJECT_SOURCE_DIR})
endif()
# The three views in the main window, offscreen.
if(TARGET views_textviews AND TARGET views_scatter)
    find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
    pelmora_test(views_textviews_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextViewsTest.cpp
                 LIBS views_textviews views_scatter Qt6::Test)
    add_dependencies(views_textviews_tests pelmora_chart)
    set_target_properties(views_textviews_tests PROPERTIES AUTOMOC OFF)
    target_include_directories(views_textviews_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests/shell)
endif()
# The three views end to end against the simulated receiver.
if(TARGET views_textviews)
    pelmora_view_e2e_test(views_text_e2e_tests TIMEOUT 900 LIBS views_textviews
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextViewsE2eTest.cpp)
endif()
