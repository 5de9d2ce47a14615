#include "tests/server/program/running_synth.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

bool isFound(const char* type, const char* entry)
{
    return waitUntil([&] {
        return run({"avahi-browse", "-rtpk", type}).output.find(entry) != std::string::npos;
    });
}

TEST(Discovery, PortsAreFoundUnderTheirRealNumbersAndASecondServerGetsAnotherName)
{
    RunningSynth synth("-H null");
    EXPECT_TRUE(isFound("_osc._udp", ";Quzari;_osc._udp;local;sandbox.local;127.0.0.1;57110;"));
    EXPECT_TRUE(isFound("_osc._tcp", ";Quzari;_osc._tcp;local;sandbox.local;127.0.0.1;57110;"));
    Process second(synthCommand("-H null -u 57111"));
    EXPECT_TRUE(isFound("_osc._udp", ";127.0.0.1;57111;"));
    synth.quit();
}

} // namespace
