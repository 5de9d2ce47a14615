// Watches the network for DNS-SD services, through the Avahi daemon, on a thread of its own. It calls its
// listener on that thread, and only there may the listener ask for a resolution.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct NetService {
    std::string name;
    std::string type; // with its final dot, as in "_osc._udp."
    std::string domain;

    bool operator==(const NetService&) const = default;
};

struct ServiceAddress {
    std::string hostName; // by reverse lookup, else the IPv4 address in dotted form
    uint16_t port = 0;
};

class ServiceResolver {
public:
    // One at a time: this cancels the one under way. The answer comes later, in five seconds at most.
    virtual void resolve(const NetService& service) = 0;
    virtual void cancelResolution() = 0;

protected:
    ~ServiceResolver() = default;
};

class ServiceListener {
public:
    // The daemon answered, and the browsing is under way. This comes first, if at all.
    virtual void searchStarted() = 0;
    // These two come once for each interface and protocol that carries the service.
    virtual void serviceFound(const NetService& service) = 0;
    virtual void serviceRemoved(const NetService& service, ServiceResolver& resolver) = 0;
    // No more announcements are on their way.
    virtual void batchEnded(ServiceResolver& resolver) = 0;
    virtual void resolutionEnded(const NetService& service, const std::optional<ServiceAddress>& address,
                                 ServiceResolver& resolver) = 0;
    // There is no daemon, or it has gone. This is the last call.
    virtual void searchFailed() = 0;

protected:
    ~ServiceListener() = default;
};

class ServiceBrowser {
public:
    // Returns at once. It searches the default domain.
    ServiceBrowser(std::vector<std::string> types, ServiceListener& listener);
    ~ServiceBrowser();

private:
    class Search;
    std::unique_ptr<Search> mSearch;
};
