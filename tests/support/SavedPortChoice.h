#pragma once
// The port choice as a test found it, put back when the test ends.
#include "ports/PortChoice.h"

#include <vector>

namespace testsupport {

struct SSavedPortChoice {
    SSavedPortChoice() = default;
    SSavedPortChoice(const SSavedPortChoice&) = delete;
    SSavedPortChoice& operator=(const SSavedPortChoice&) = delete;
    ~SSavedPortChoice()
    {
        thePortList = list;
        thePortNumber = number;
        theBaudRate = baud;
        thePortIndex = index;
    }

    const std::vector<SSerInfo> list = thePortList;
    const int number = thePortNumber;
    const DWORD baud = theBaudRate;
    const int index = thePortIndex;
};

} // namespace testsupport
