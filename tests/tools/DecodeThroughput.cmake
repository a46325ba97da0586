# The whole-stream tool's promised output, and its counts across chunk sizes.
if(TARGET decode-throughput AND TARGET make-decode-stream)
    add_test(NAME decode_throughput_output
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/decode_throughput_check.sh
                     $<TARGET_FILE:make-decode-stream> $<TARGET_FILE:decode-throughput>)
endif()
