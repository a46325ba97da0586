#pragma once
// Something bytes can be written to (a log file); lets the decoders hand frames out without knowing
// the writer.
#include "platform/Types.h"

#include <cstddef>

class CByteSink {
public:
    virtual ~CByteSink() = default;
    virtual BOOL WriteBytes(const void* data, std::size_t n) = 0;
};
