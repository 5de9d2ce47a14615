/*
 * Reads a serial device on a thread of its own into a queue, from which the language takes single
 * bytes. Each pass reads until nothing waits before it sends the owner one message, and the end of
 * the loop sends another. Closing only clears the running flag and raises the signal that ends the
 * loop; cleaning up also lets go of the owner and closes the device at once.
 */
#include "lang/io/serial/serial_port.h"

#include "lang/runtime/interpreter/entry.h"

SerialPort::SerialPort(KroObject* owner, const std::string& path, const SerialOptions& options)
    : mOwner(owner),
      mDevice(path, options),
      mWatched(mDevice.duplicate()),
      mReader([this](std::stop_token cleanedUp) { threadLoop(cleanedUp); })
{
}

std::optional<uint8_t> SerialPort::next()
{
    return mReceived.HasData() ? std::optional(mReceived.Get()) : std::nullopt;
}

bool SerialPort::put(uint8_t byte)
{
    return mIsRunning && mDevice.write(byte);
}

void SerialPort::close()
{
    mIsRunning = false;
    mClosing.raise();
}

void SerialPort::cleanUp()
{
    retire();
    mOwner.reset();
    mReader.request_stop();
    close();
    mDevice.close();
}

void SerialPort::threadLoop(const std::stop_token& cleanedUp)
{
    while (mClosing.waitUntilReadable(mWatched.get()) && readPass(cleanedUp)) {
    }
    mIsRunning = false;
    mWatched.reset();
    mDevice.close();
    notify("prDoneAction", cleanedUp);
}

// Reads all that waits, and announces it once. False when the device is gone.
bool SerialPort::readPass(const std::stop_token& cleanedUp)
{
    uint8_t buffer[bufferSize];
    bool anyArrived = false;
    std::optional<size_t> size;
    // An empty answer means that the device is gone, and 0 that nothing waits. Both end the loop,
    // and has_value below tells them apart.
    while (mIsRunning && (size = mDevice.read(buffer)) > 0u) {
        enqueue(std::span(buffer, *size));
        anyArrived = true;
    }
    if (anyArrived && mIsRunning)
        notify("prDataAvailable", cleanedUp);
    return size.has_value();
}

void SerialPort::enqueue(std::span<const uint8_t> bytes)
{
    for (const uint8_t byte : bytes) {
        // A full queue drops the rest of this read and counts one error, however many bytes are
        // lost.
        if (!mReceived.Put(byte)) {
            ++mReceiveErrors;
            return;
        }
    }
}

void SerialPort::notify(std::string_view selector, const std::stop_token& cleanedUp)
{
    const auto send = [&](LanguageEntry& entry) {
        if (mOwner)
            entry.send(mOwner.get(), selector);
    };
    enterLanguageNow(OSAccess::Denied, send, cleanedUp);
}
