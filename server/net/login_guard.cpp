/*
 * Limits how many connections wait to log in, and spaces out the password guesses of each address.
 * A connection calls Admit first, Reserve before a password is judged, Forgive after a right one,
 * and Leave once when its login is over. One mutex guards the counts and times of all addresses.
 */
#include "server/net/login_guard.h"

#include <algorithm>

namespace server {
namespace {

constexpr int kMaxWaitingPerAddress = 4;
constexpr std::chrono::seconds kPenaltyStep{1};
constexpr std::chrono::seconds kMaxPenalty{60};
// An address that has been quiet this long after its last wait starts again from nothing.
constexpr std::chrono::minutes kForgetAfter{10};
constexpr size_t kMaxRememberedPeers = 4096;
// Passwords are compared over this many bytes, the most that a login packet may hold.
constexpr size_t kComparedSize = 32;

} // namespace

// With 10 connections, 5 may wait in all and 4 from one address; with 1, both limits are 1. The
// second member reads the first, so their declaration order matters.
LoginGuard::LoginGuard(int maxConnections)
    : mMaxWaitingInAll(std::max(1, maxConnections / 2)),
      mMaxWaitingPerAddress(std::min(kMaxWaitingPerAddress, mMaxWaitingInAll))
{
}

bool LoginGuard::Admit(uint32_t address)
{
    const std::lock_guard lock(mMutex);
    if (mPeers.size() >= kMaxRememberedPeers)
        ForgetIdlePeers(Clock::now());
    Peer& peer = mPeers[address];
    if (mWaitingInAll >= mMaxWaitingInAll || peer.waiting >= mMaxWaitingPerAddress)
        return false;
    ++peer.waiting;
    ++mWaitingInAll;
    return true;
}

void LoginGuard::Leave(uint32_t address)
{
    const std::lock_guard lock(mMutex);
    --mPeers[address].waiting;
    --mWaitingInAll;
}

LoginGuard::Clock::time_point LoginGuard::Reserve(uint32_t address)
{
    const std::lock_guard lock(mMutex);
    const Clock::time_point now = Clock::now();
    Peer& peer = mPeers[address];
    if (now > peer.next + kForgetAfter)
        peer.guesses = 0;
    // Three guesses arriving together at 0 s from a new address get turns at 0, 1 and 3 s, and a
    // fourth would get 6 s: the gap grows by a second each time, up to 60.
    const Clock::time_point turn = std::max(now, peer.next);
    ++peer.guesses;
    peer.next = turn + std::min<Clock::duration>(peer.guesses * kPenaltyStep, kMaxPenalty);
    return turn;
}

void LoginGuard::Forgive(uint32_t address)
{
    const std::lock_guard lock(mMutex);
    Peer& peer = mPeers[address];
    peer.guesses = 0;
    peer.next = {};
}

void LoginGuard::ForgetIdlePeers(Clock::time_point now)
{
    std::erase_if(mPeers, [now](const auto& entry) {
        const Peer& peer = entry.second;
        // An entry with waiting connections must stay, or their Leave would take a new entry's
        // count to -1.
        return peer.waiting == 0 && peer.next < now;
    });
}

bool IsPassword(std::string_view password, std::span<const char> text)
{
    // Bytes past the compared size would go unseen below, so anything longer is refused.
    if (password.size() > kComparedSize || text.size() > kComparedSize)
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < kComparedSize; ++i) {
        const char expected = i < password.size() ? password[i] : '\0';
        const char given = i < text.size() ? text[i] : '\0';
        difference |= static_cast<unsigned char>(expected ^ given);
    }
    return difference == 0;
}

} // namespace server
