#include "platform/discovery/service_publication.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <mutex>

// Once the poll's thread runs, only that thread touches the state.
struct ServicePublication::State {
    std::string name;
    std::string type;
    uint16_t port;
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;

    ~State();
    bool start();
    bool announce(AvahiEntryGroup* group);
    void takeNextName();
    static void groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState groupState, void* self);
};

ServicePublication::State::~State()
{
    if (!poll)
        return;
    avahi_threaded_poll_stop(poll);
    if (client)
        avahi_client_free(client);
    avahi_threaded_poll_free(poll);
}

bool ServicePublication::State::start()
{
    poll = avahi_threaded_poll_new();
    if (poll)
        client =
            avahi_client_new(avahi_threaded_poll_get(poll), AvahiClientFlags{}, nullptr, nullptr, nullptr);
    AvahiEntryGroup* group = client ? avahi_entry_group_new(client, groupChanged, this) : nullptr;
    return group && announce(group) && avahi_threaded_poll_start(poll) == 0;
}

bool ServicePublication::State::announce(AvahiEntryGroup* group)
{
    for (;; takeNextName()) {
        const int result =
            avahi_entry_group_add_service(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags{},
                                          name.c_str(), type.c_str(), nullptr, nullptr, port, nullptr);
        if (result != AVAHI_ERR_COLLISION)
            return result == AVAHI_OK && avahi_entry_group_commit(group) == AVAHI_OK;
    }
}

void ServicePublication::State::takeNextName()
{
    const std::unique_ptr<char, void (*)(void*)> next(avahi_alternative_service_name(name.c_str()),
                                                      avahi_free);
    name = next.get();
}

// Another machine may turn out to have the name.
void ServicePublication::State::groupChanged(AvahiEntryGroup* group, AvahiEntryGroupState groupState,
                                             void* self)
{
    if (groupState != AVAHI_ENTRY_GROUP_COLLISION)
        return;
    auto& state = *static_cast<State*>(self);
    state.takeNextName();
    avahi_entry_group_reset(group);
    state.announce(group);
}

ServicePublication::ServicePublication(const std::string& name, const std::string& type, int port)
    : mState(new State{name, type, uint16_t(port)})
{
    static std::mutex connectionMutex; // the message bus library sets itself up on first use
    const std::lock_guard lock(connectionMutex);
    if (!mState->start())
        mState.reset();
}

ServicePublication::~ServicePublication() = default;
