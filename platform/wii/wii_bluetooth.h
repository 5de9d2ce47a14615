// Finds a Wii remote over Bluetooth, through BlueZ. This has never met a real adapter or remote.
#pragma once

#include "foundation/files/file_descriptor.h"

#include <optional>
#include <stop_token>
#include <string>

// Two non-blocking sequenced-packet sockets. Reports travel both ways on the second.
struct WiiLink {
    FileDescriptor control;
    FileDescriptor interrupt;
    std::string address;
};

bool hasBluetooth();

// One inquiry, which blocks for some seconds. It connects to the remote of that address, or with an empty
// one to the first that answers.
std::optional<WiiLink> findWiiRemote(const std::string& address, const std::stop_token& stop);
