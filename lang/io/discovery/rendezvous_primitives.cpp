// The primitives of OSCService. The editor browses from its start, the console from the first of these.
#include "lang/io/devices/devices.h"
#include "lang/io/discovery/rendezvous_client.h"
#include "lang/runtime/interpreter/primitive_call.h"

namespace {

// The slots are stored by number, so this order has to match that of the record's instance
// variables.
enum ServiceSlot { nameSlot, hostSlot, portSlot, protocolSlot, numServiceSlots };

// By the place of the type in kOSCServiceTypeStrings.
constexpr const char* protocolNames[] = {"udp", "tcp"};

KroSymbol* protocolOf(const NetService& service)
{
    // Both arrays must keep the same order: "_osc._tcp." is at index 1 and gives `tcp`. Another
    // type gives null.
    for (size_t i = 0; i < std::size(protocolNames); ++i) {
        if (service.type == kOSCServiceTypeStrings[i])
            return getsym(protocolNames[i]);
    }
    return nullptr;
}

int prNumOSCServices(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(findOSCServices().numberOfOSCServices());
}

int prInitOSCService(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    KroObject* record = call.arg(1).asInstance(numServiceSlots);
    if (!record)
        return primWrongType;
    // An index that is no integer becomes -1, which is out of range like one past the end. Either
    // way the record stays untouched and the primitive succeeds.
    const auto service = findOSCServices().oscServiceAtIndex(call.arg(2).asInt().value_or(-1));
    if (!service)
        return primOk;

    if (int failure = call.store(record, nameSlot, service->netService.name))
        return failure;
    // Before the service is resolved, the host and port come from a default `ServiceAddress`, and
    // the protocol slot keeps what it had.
    const ServiceAddress address = service->address.value_or(ServiceAddress{});
    call.store(record, hostSlot, address.hostName);
    call.store(record, portSlot, address.port);
    if (service->address)
        call.store(record, protocolSlot, protocolOf(service->netService));
    return primOk;
}

} // namespace

void initRendezvousPrimitives()
{
    definePrimitives({
        {"_NumOSCServices", prNumOSCServices, 1},
        {"_InitOSCService", prInitOSCService, 3},
    });
}
