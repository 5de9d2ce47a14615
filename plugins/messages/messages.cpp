// The units and the command that talk back to the server's clients.

#include "plugins/common/generator.h"
#include "plugins/common/pool_floats.h"

namespace units {
namespace {

enum { triggerInput, idInput, firstValueInput };

// Calls `send(i, id)` for each sample at which the trigger rises through zero.
void onEachRise(const Ports& ports, RiseDetector& detector, auto send)
{
    const Input trigger = ports.input(triggerInput);
    for (int i = 0; i < ports.length(); ++i) {
        if (detector.rises(trigger[i]))
            send(i, toInt32(ports.input(idInput)[i]));
    }
}

// trig, id, value
struct Trigger {
    static constexpr Shape shape{.inputs = 3, .outputs = 0};
    RiseDetector detector;

    void next(const Ports& ports)
    {
        onEachRise(ports, detector, [&](int i, int id) {
            ports.server().sendTrigger(&ports.synth(), id, ports.input(firstValueInput)[i]);
        });
    }
};

// trig, id, values...
struct Report {
    static constexpr Shape shape{.inputs = atLeast(firstValueInput), .outputs = 0};
    RiseDetector detector;
    int count;
    PoolFloats values;

    explicit Report(const Ports& ports)
        : count(ports.inputCount() - firstValueInput), values(ports.world(), count)
    {
    }

    void next(const Ports& ports)
    {
        onEachRise(ports, detector, [&](int i, int id) {
            for (int value = 0; value < count; ++value)
                values[value] = ports.input(firstValueInput + value)[i];
            ports.server().sendNodeReply(&ports.synth(), id, "/report", count, values.data());
        });
    }
};

// The server cannot list its units, so a new one is added here too.
constexpr const char* unitNames[] = {
    "Param",  "BusIn",  "BusOut",  "BusOutTimed", "UnaryOp", "BinaryOp", "MulAdd",   "Sine",
    "Saw",    "Table",  "Noise",   "LowPass",     "Delay",   "Pan",      "Envelope", "Play",
    "Record", "FileIn", "FileOut", "Trigger",     "Report",  "Shared",
};

bool printUnitNames(World* world, void*)
{
    for (const char* name : unitNames)
        world->mInterfaceTable->print("%s\n", name);
    return true;
}

void listUnits(World* world, void*, qz_msg_iter*, ReplyAddress* reply)
{
    world->mInterfaceTable->doAsynchronousCommand(world, reply, "units", nullptr, printUnitNames, nullptr,
                                                  nullptr, nullptr, 0, nullptr);
}

} // namespace
} // namespace units

void load(server::InterfaceTable* table)
{
    using namespace units;
    defineUnit<Trigger>(table, "Trigger");
    defineUnit<Report>(table, "Report");
    table->definePlugInCmd("units", listUnits, nullptr);
}
