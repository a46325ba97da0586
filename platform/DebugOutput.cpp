#include "platform/DebugOutput.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_lock;
platform::DebugSink g_sink;
} // namespace

void OutputDebugString(std::string_view text)
{
    // Port threads write here too; one lock keeps their lines whole.
    std::lock_guard guard(g_lock);
    if (g_sink) {
        g_sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

namespace platform {

DebugSink SetDebugOutputSink(DebugSink sink)
{
    std::lock_guard guard(g_lock);
    DebugSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

} // namespace platform
