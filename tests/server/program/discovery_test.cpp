/*
 * Starts servers with and without an address open to others, and looks with avahi-browse for which
 * of their ports are announced.
 */
#include "tests/server/program/running_synth.h"

#include <gmock/gmock.h>

using namespace test;
using testing::HasSubstr;
using testing::Not;

namespace {

bool isFound(const char* type, const char* entry)
{
    // Asks again until the entry shows up, as an announcement takes a while to spread.
    return waitUntil([&] {
        return run({"avahi-browse", "-rtpk", type}).output.find(entry) != std::string::npos;
    });
}

// Only ports that are open to other machines are announced to them.
TEST(Discovery, OpenPortsAreFoundUnderTheirRealNumbersAndASecondServerGetsAnotherName)
{
    Process closed(synthCommand("-H null -u 57112"));
    ASSERT_TRUE(closed.waitForOutput("Quzari 3 server ready..\n"));
    RunningSynth synth("-H null -B 0.0.0.0");
    EXPECT_TRUE(isFound("_osc._udp", ";Quzari;_osc._udp;local;sandbox.local;127.0.0.1;57110;"));
    EXPECT_TRUE(isFound("_osc._tcp", ";Quzari;_osc._tcp;local;sandbox.local;127.0.0.1;57110;"));
    Process second(synthCommand("-H null -B 0.0.0.0 -u 57111"));
    EXPECT_TRUE(isFound("_osc._udp", ";127.0.0.1;57111;"));
    // This server was ready before the other two started, so with both of them found, its absence
    // is not mere delay.
    EXPECT_THAT(run({"avahi-browse", "-rtpk", "_osc._udp"}).output, Not(HasSubstr(";57112;")));
    synth.quit();
}

} // namespace
