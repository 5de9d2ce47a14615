// An open serial device. No call waits for the line, and any thread may make any of them.
#pragma once

#include "foundation/files/file_descriptor.h"
#include "platform/serial/serial_options.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

struct SerialError : std::runtime_error {
    using runtime_error::runtime_error;
};

class SerialDevice {
public:
    // Throws SerialError.
    SerialDevice(const std::string& path, const SerialOptions& options);
    ~SerialDevice();

    // A second descriptor, to wait on: `close` on another thread cannot take it away. Throws SerialError.
    FileDescriptor duplicate() const;

    // How many bytes were waiting. Nothing when the device is closed or gone.
    std::optional<size_t> read(std::span<uint8_t> buffer);
    bool write(uint8_t byte);

    // Discards what is under way, and restores the settings that were found.
    void close();

private:
    void configure(const SerialOptions& options);

    mutable std::mutex mMutex;
    FileDescriptor mDevice;
    const std::unique_ptr<termios2> mFoundSettings;
    bool mIsClaimed = false;
};
