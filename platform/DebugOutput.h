#pragma once
// Stand-in for the debugger's output channel: text goes to stderr unless a test captures it.
#include <functional>
#include <string_view>

void OutputDebugString(std::string_view text);

namespace platform {

using DebugSink = std::function<void(std::string_view)>;
// Replaces where debug text goes (empty = stderr); returns the previous sink. Thread-safe.
DebugSink SetDebugOutputSink(DebugSink sink);

} // namespace platform
