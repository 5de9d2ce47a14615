/*
 * Translates a plain description of a serial line into the kernel's `termios2` flags. The rate is
 * looked up first, and an unknown one ends the work before anything is changed. After that, rate
 * and character size are cleared and set together, followed by stop bits, parity and flow control,
 * and `makeRaw` last turns off the terminal's own handling of bytes. Flags that none of these
 * steps touch keep the values that the caller passed in.
 */
#include "platform/serial/serial_options.h"

#include <algorithm>
#include <asm/termbits.h>
#include <iterator>

namespace {

struct Rate {
    int baud;
    tcflag_t code;
};

// BOTHER takes the rate from the speed fields.
constexpr Rate kRates[] = {
    {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},     {7200, BOTHER},
    {9600, B9600},   {14400, BOTHER}, {19200, B19200},   {28800, BOTHER},   {38400, B38400},
    {57600, B57600}, {76800, BOTHER}, {115200, B115200}, {230400, B230400},
};

void setFlags(tcflag_t& flags, tcflag_t mask, bool on)
{
    flags = on ? flags | mask : flags & ~mask;
}

tcflag_t characterSize(int dataBits)
{
    return dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
}

void setParity(tcflag_t& control, int parity)
{
    // PARODD matters only while PARENB is set, so it may stay as it was here, but even parity has
    // to clear it.
    if (parity == noParity)
        control &= ~PARENB;
    else if (parity == evenParity)
        control = (control | PARENB) & ~PARODD;
    else if (parity == oddParity)
        control |= PARENB | PARODD;
}

void makeRaw(termios2& settings)
{
    settings.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | IUCLC);
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ECHO | ECHOE | ICANON | ISIG | IEXTEN);
    // CLOCAL ignores the modem's carrier line, so a device that does not drive it still works.
    settings.c_cflag |= CREAD | CLOCAL;
    // With a minimum of 0 an empty read would look like the end of the device.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

} // namespace

bool applySerialOptions(const SerialOptions& options, termios2& settings)
{
    const Rate* rate = std::ranges::find(kRates, options.baudRate, &Rate::baud);
    if (rate == std::end(kRates))
        return false;

    // Without a code of its own, input runs at the rate of output.
    settings.c_cflag &= ~(CBAUD | CIBAUD | CSIZE);
    // For 7200 baud and 7 data bits this sets BOTHER | CS7, and the next line supplies the 7200.
    settings.c_cflag |= rate->code | characterSize(options.dataBits);
    settings.c_ispeed = settings.c_ospeed = speed_t(rate->baud);
    setFlags(settings.c_cflag, CSTOPB, options.twoStopBits);
    setParity(settings.c_cflag, options.parity);
    setFlags(settings.c_cflag, CRTSCTS, options.hardwareFlowControl);
    setFlags(settings.c_iflag, IXON | IXOFF | IXANY, options.softwareFlowControl);
    makeRaw(settings);
    return true;
}
