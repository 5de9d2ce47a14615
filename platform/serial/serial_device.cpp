// The C library's terminal calls know only the standard rates, so this talks to the kernel itself.
#include "platform/serial/serial_device.h"

#include <asm/termbits.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <system_error>

namespace {

// The message is taken from errno, so the system call has to be the argument itself, with nothing
// run in between.
int checked(int result)
{
    if (result < 0)
        throw SerialError(std::generic_category().message(errno));
    return result;
}

} // namespace

SerialDevice::SerialDevice(const std::string& path, const SerialOptions& options)
    : mDevice(checked(open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))),
      mFoundSettings(std::make_unique<termios2>())
{
    // This stands outside the try block because `close` writes the found settings back, and until
    // this call succeeds there are none to write.
    checked(ioctl(mDevice.get(), TCGETS2, mFoundSettings.get()));
    try {
        configure(options);
    } catch (const SerialError&) {
        // The destructor does not run when a constructor throws, so the claim and the settings are
        // given back here.
        close();
        throw;
    }
}

SerialDevice::~SerialDevice()
{
    close();
}

void SerialDevice::configure(const SerialOptions& options)
{
    if (options.exclusive) {
        checked(ioctl(mDevice.get(), TIOCEXCL));
        // Set only once the claim succeeded, so that `close` gives up no claim that was not made
        // here.
        mIsClaimed = true;
    }
    // Changes go into a copy, since `close` needs the found settings unaltered.
    termios2 settings = *mFoundSettings;
    if (!applySerialOptions(options, settings))
        throw SerialError("unsupported baudrate");
    checked(ioctl(mDevice.get(), TCSETSF2, &settings));
}

FileDescriptor SerialDevice::duplicate() const
{
    const std::lock_guard lock(mMutex);
    return FileDescriptor(checked(fcntl(mDevice.get(), F_DUPFD_CLOEXEC, 0)));
}

std::optional<size_t> SerialDevice::read(std::span<uint8_t> buffer)
{
    const std::lock_guard lock(mMutex);
    // A closed device counts as a read of 0 bytes, which below means the end; an empty line fails
    // with EAGAIN instead and answers 0.
    const ssize_t size = mDevice ? ::read(mDevice.get(), buffer.data(), buffer.size()) : 0;
    if (size < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    return size > 0 ? std::optional(size_t(size)) : std::nullopt;
}

bool SerialDevice::write(uint8_t byte)
{
    const std::lock_guard lock(mMutex);
    return mDevice && ::write(mDevice.get(), &byte, 1) == 1;
}

void SerialDevice::close()
{
    const std::lock_guard lock(mMutex);
    if (!mDevice)
        return;
    // Flushing comes first, so that bytes still queued do not go out at the restored rate.
    ioctl(mDevice.get(), TCFLSH, TCIOFLUSH);
    ioctl(mDevice.get(), TCSETS2, mFoundSettings.get());
    // The claim would otherwise last as long as a duplicate does.
    if (mIsClaimed)
        ioctl(mDevice.get(), TIOCNXCL);
    mDevice.reset();
}
