# The debug lines' family, part of the cell library.
target_sources(elements_cells PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DrawDebug.cpp)
