// The options of quzari_synth.
#pragma once

#include "server/server.h"

#include <memory>
#include <netinet/in.h>
#include <optional>
#include <span>
#include <string>

namespace server {

struct CommandLine {
    WorldOptions world = kDefaultWorldOptions; // its texts are the words of the command line
    std::optional<int> udpPort;
    std::optional<int> tcpPort;
    uint32_t address = INADDR_LOOPBACK;    // where the ports listen, in host byte order
    std::unique_ptr<std::string> password; // what `world.mPassword` points at
};

// Reads the words behind the program's name, and overwrites a password among them, so that the process
// list does not show it. Nothing, after printing the usage, when they are wrong or ask for help.
std::optional<CommandLine> ParseCommandLine(std::span<char*> words);

} // namespace server
