# The Open Receiver dialog, offscreen.
if(TARGET ports_dialog)
    pelmora_test(ports_dialog_tests SOURCES OpenReceiverDlgTest.cpp LIBS ports_dialog)
    set_target_properties(ports_dialog_tests PROPERTIES AUTOMOC OFF)
    # Fontconfig keeps its caches until exit; that is not ours to free.
    if(PELMORA_SANITIZE)
        set(dialog_lsan_supp ${CMAKE_CURRENT_BINARY_DIR}/dialog-lsan.supp)
        file(WRITE ${dialog_lsan_supp} "leak:libfontconfig.so\n")
        set_property(TEST ports_dialog_tests APPEND PROPERTY ENVIRONMENT "LSAN_OPTIONS=suppressions=${dialog_lsan_supp}")
    endif()
endif()
