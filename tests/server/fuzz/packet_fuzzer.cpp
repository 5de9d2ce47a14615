// Gives a world that has something of everything one packet of any content.
#include "tests/server/fuzz/fuzzed_server.h"

using namespace test;

namespace {

// Packs the definition, the buffer and the nodes into one packet, so that a single perform() sets
// up the whole world.
std::string setUpPacket()
{
    DefBuilder def("voice");
    def.control("freq", {440});
    def.control("done", {0, 0});
    // One output for each control value: controls[0] is freq and sets the tone, [1] and [2] are
    // the two values of done and drive TestDone and TestGreedy.
    const Signal controls = def.unit("TestControl", kControlRate, {}, 3);
    def.unit("TestLife", kScalarRate, {}, 0);
    def.unit("TestDone", kControlRate, {controls[1]}, 0);
    def.unit("TestGreedy", kControlRate, {controls[2]}, 0);
    def.unit("TestOut", kAudioRate, {0, def.unit("TestTone", kAudioRate, {controls[0]})}, 0);
    def.variant("low", {110, 0, 0});

    // Travels as the completion message of /d_recv, so that the synths are made once their
    // definition is there.
    const std::string nodes =
        bundle(immediately, {parseMessage("/g_new 1 0 0 2 0 1"), parseMessage("/s_new voice 3 0 1"),
                             parseMessage("/s_new low 4 0 2"), parseMessage("/s_new voice 5 1 0")});
    return bundle(immediately, {parseMessage("/notify 1"), parseMessage("/b_alloc 0 16 2"),
                                message("/d_recv", {Blob{def.bytes()}, Blob{nodes}})});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once per process, being the same for each input; the server is new each time.
    static const std::string setUp = setUpPacket();
    SteppedServer server(fuzzedWorldOptions());
    server.perform(setUp);
    server.send({data, data + size});
    server.step(4);
    requireHealth(server);
    return 0;
}
