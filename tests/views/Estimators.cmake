# The scatter view's estimators, headless.
if(TARGET views_estimators)
    pelmora_test(views_estimators_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EstimatorsTest.cpp LIBS views_estimators)
endif()
