// What a language SerialPort holds: a device, and a thread that reads it into a queue and tells the owner.
//
//     open  ->  closing (by `close`, or unplugged; "prDoneAction" follows)  ->  cleaned up
//
// It is used under the language lock and destroyed without it, after `cleanUp`.
#pragma once

#include "foundation/sync/fifo.h"
#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/memory/rooted.h"
#include "platform/network/socket.h"
#include "platform/serial/serial_device.h"

#include <string_view>
#include <thread>

class SerialPort final : public NativeObject {
public:
    // Throws SerialError.
    SerialPort(KroObject* owner, const std::string& path, const SerialOptions& options);

    std::optional<uint8_t> next();
    bool put(uint8_t byte);
    // The reads that overflowed the queue since the last call.
    int takeReceiveErrors() { return mReceiveErrors.exchange(0); }

    void close();
    // Restores and closes the device now. The owner hears no more.
    void cleanUp();

private:
    static constexpr int bufferSize = 8192;

    void threadLoop(const std::stop_token& cleanedUp);
    bool readPass(const std::stop_token& cleanedUp);
    void enqueue(std::span<const uint8_t> bytes);
    void notify(std::string_view selector, const std::stop_token& cleanedUp);

    Rooted mOwner;
    SerialDevice mDevice;
    FileDescriptor mWatched; // the reader's
    StopSignal mClosing;
    std::atomic<bool> mIsRunning = true;
    std::atomic<int> mReceiveErrors = 0;
    QZ_FIFO<uint8_t, bufferSize> mReceived;
    std::jthread mReader;
};
