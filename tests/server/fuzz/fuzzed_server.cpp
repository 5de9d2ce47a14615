#include "tests/server/fuzz/fuzzed_server.h"

#include "tests/support/files.h"

#include <algorithm>
#include <cstdlib>

// A request for gigabytes of samples is the server's to refuse, not a finding.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

namespace test {

server::WorldOptions fuzzedWorldOptions()
{
    static const std::string folder = scratchPath();
    server::WorldOptions options = testWorldOptions();
    options.mMaxNodes = 32;
    options.mMaxSynthDefs = 8;
    options.mMaxWireBuffers = 8;
    options.mRealTimeMemoryKB = 256;
    options.mRestrictedPath = folder.c_str();
    return options;
}

void requireHealth(SteppedServer& server)
{
    // The input may have filled the pool with synths, and freeing them needs no memory.
    const Lines replies = server.command("/g_freeAll 0");
    if (std::ranges::any_of(replies, [](const std::string& reply) { return reply.ends_with("<malformed>"); }))
        std::abort();
    if (std::ranges::count(server.command("/sync 77"), "/synced 77") == 0)
        std::abort();
}

} // namespace test
