// The world that a fuzzer attacks: a new one for each input, so that a finding replays from its file alone.
#pragma once

#include "tests/server/support/stepped_server.h"

namespace test {

// Small, and with its files kept inside a scratch folder.
server::WorldOptions fuzzedWorldOptions();

// Aborts if a reply was not well formed, or the server no longer answers.
void requireHealth(SteppedServer& server);

} // namespace test
