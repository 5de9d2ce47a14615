// quzari_synth as a process of its own, and clients that talk to it over the network.
#pragma once

#include "platform/network/socket.h"
#include "tests/server/support/stepped_server.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace test {

inline constexpr int synthPort = 57110;
inline constexpr double toneFrequency = 440;

// The program with the test plug-in and these options, which are separated by spaces.
std::vector<std::string> synthCommand(const std::string& options);

// Adds a full-scale tone to the first output.
std::string toneCommand();

// The most consecutive samples that follow the tone's curve.
size_t longestCleanRun(std::span<const float> samples, double sampleRate);

// Kills a service that this test's sandbox started.
void killService(const std::string& name);

enum class Transport { udp, tcp };

// 127.0.0.2 stands for this machine's address on a network, in a sandbox with the service `lan`.
inline constexpr uint32_t lanAddress = 0x7F000002;

class Client {
public:
    // Throws when the connection is refused. The addresses, the server's and this end's, are in host byte
    // order.
    explicit Client(Transport transport, uint32_t address = INADDR_LOOPBACK, uint32_t from = INADDR_ANY);

    void send(const std::string& packet);
    void sendRaw(const std::string& bytes);

    // The next reply as `describe` gives it, or "<closed>" or "<silent>".
    std::string receive();
    std::string ask(const std::string& words);

private:
    Transport mTransport;
    FileDescriptor mSocket;
    StopSignal mNeverStop;
};

// Listens on `synthPort` by both transports. Throws when it does not come up.
class RunningSynth : public Process {
public:
    explicit RunningSynth(const std::string& options);

    // Expects the answer to "/quit", sent to `address`, and a clean exit. Answers what the program printed.
    std::string quit(uint32_t address = INADDR_LOOPBACK);
};

} // namespace test
