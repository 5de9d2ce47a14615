/*
 * Starts the program with the test plug-in and exchanges OSC packets with it over UDP or TCP.
 * `RunningSynth` returns from its constructor once the ready message has been printed, so a
 * `Client` made afterwards finds the ports open. `Client` hides the framing that TCP needs and
 * turns replies, silence and a lost connection into text that a test can compare.
 * `longestCleanRun` judges recorded sound by the tone that `toneCommand` starts.
 */
#include "tests/server/program/running_synth.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <poll.h>

namespace test {

std::vector<std::string> synthCommand(const std::string& options)
{
    std::vector<std::string> command{binPath("quzari_synth"), "-U", testPluginFolder(), "-D", "0"};
    std::istringstream words(options);
    for (std::string word; words >> word;)
        command.push_back(word);
    return command;
}

std::string toneCommand()
{
    DefBuilder def("tone");
    def.unit("TestOut", kAudioRate, {0, def.unit("TestTone", kAudioRate, {toneFrequency})}, 0);
    // The second blob is a completion message: the server performs it after it has taken in the
    // definition, so the note cannot come too early.
    return message("/d_recv", {Blob{def.bytes()}, Blob{parseMessage("/s_new tone 1000")}});
}

// Each sample of a sine follows from the two before it. Silence does too, so it is ruled out.
size_t longestCleanRun(std::span<const float> samples, double sampleRate)
{
    constexpr double tolerance = 0.002;
    // sin(n + 1) = 2 cos(w) sin(n) - sin(n - 1) for steps of w, whatever the phase and amplitude.
    // At 44100 Hz the factor is about 1.99607. A dropped or repeated stretch breaks the rule where
    // the ends meet.
    const double factor = 2 * std::cos(2 * std::numbers::pi * toneFrequency / sampleRate);
    size_t longest = 0, run = 0;
    for (size_t i = 2; i < samples.size(); ++i) {
        const bool follows = std::abs(samples[i] - (factor * samples[i - 1] - samples[i - 2])) < tolerance;
        // One zero sample is allowed, as a sine may pass through it; two in a row count as
        // silence. The first two samples have no history, so a perfect tone of n samples gives n -
        // 2.
        run = follows && (samples[i] != 0 || samples[i - 1] != 0) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

void killService(const std::string& name)
{
    kill(std::stoi(readFile("/run/sandbox/" + name + ".pid")), SIGKILL);
}

Client::Client(Transport transport, uint32_t address, uint32_t from)
    : mTransport(transport), mSocket(transport == Transport::udp ? makeUdpSocket() : makeTcpSocket())
{
    // Port 0 lets the system choose a free port; what matters is the address that the server sees.
    if (from != INADDR_ANY && !bindToPort(mSocket.get(), 0, from))
        throw std::runtime_error("cannot bind");
    const sockaddr_in synth = makeSockAddr(address, synthPort);
    // For UDP this sends nothing and just fixes the peer, so a missing server shows up later, as
    // an error on the socket in `receive`.
    if (connect(mSocket.get(), reinterpret_cast<const sockaddr*>(&synth), sizeof synth) != 0)
        throw std::runtime_error("cannot connect");
}

void Client::send(const std::string& packet)
{
    // TCP is a stream without packet bounds, so the size goes in front. `sendRaw` leaves it out,
    // which lets a test send broken framing.
    sendRaw(mTransport == Transport::tcp ? int32Bytes(int32_t(packet.size())) + packet : packet);
}

void Client::sendRaw(const std::string& bytes)
{
    sendall(mSocket.get(), bytes);
}

std::string Client::receive()
{
    pollfd readable{mSocket.get(), POLLIN};
    if (!waitUntil([&] { return poll(&readable, 1, 0) > 0; }))
        return "<silent>";
    if (readable.revents & POLLERR)
        return "<closed>";
    if (mTransport == Transport::tcp) {
        // A connection that the server closed also counts as readable, but yields no packet.
        const auto packet = receiveFramed(mSocket.get(), mNeverStop);
        return packet ? describe({packet->data(), packet->size()}) : "<closed>";
    }
    char buffer[8192];
    sockaddr_in sender;
    return describe({buffer, receiveDatagram(mSocket.get(), buffer, sender, mNeverStop)});
}

std::string Client::ask(const std::string& words)
{
    // The answer is simply the next reply to arrive, so replies to earlier commands have to be
    // received first.
    send(parseMessage(words));
    return receive();
}

RunningSynth::RunningSynth(const std::string& options)
    : Process(
        synthCommand("-u " + std::to_string(synthPort) + " -t " + std::to_string(synthPort) + " " + options))
{
    // The base class is complete by now, so its destructor still runs when this throws.
    if (!waitForOutput("Quzari 3 server ready..\n"))
        throw std::runtime_error(output());
}

std::string RunningSynth::quit(uint32_t address)
{
    EXPECT_EQ(Client(Transport::udp, address).ask("/quit"), "/done /quit");
    const Outcome outcome = finish();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    return outcome.output;
}

} // namespace test
