pelmora_test(decode_waas_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/WaasDecoderTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WaasStoreTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/IonoGridTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WaasDumpTest.cpp
    LIBS decode_waas)
# The tool's own run is checked here too, when the tool is part of the build.
if(TARGET sbas-dump)
    add_dependencies(decode_waas_tests sbas-dump)
    target_compile_definitions(decode_waas_tests PRIVATE SBAS_DUMP_PATH="$<TARGET_FILE:sbas-dump>")
endif()
