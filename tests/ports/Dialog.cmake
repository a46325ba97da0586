# The Open Receiver dialog, offscreen.
if(TARGET ports_dialog)
    pelmora_test(ports_dialog_tests SOURCES OpenReceiverDlgTest.cpp LIBS ports_dialog)
    set_target_properties(ports_dialog_tests PROPERTIES AUTOMOC OFF)
endif()
