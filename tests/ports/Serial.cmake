pelmora_test(ports_serial_tests
    SOURCES PortChoiceTest.cpp SerialRingTest.cpp CommDev2Test.cpp
    LIBS ports_serial util)
