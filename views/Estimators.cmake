# The scatter view's numeric pieces (no Qt).
add_library(views_estimators STATIC ${CMAKE_CURRENT_LIST_DIR}/IqEstimators.cpp)
target_include_directories(views_estimators PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(views_estimators PRIVATE pelmora_warnings)
