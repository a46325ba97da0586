pelmora_test(ports_enum_tests
    SOURCES PortEnumTest.cpp PortEnumChoiceTest.cpp
    LIBS ports_enum)
