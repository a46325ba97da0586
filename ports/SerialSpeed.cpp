/*
 * Maps the listed baud rates to termios2 speed codes and sets or reads a tty's speed with the
 * TCGETS2 and TCSETS2 ioctls. kSpeeds pairs each rate with its code. kRates repeats the rates as a
 * plain array so ListedBaudRates can hand out a span, and a compile-time check keeps both tables
 * in the same order.
 */
#include "ports/SerialSpeed.h"

#include <algorithm>
#include <asm/termbits.h>
#include <cerrno>
#include <iterator>
#include <sys/ioctl.h>

namespace serial {

namespace {

struct SSpeed {
    DWORD baud;
    tcflag_t code; // BOTHER for the rates the kernel has no constant for
};

constexpr SSpeed kSpeeds[] = {
    {110, B110},       {300, B300},         {600, B600},       {1200, B1200},
    {2400, B2400},     {4800, B4800},       {9600, B9600},     {14400, BOTHER},
    {19200, B19200},   {38400, B38400},     {56000, BOTHER},   {57600, B57600},
    {115200, B115200}, {128000, BOTHER},    {230400, B230400},
};

constexpr DWORD kRates[] = {110,  300,  600,   1200,  2400,  4800,   9600,  14400,
                            19200, 38400, 56000, 57600, 115200, 128000, 230400};

// Fails the build when the two tables differ in length or in any rate at the same index.
static_assert([] {
    static_assert(std::size(kRates) == std::size(kSpeeds));
    for (size_t i = 0; i < std::size(kRates); ++i)
        if (kRates[i] != kSpeeds[i].baud)
            return false;
    return true;
}());

} // namespace

std::span<const DWORD> ListedBaudRates()
{
    return kRates;
}

bool IsListedBaudRate(DWORD baud)
{
    return std::find(std::begin(kRates), std::end(kRates), baud) != std::end(kRates);
}

bool SetBaudRate(int fd, DWORD baud)
{
    const SSpeed* speed = std::find_if(std::begin(kSpeeds), std::end(kSpeeds),
                                       [baud](const SSpeed& s) { return s.baud == baud; });
    // An unlisted rate is refused before the device is touched, with errno set as for a driver
    // refusal.
    if (speed == std::end(kSpeeds)) {
        errno = EINVAL;
        return false;
    }
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    // Input speed bits of 0 mean "same as output", so one rate serves both directions.
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    // With BOTHER the driver takes the rate from the numeric c_ispeed and c_ospeed set below.
    t.c_cflag |= speed->code;
    t.c_ispeed = baud;
    t.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &t) == 0;
}

DWORD GetBaudRate(int fd)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return 0;
    // The numeric output speed; the 0 returned on failure is no listed rate.
    return t.c_ospeed;
}

} // namespace serial
