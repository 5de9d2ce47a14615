// Announces a network service by DNS-SD, through the Avahi daemon, for as long as the object lives.
#pragma once

#include <memory>
#include <string>

class ServicePublication {
public:
    // `type` is like "_osc._udp". A name that is taken gets a number. This waits for the daemon's answers.
    ServicePublication(const std::string& name, const std::string& type, int port);
    ~ServicePublication();

    // False when there is no daemon, or it refused.
    explicit operator bool() const { return mState != nullptr; }

private:
    struct State;
    std::unique_ptr<State> mState;
};
