/*
 * Checks service discovery at two levels. The first test publishes services through real Avahi
 * processes and polls the language until its list agrees, running deferred operations between
 * polls. The second drives a client by hand against a resolver that only logs calls, so each
 * result is fed in explicitly.
 */
#include "lang/io/discovery/rendezvous_client.h"
#include "tests/lang/io/devices/device_fixture.h"
#include "tests/lang/runtime/post_capture.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

using testing::ElementsAre;

namespace {

using Discovery = DeviceTest;

// Cancellations share one list with the names, so a single comparison checks their order too.
struct RecordingResolver final : ServiceResolver {
    void resolve(const NetService& service) override { calls.push_back(service.name); }
    void cancelResolution() override { calls.push_back("cancel"); }

    std::vector<std::string> calls;
};

} // namespace

TEST_F(Discovery, FollowsAnnouncementsUntilTheDaemonEnds)
{
    // This one names a host that does not exist.
    test::Process ghost({"avahi-publish", "-s", "--host=nobody.local", "ghost", "_osc._udp", "9"});
    // An announcement counts before its address is known, and even if it never resolves.
    ASSERT_TRUE(becomes("OSCService.all.size", "1"));
    test::Process mixer({"avahi-publish", "-s", "mixer", "_osc._udp", "57120"});
    test::Process lights({"avahi-publish", "-s", "lights", "_osc._tcp", "7000"});
    EXPECT_TRUE(becomes("OSCService.named(\\mixer)", "mixer (udp localhost:57120)"));
    EXPECT_TRUE(becomes("OSCService.named(\\lights)", "lights (tcp localhost:7000)"));
    EXPECT_THAT(posted(), testing::HasSubstr("Could not resolve the address for a discovered OSC Service\n"));
    // These are asked once, without polling, so the waits above must come first.
    expectAnswers({
        {"OSCService.named(\\ghost)", "ghost (nil :0)"},
        {"OSCService.prFill(Ref.new, 0)", "5002"},
        {"OSCService.new.prReadAt(3).prReadAt(nil).name", "nil"},
    });

    ghost.stop();
    mixer.stop();
    // Three announced less two stopped leaves `lights`.
    EXPECT_TRUE(becomes("OSCService.all.size", "1"));
    kill(std::stoi(test::readFile("/run/sandbox/avahi.pid")), SIGKILL);
    EXPECT_TRUE(runUntil([&] { return posted().ends_with("Can't search for OSC Services\n"); }));
}

TEST(RendezvousClient, CountsAnnouncementsAndResolvesOneAtATime)
{
    const NetService a{"a"}, b{"b"}, c{"c"}, d{"d"};
    RecordingResolver resolver;
    RendezvousClient client;
    for (const NetService& service : {a, b, b, c})
        client.serviceFound(service);
    client.batchEnded(resolver);
    client.resolutionEnded(a, std::nullopt, resolver);
    // `b` was found twice, so this removal leaves one announcement and the size stays 3. The next
    // one drops it, cancels its resolution and moves on to `c`, which becomes index 1.
    client.serviceRemoved(b, resolver);
    EXPECT_EQ(client.numberOfOSCServices(), 3);
    client.serviceRemoved(b, resolver);
    client.serviceRemoved(d, resolver);
    client.resolutionEnded(c, ServiceAddress{"host", 1}, resolver);
    EXPECT_EQ(client.oscServiceAtIndex(1)->address->port, 1);

    // Only a new service brings another try.
    client.serviceFound(c);
    client.batchEnded(resolver);
    EXPECT_THAT(resolver.calls, ElementsAre("a", "b", "cancel", "c"));
    // `d` is new, yet `a`, which failed earlier and stands before it, is tried first.
    client.serviceFound(d);
    client.batchEnded(resolver);
    EXPECT_EQ(resolver.calls.back(), "a");

    // The name is a stranger's, and cannot steer the terminal.
    PostCapture capture;
    client.resolutionEnded(NetService{"x\x1b[2J"}, std::nullopt, resolver);
    EXPECT_EQ(capture.take(), "Resolved OSC Service x\\x1b[2J without requesting it.\n");
}
