#include "platform/jack_client.h"

#include "platform/host_clock.h"

#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::seconds kNameWait(3);
constexpr std::chrono::milliseconds kNameRetryInterval(5);

} // namespace

// A client that asks for its exact name is refused without being told that the name was the reason, so
// each attempt takes what the server gives and lets a number go again.
OwnedJackClient connectToJackUnderItsName(const char* clientName, jack_status_t* status)
{
    jack_status_t ignored{};
    jack_status_t& said = status ? *status : ignored;
    const auto deadline = std::chrono::steady_clock::now() + kNameWait;
    while (true) {
        OwnedJackClient client = connectToJack(clientName, &said);
        if (!client || (said & JackNameNotUnique) == 0 || std::chrono::steady_clock::now() > deadline)
            return client;
        client.reset();
        std::this_thread::sleep_for(kNameRetryInterval);
    }
}

// A thread that is preempted between two readings would see a wrong offset, so of a few it trusts the one
// that took least time.
int64_t measureHostMinusJackNanos()
{
    constexpr int trials = 5;
    int64_t offset = 0;
    uint64_t shortest = UINT64_MAX;
    for (int i = 0; i < trials; ++i) {
        const uint64_t before = hostNanos();
        const auto jack = int64_t(jack_get_time()) * kNanosPerJackMicro;
        const uint64_t after = hostNanos();
        if (after - before < shortest) {
            shortest = after - before;
            offset = int64_t(before + (after - before) / 2) - jack;
        }
    }
    return offset;
}
