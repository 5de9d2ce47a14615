// The OSC services of the local network, in the order in which they were found. It listens to a browser
// and has them resolved one after the other. Any thread may read the list.
#pragma once

#include "platform/discovery/service_browser.h"

#include <atomic>
#include <mutex>

inline constexpr const char* kOSCServiceTypeStrings[] = {"_osc._udp.", "_osc._tcp."};

struct OSCService {
    NetService netService;
    std::optional<ServiceAddress> address; // once it is resolved
    int refCount = 1;                      // its current announcements
    bool wasTried = false;                 // since the last batch
};

class RendezvousClient final : public ServiceListener {
public:
    enum class Search { starting, underWay, failed };

    int numberOfOSCServices() const;
    std::optional<OSCService> oscServiceAtIndex(int index) const;
    // Until the search has started or failed, the line that tells of its failure may yet be posted.
    Search search() const { return mSearch; }

    void searchStarted() override;
    void serviceFound(const NetService& service) override;
    void serviceRemoved(const NetService& service, ServiceResolver& resolver) override;
    void batchEnded(ServiceResolver& resolver) override;
    void resolutionEnded(const NetService& service, const std::optional<ServiceAddress>& address,
                         ServiceResolver& resolver) override;
    void searchFailed() override;

private:
    std::vector<OSCService>::iterator find(const NetService& service);
    void resolveNextService(ServiceResolver& resolver);

    // Never held while the resolver is called, which waits for the daemon.
    mutable std::mutex mMutex;
    std::vector<OSCService> mServices;

    // The browser thread's own.
    std::optional<NetService> mServiceBeingResolved;
    bool mBatchHasNewService = false;
    std::atomic<Search> mSearch = Search::starting;
};

// The program's one client. The first call starts its browsing.
RendezvousClient& findOSCServices();
// For the end of the program: ends the browsing for good and waits for its thread. The list stays as it was.
void stopFindingOSCServices();
