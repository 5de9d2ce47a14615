// The network ports that the programs under test hold.
#pragma once

namespace test {

// Whether nothing holds this UDP port of the loopback, as once a program that served it has ended.
bool isUdpPortFree(int port);

} // namespace test
