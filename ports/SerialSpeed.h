#pragma once
// Line speeds. Kept apart because the kernel's termios2 header cannot share a file with <termios.h>.
#include "platform/Types.h"

#include <span>

namespace serial {

// The rates the Open Receiver dialog offers, in its order.
std::span<const DWORD> ListedBaudRates();
bool IsListedBaudRate(DWORD baud);

// Sets the input and output speed of an open tty; rates without a Bnnn constant go through BOTHER.
// False (errno set) when the driver refuses; a rate that is not listed is refused with EINVAL.
bool SetBaudRate(int fd, DWORD baud);
// The output speed the driver holds, 0 when it cannot be read.
DWORD GetBaudRate(int fd);

} // namespace serial
