// Reads any bytes as synth definitions, and plays those that are accepted.
#include "server/core/world.h"
#include "server/definitions/library.h"
#include "server/definitions/loading.h"
#include "tests/server/fuzz/fuzzed_server.h"

using namespace test;

// Each input gets a new server, so a failure depends on that input alone and can be repeated from
// it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SteppedServer server(fuzzedWorldOptions());
    server::World* world = server.world();
    server::GraphDef_Define(
        world, server::GraphDef_Recv(world, {reinterpret_cast<const char*>(data), size}, nullptr));

    server.send(parseMessage("/notify 1"));
    for (const server::GraphDef* def : world->mHiddenWorld->mSynthDefTable.Slots()) {
        // Unused slots are null. The id -1 lets the server number the synths, so several
        // definitions from one input do not clash.
        if (def)
            server.send(message("/s_new", {def->Name(), -1, 0, 0}));
    }
    server.step();
    for (const char* words : {"/n_trace h 0", "/g_dumpTree 0 1", "/g_queryTree 0 1", "/d_freeAll"})
        server.send(parseMessage(words));
    // Traces, prints and frees what the first step has started playing.
    server.step();
    requireHealth(server);
    return 0;
}
