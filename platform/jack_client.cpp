#include "platform/jack_client.h"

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
