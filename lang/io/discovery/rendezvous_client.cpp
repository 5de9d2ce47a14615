/*
 * Keeps a list of the services that a browser announces and resolves their addresses one at a
 * time. An announcement adds an entry or counts it again, the end of a batch starts the resolving,
 * and the end of each resolution picks the next untried entry until none is left. Readers on other
 * threads share the list under `mMutex`, while the batch flag and the service being resolved
 * belong to the browser's callbacks. The two functions at the end start the one browser on demand
 * and end it for good.
 */
#include "lang/io/discovery/rendezvous_client.h"

#include "foundation/memory/lasting.h"
#include "foundation/streams/utf8.h"
#include "lang/runtime/post/post.h"

#include <algorithm>
#include <memory>
#include <utility>

int RendezvousClient::numberOfOSCServices() const
{
    const std::lock_guard lock(mMutex);
    return int(mServices.size());
}

// Answers a copy, since the entry may move or vanish once the lock is released. The list may also
// shrink after a caller has asked for its size, so an index out of range is an ordinary case.
std::optional<OSCService> RendezvousClient::oscServiceAtIndex(int index) const
{
    const std::lock_guard lock(mMutex);
    return index >= 0 && index < std::ssize(mServices) ? std::optional(mServices[index]) : std::nullopt;
}

void RendezvousClient::serviceFound(const NetService& service)
{
    const std::lock_guard lock(mMutex);
    if (const auto known = find(service); known != mServices.end()) {
        ++known->refCount;
        return;
    }
    mServices.push_back({service});
    mBatchHasNewService = true;
}

void RendezvousClient::serviceRemoved(const NetService& service, ServiceResolver& resolver)
{
    {
        const std::lock_guard lock(mMutex);
        const auto known = find(service);
        if (known == mServices.end() || --known->refCount > 0)
            return;
        mServices.erase(known);
    }
    // The erased service would never report an end, so the chain has to be moved on here.
    // `resolveNextService` locks `mMutex` itself, hence the inner block above.
    if (service == mServiceBeingResolved) {
        resolver.cancelResolution();
        resolveNextService(resolver);
    }
}

// Those that failed before get another try.
void RendezvousClient::batchEnded(ServiceResolver& resolver)
{
    if (!std::exchange(mBatchHasNewService, false))
        return;
    {
        const std::lock_guard lock(mMutex);
        // The one under way keeps its mark, so that it is not picked a second time.
        for (OSCService& service : mServices)
            service.wasTried = service.netService == mServiceBeingResolved;
    }
    if (!mServiceBeingResolved)
        resolveNextService(resolver);
}

void RendezvousClient::resolutionEnded(const NetService& service,
                                       const std::optional<ServiceAddress>& address,
                                       ServiceResolver& resolver)
{
    // An empty optional differs from every service, so an answer that comes when nothing is being
    // resolved ends here too.
    if (service != mServiceBeingResolved) {
        // Its name is what a machine of the network chose.
        post("Resolved OSC Service %s without requesting it.\n", printableText(service.name).c_str());
        return;
    }
    if (address) {
        const std::lock_guard lock(mMutex);
        // The entry exists: when `serviceRemoved` erases the one being resolved, it also moves on
        // to another.
        find(service)->address = address;
    } else {
        post("Could not resolve the address for a discovered OSC Service\n");
    }
    resolveNextService(resolver);
}

void RendezvousClient::searchStarted()
{
    mSearch = Search::underWay;
}

void RendezvousClient::searchFailed()
{
    post("Can't search for OSC Services\n");
    mSearch = Search::failed;
}

std::vector<OSCService>::iterator RendezvousClient::find(const NetService& service)
{
    return std::ranges::find(mServices, service, &OSCService::netService);
}

void RendezvousClient::resolveNextService(ServiceResolver& resolver)
{
    // Cleared first, so that the early return leaves it empty, by which `batchEnded` knows that
    // the chain is idle.
    mServiceBeingResolved.reset();
    {
        const std::lock_guard lock(mMutex);
        const auto next = std::ranges::find_if(
            mServices, [](const OSCService& service) { return !service.address && !service.wasTried; });
        if (next == mServices.end())
            return;
        next->wasTried = true;
        mServiceBeingResolved = next->netService;
    }
    resolver.resolve(*mServiceBeingResolved);
}

namespace {

struct Browsing {
    RendezvousClient client;
    std::mutex mutex;
    std::unique_ptr<ServiceBrowser> browser;
    bool hasStopped = false;
};

} // namespace

RendezvousClient& findOSCServices()
{
    Browsing& browsing = lasting<Browsing>();
    const std::lock_guard lock(browsing.mutex);
    // Once stopped, a late caller still gets the list but starts no new browser.
    if (!browsing.browser && !browsing.hasStopped) {
        browsing.browser = std::make_unique<ServiceBrowser>(
            std::vector<std::string>(std::begin(kOSCServiceTypeStrings), std::end(kOSCServiceTypeStrings)),
            browsing.client);
    }
    return browsing.client;
}

void stopFindingOSCServices()
{
    Browsing& browsing = lasting<Browsing>();
    std::unique_ptr<ServiceBrowser> browser;
    {
        const std::lock_guard lock(browsing.mutex);
        browsing.hasStopped = true;
        browser = std::move(browsing.browser);
    }
    // Joined outside the mutex, since the browser's thread may be waiting for a reverse lookup.
    browser.reset();
}
