// Keeps the TCP password from being guessed, and the connection slots from being held by peers that never
// log in. Connections that have not logged in yet are capped per address and in total, so one peer
// cannot take every slot from the others, and each wrong password from an address makes the next one from
// that address, on any of its connections, wait a second longer. Any thread may call these.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>

namespace server {

// How long a connection may take to log in before it is closed.
inline constexpr std::chrono::seconds kLoginTimeLimit{5};

class LoginGuard {
public:
    using Clock = std::chrono::steady_clock;

    explicit LoginGuard(int maxConnections);

    // Whether a new connection from `address` may try to log in. Each one admitted must `Leave`.
    bool Admit(uint32_t address);
    void Leave(uint32_t address);

    // When a password just received from `address` is to be judged. The time is reserved as though the
    // password were wrong; `Forgive` undoes that once it proves right.
    Clock::time_point Reserve(uint32_t address);
    void Forgive(uint32_t address);

    int MaxWaitingPerAddress() const { return mMaxWaitingPerAddress; }
    int MaxWaitingInAll() const { return mMaxWaitingInAll; }

private:
    struct Peer {
        int waiting = 0; // connections that have not logged in
        int guesses = 0; // since the address was last forgiven or forgotten
        Clock::time_point next{};
    };

    void ForgetIdlePeers(Clock::time_point now);

    std::mutex mMutex;
    std::unordered_map<uint32_t, Peer> mPeers;
    int mWaitingInAll = 0;
    const int mMaxWaitingInAll;
    const int mMaxWaitingPerAddress;
};

// Whether the text that a client sent is the password, perhaps followed by zeros, which clients pad with.
// It takes as long whatever the text, so the time of the answer tells nothing of where it went wrong.
bool IsPassword(std::string_view password, std::span<const char> text);

} // namespace server
