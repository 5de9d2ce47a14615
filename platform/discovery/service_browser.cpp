#include "platform/discovery/service_browser.h"

#include "platform/network/socket.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/simple-watch.h>
#include <avahi-common/timeval.h>
#include <netdb.h>
#include <thread>
#include <utility>

namespace {

constexpr unsigned kResolutionMilliseconds = 5000;
// The daemon marks the end of its first batch only, so a batch ends with a silence this long.
constexpr unsigned kBatchGapMilliseconds = 20;

// Avahi's types lack the final dot.
std::string avahiType(const std::string& type)
{
    return type.substr(0, type.size() - 1);
}

std::string hostNameOf(const AvahiIPv4Address& address)
{
    const sockaddr_in socketAddress = makeSockAddr(ntohl(address.address), 0);
    char name[NI_MAXHOST] = "";
    for (const int form : {NI_NAMEREQD, NI_NUMERICHOST}) {
        if (getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, name,
                        sizeof name, nullptr, 0, form)
            == 0)
            break;
    }
    return name;
}

} // namespace

class ServiceBrowser::Search final : ServiceResolver {
public:
    Search(std::vector<std::string> types, ServiceListener& listener)
        : mTypes(std::move(types)), mListener(listener), mThread([this](std::stop_token stop) { run(stop); })
    {
    }

private:
    const AvahiPoll* loop() const { return avahi_simple_poll_get(mPoll.get()); }

    void run(const std::stop_token& stop)
    {
        if (mPoll && connect()) {
            mListener.searchStarted();
            const std::stop_callback onStop(stop, [this] { avahi_simple_poll_quit(mPoll.get()); });
            avahi_simple_poll_loop(mPoll.get());
        }
        if (!stop.stop_requested())
            mListener.searchFailed();
    }

    bool connect()
    {
        mBatchTimer = loop()->timeout_new(loop(), nullptr, batchTimerFired, this);
        mResolutionTimer = loop()->timeout_new(loop(), nullptr, resolutionTimerFired, this);
        mClient.reset(avahi_client_new(loop(), AvahiClientFlags{}, clientChanged, this, nullptr));
        if (!mBatchTimer || !mResolutionTimer || !mClient)
            return false;
        for (const std::string& type : mTypes) {
            if (!avahi_service_browser_new(mClient.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                           avahiType(type).c_str(), nullptr, AvahiLookupFlags{}, browsed,
                                           this))
                return false;
        }
        return true;
    }

    void setTimer(AvahiTimeout* timer, unsigned milliseconds)
    {
        timeval due;
        loop()->timeout_update(timer, avahi_elapse_time(&due, milliseconds, 0));
    }

    void resolve(const NetService& service) override
    {
        cancelResolution();
        mResolving = service;
        mResolver = avahi_service_resolver_new(mClient.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                               service.name.c_str(), avahiType(service.type).c_str(),
                                               service.domain.c_str(), AVAHI_PROTO_INET, AVAHI_LOOKUP_NO_TXT,
                                               resolved, this);
        setTimer(mResolutionTimer, mResolver ? kResolutionMilliseconds : 0);
    }

    void cancelResolution() override
    {
        loop()->timeout_update(mResolutionTimer, nullptr);
        if (mResolver)
            avahi_service_resolver_free(std::exchange(mResolver, nullptr));
    }

    void endResolution(const std::optional<ServiceAddress>& address)
    {
        cancelResolution();
        mListener.resolutionEnded(std::exchange(mResolving, {}), address, *this);
    }

    static Search& from(void* self) { return *static_cast<Search*>(self); }

    static void clientChanged(AvahiClient*, AvahiClientState state, void* self)
    {
        if (state == AVAHI_CLIENT_FAILURE)
            avahi_simple_poll_quit(from(self).mPoll.get());
    }

    static void browsed(AvahiServiceBrowser*, AvahiIfIndex, AvahiProtocol, AvahiBrowserEvent event,
                        const char* name, const char* type, const char* domain, AvahiLookupResultFlags,
                        void* self)
    {
        Search& search = from(self);
        if (event == AVAHI_BROWSER_NEW) {
            search.mListener.serviceFound({name, std::string(type) + ".", domain});
            search.setTimer(search.mBatchTimer, kBatchGapMilliseconds);
        } else if (event == AVAHI_BROWSER_REMOVE) {
            search.mListener.serviceRemoved({name, std::string(type) + ".", domain}, search);
        } else if (event == AVAHI_BROWSER_FAILURE) {
            avahi_simple_poll_quit(search.mPoll.get());
        }
    }

    static void resolved(AvahiServiceResolver*, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                         const char*, const char*, const char*, const char*, const AvahiAddress* address,
                         uint16_t port, AvahiStringList*, AvahiLookupResultFlags, void* self)
    {
        if (event == AVAHI_RESOLVER_FOUND && address && address->proto == AVAHI_PROTO_INET)
            from(self).endResolution(ServiceAddress{hostNameOf(address->data.ipv4), port});
        else
            from(self).endResolution(std::nullopt);
    }

    static void batchTimerFired(AvahiTimeout*, void* self) { from(self).mListener.batchEnded(from(self)); }
    static void resolutionTimerFired(AvahiTimeout*, void* self) { from(self).endResolution(std::nullopt); }

    const std::vector<std::string> mTypes;
    ServiceListener& mListener;

    // The poll owns the timers, and the client owns the browsers and the resolver.
    const std::unique_ptr<AvahiSimplePoll, void (*)(AvahiSimplePoll*)> mPoll{avahi_simple_poll_new(),
                                                                             avahi_simple_poll_free};
    std::unique_ptr<AvahiClient, void (*)(AvahiClient*)> mClient{nullptr, avahi_client_free};
    AvahiTimeout* mBatchTimer = nullptr;
    AvahiTimeout* mResolutionTimer = nullptr;
    AvahiServiceResolver* mResolver = nullptr;
    NetService mResolving;

    std::jthread mThread;
};

ServiceBrowser::ServiceBrowser(std::vector<std::string> types, ServiceListener& listener)
    : mSearch(std::make_unique<Search>(std::move(types), listener))
{
}

ServiceBrowser::~ServiceBrowser() = default;
