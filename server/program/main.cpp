// quzari_synth: the synthesis server on its own. It serves its ports until a client sends "/quit", or
// renders a command file.
#include "server/core/print.h"
#include "server/net/ports.h"
#include "server/program/command_line.h"
#include "server/render/rendering.h"

#include <csignal>
#include <cstdio>

namespace server {
namespace {

constexpr int kListenBacklog = 8;

bool OpenPorts(World* world, const CommandLine& line)
{
    const auto maxConnections = static_cast<int>(line.world.mMaxLogins);
    return (!line.udpPort || World_OpenUDP(world, *line.udpPort, line.address))
           && (!line.tcpPort
               || World_OpenTCP(world, *line.tcpPort, maxConnections, kListenBacklog, line.address));
}

bool Serve(World* world, const CommandLine& line)
{
    if (!OpenPorts(world, line)) {
        World_Cleanup(world);
        return false;
    }
    if (line.world.mVerbosity >= 0)
        qzprintf("Quzari 3 server ready..\n");
    World_WaitForQuit(world);
    return true;
}

bool Render(World* world, const CommandLine& line)
try {
    World_NonRealTimeSynthesis(world, &line.world);
    return true;
} catch (const std::exception& error) {
    qzprintf("%s\n", error.what());
    return false;
}

bool Run(std::span<char*> words)
{
    const std::optional<CommandLine> line = ParseCommandLine(words);
    World* world = line ? World_New(&line->world) : nullptr;
    if (!world)
        return false;
    return line->world.mRealTime ? Serve(world, *line) : Render(world, *line);
}

} // namespace
} // namespace server

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::signal(SIGPIPE, SIG_IGN); // the sound goes on when whoever reads our output goes away
    return server::Run({argv + 1, argv + argc}) ? EXIT_SUCCESS : EXIT_FAILURE;
}
