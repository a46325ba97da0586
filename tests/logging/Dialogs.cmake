if(TARGET logging_dialogs)
    pelmora_test(logging_dialog_tests SOURCES LogConfigDlgTest.cpp LIBS logging_dialogs)
endif()
