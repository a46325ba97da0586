pelmora_test(logging_tests
    SOURCES LogFileTest.cpp LogFileStateTest.cpp TextLogTest.cpp PhaseLogTest.cpp LogDialogsTest.cpp
    LIBS logging_logs)
