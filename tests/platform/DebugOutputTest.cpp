/*
 * Checks that SetDebugOutputSink sends OutputDebugString text to a callback and returns the
 * previous sink, and that putting that sink back ends the capture.
 */
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <string>

TEST(DebugOutput, ASinkCapturesTheTextAndCanBeRemoved)
{
    std::string captured;
    auto old = platform::SetDebugOutputSink([&](std::string_view t) { captured += t; });
    OutputDebugString("<A-CE-5>");
    OutputDebugString(" more");
    platform::SetDebugOutputSink(std::move(old));
    OutputDebugString("to stderr\n");
    EXPECT_EQ(captured, "<A-CE-5> more");
}
