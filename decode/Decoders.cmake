# The decoder manager, the text-line and binary-message decoders, and their global objects.
add_library(decode_msgs STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ClaimTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DataObjectMgr.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextDecoders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BinaryDecoders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecoderGlobals.cpp
)
target_link_libraries(decode_msgs PUBLIC decode_core decode_layouts decode_waas PRIVATE pelmora_warnings)

# Rebuilding the decoder globals between tests; never linked into the program.
add_library(decode_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/DecoderReset.cpp)
target_link_libraries(decode_test_support PUBLIC decode_msgs PRIVATE pelmora_warnings)
