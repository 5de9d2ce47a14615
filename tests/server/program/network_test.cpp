#include "tests/server/program/running_synth.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <map>
#include <sstream>
#include <thread>

using namespace test;
using testing::HasSubstr;

namespace {

// How many of the process's threads run at each real-time priority, 0 for none.
std::map<int, int> threadsByPriority(pid_t pid)
{
    constexpr int kPriorityField = 40; // of /proc/<pid>/task/<tid>/stat, counted from 1
    std::map<int, int> counts;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        const std::string stat = readFile(task.path() / "stat");
        std::istringstream fields(stat.substr(stat.rfind(')') + 2)); // behind the name, field 3 on
        std::string field;
        for (int number = 3; number <= kPriorityField; ++number)
            fields >> field;
        ++counts[std::stoi(field)];
    }
    return counts;
}

TEST(Network, OscsendDrivesTheServerOverBothTransports)
{
    RunningSynth synth("-H null -S 32000 -Z 128");
    Client watcher(Transport::udp);
    ASSERT_EQ(watcher.ask("/notify 1"), "/done /notify");
    run({"oscsend", "osc.udp://127.0.0.1:57110", "/g_new", "iii", "1", "0", "0"});
    EXPECT_EQ(watcher.receive(), "/n_go 1 0 -1 -1 1 -1 -1");
    run({"oscsend", "osc.tcp://127.0.0.1:57110", "/n_free", "i", "1"});
    EXPECT_EQ(watcher.receive(), "/n_end 1 0 -1 -1 1 -1 -1");

    const Outcome second = run(synthCommand("-H null -u 57110"));
    EXPECT_EQ(second.status, 1);
    EXPECT_THAT(second.output, HasSubstr("Exception in World_OpenUDP: unable to bind udp socket\n"));

    EXPECT_THAT(synth.quit(), HasSubstr("sample rate = 32000.000000, driver's block size = 128\n"));
}

// The answer to a client that comes to this address, or "<refused>" when nothing listens there.
std::string answerAt(uint32_t address, Transport transport)
{
    try {
        return Client(transport, address).ask("/sync 1");
    } catch (const std::runtime_error&) {
        return "<refused>"; // TCP; a UDP client hears of it as "<closed>"
    }
}

// Nobody elsewhere reaches a server that was not opened to them, and one that nobody elsewhere reaches is
// not announced to them. Here, without DNS-SD, an announcement fails, but it is tried.
TEST(Network, PortsListenOnLoopbackUnlessAnAddressIsGiven)
{
    const struct {
        const char* options;
        uint32_t reachedAt, notAt;
    } rows[] = {
        {"", INADDR_LOOPBACK, lanAddress},
        {"-B 127.0.0.2", lanAddress, INADDR_LOOPBACK}, // one address alone, though also a loopback one
    };
    for (const auto& [options, reachedAt, notAt] : rows) {
        RunningSynth synth(std::string("-H null ") + options);
        EXPECT_EQ(answerAt(reachedAt, Transport::udp), "/synced 1") << options;
        EXPECT_EQ(answerAt(reachedAt, Transport::tcp), "/synced 1") << options;
        EXPECT_EQ(answerAt(notAt, Transport::udp), "<closed>") << options;
        EXPECT_EQ(answerAt(notAt, Transport::tcp), "<refused>") << options;
        EXPECT_THAT(synth.quit(reachedAt), Not(HasSubstr("Rendezvous"))) << options;
    }

    RunningSynth opened("-H null -B 0.0.0.0");
    for (const uint32_t address : {INADDR_LOOPBACK, lanAddress}) {
        for (const Transport transport : {Transport::udp, Transport::tcp})
            EXPECT_EQ(answerAt(address, transport), "/synced 1") << address;
    }
    EXPECT_THAT(opened.quit(), HasSubstr("Couldn't create a Rendezvous net service.\n"));
}

// The driver and port threads never outrank the audio thread. Where the system grants the audio thread
// a real-time rank, they take the one below it; where it does not, none of them has one.
TEST(Network, HelperThreadsRankBelowTheAudioThread)
{
    RunningSynth synth("-H null");
    Client udp(Transport::udp), tcp(Transport::tcp);
    // A port thread takes its rank with the first packet that follows the engine's first buffer, which a busy
    // machine may be slow to run. Once the engine has answered, the audio thread has its own rank.
    std::map<int, int> counts;
    const bool ranked = waitUntil([&] {
        for (Client* client : {&udp, &tcp})
            EXPECT_EQ(client->ask("/sync 1"), "/synced 1");
        counts = threadsByPriority(synth.pid());
        const int top = counts.rbegin()->first;
        return top == 0 || (counts.contains(top - 1) && counts.at(top - 1) >= 3);
    });
    EXPECT_TRUE(ranked);
    const auto [highest, engines] = *counts.rbegin();
    if (highest > 0) {
        EXPECT_EQ(engines, 1);
        ASSERT_TRUE(counts.contains(highest - 1));
        EXPECT_GE(counts.at(highest - 1), 3) << "the driver thread, the UDP port and the TCP connection";
        EXPECT_EQ(counts.size(), 3u) << "no other rank than none, the audio thread's and the one below";
    }
    synth.quit();
}

TEST(Network, StartAndQuitRepeatWithClientsAndWorkPending)
{
    for (int round = 0; round < 3; ++round) {
        RunningSynth synth("-H null -l 2");
        Client idle(Transport::tcp), busy(Transport::tcp), waiting(Transport::tcp);
        busy.send(toneCommand());
        EXPECT_EQ(busy.receive(), "/done /d_recv");
        busy.send(bundle(INT64_MAX - 1, {message("/status")}));
        busy.send(bundle(immediately, {message("/quit"), parseMessage("/b_alloc 0 1000")}));
        EXPECT_EQ(busy.receive(), "/done /quit");
        EXPECT_EQ(synth.finish().status, 0) << synth.output();
    }
}

TEST(Network, TcpClientsMustLogInFirst)
{
    RunningSynth synth("-H null -p opensesame");
    EXPECT_THAT(readFile("/proc/" + std::to_string(synth.pid()) + "/cmdline"), Not(HasSubstr("opensesame")));

    Client client(Transport::tcp);
    client.send(parseMessage("/sync 1")); // a wrong password, not a command
    client.send("opensesame");
    EXPECT_EQ(client.ask("/sync 2"), "/synced 2");

    for (const int32_t length : {33, -1}) {
        Client intruder(Transport::tcp);
        intruder.sendRaw(int32Bytes(length));
        EXPECT_EQ(intruder.receive(), "<closed>");
    }
    synth.quit();
}

// Peers on another address that connect and never log in take none of the password holder's places, and
// their connections close when their time to log in is up.
TEST(Network, PeersThatDoNotLogInHoldNoPlaceFromOthers)
{
    RunningSynth synth("-H null -p opensesame");
    std::vector<std::unique_ptr<Client>> idle;
    for (int i = 0; i < 70; ++i)
        idle.push_back(std::make_unique<Client>(Transport::tcp, INADDR_LOOPBACK, lanAddress));

    const double start = monotonicSeconds();
    Client holder(Transport::tcp);
    holder.send(std::string("opensesame\0\0", 12)); // padded, as clients send it
    EXPECT_EQ(holder.ask("/sync 1"), "/synced 1");
    EXPECT_LT(monotonicSeconds() - start, 2);
    for (auto& peer : idle)
        EXPECT_EQ(peer->receive(), "<closed>");
    EXPECT_LT(monotonicSeconds() - start, 5 + 2);
    synth.quit();
}

// A peer that trickles its login a byte at a time, each well within any wait for the next, is still closed
// when its time to log in is up.
TEST(Network, ALoginTrickledAByteAtATimeEndsWithItsTime)
{
    RunningSynth synth("-H null -p opensesame");
    Client trickler(Transport::tcp, INADDR_LOOPBACK, lanAddress);
    const double start = monotonicSeconds();
    trickler.sendRaw(int32Bytes(32));
    // Nine seconds of bytes, a third of a second apart, never the whole password.
    const std::jthread trickle([&](std::stop_token stop) {
        for (int sent = 0; sent < 27 && !stop.stop_requested(); ++sent) {
            std::this_thread::sleep_for(std::chrono::milliseconds(333));
            trickler.sendRaw("x");
        }
    });
    EXPECT_EQ(trickler.receive(), "<closed>");
    EXPECT_NEAR(monotonicSeconds() - start, 5, 1);
    synth.quit();
}

// Each wrong password makes the next from its address wait longer, whichever connection it comes on, and
// a wait beyond the time to log in ends the connection. Other addresses do not wait for it.
TEST(Network, WrongPasswordsSlowTheirAddressOnEveryConnection)
{
    RunningSynth synth("-H null -p opensesame");
    Client guesser(Transport::tcp, INADDR_LOOPBACK, lanAddress);
    for (const char* guess : {"a", "b", "c", "d"})
        guesser.send(guess);
    // Judged at once, after 1 s and after 3 s; the fourth's turn, after 6 s, lies beyond the limit.
    const double start = monotonicSeconds();
    EXPECT_EQ(guesser.receive(), "<closed>");
    EXPECT_NEAR(monotonicSeconds() - start, 3, 1);

    Client late(Transport::tcp, INADDR_LOOPBACK, lanAddress);
    late.send("opensesame");
    late.send(parseMessage("/sync 1"));
    EXPECT_EQ(late.receive(), "<closed>");

    Client holder(Transport::tcp);
    holder.send("opensesame");
    EXPECT_EQ(holder.ask("/sync 2"), "/synced 2");
    EXPECT_LT(monotonicSeconds() - start, 5);
    synth.quit();
}

TEST(Network, AnImpossibleLengthEndsTheConnectionAndFreesItsPlaces)
{
    RunningSynth synth("-H null -l 1");
    for (const int32_t length : {0, -4, (64 << 20) + 1}) {
        Client client(Transport::tcp);
        EXPECT_EQ(client.ask("/notify 1"), "/done /notify");
        EXPECT_EQ(Client(Transport::udp).ask("/notify 1"), "/fail /notify too many users\n");
        client.sendRaw(int32Bytes(length));
        EXPECT_EQ(client.receive(), "<closed>");
    }

    Client heir(Transport::tcp);
    heir.send(parseMessage("/g_new 1 0 0"));
    EXPECT_EQ(heir.ask("/sync 1"), "/synced 1");
    synth.quit();
}

TEST(Network, AClientThatDoesNotReadIsDropped)
{
    constexpr int kReplies = 600; // of 48 KB each: more than a socket holds
    RunningSynth synth("-H null -c 12000 -m 65536");
    Client deaf(Transport::tcp), watcher(Transport::udp);
    ASSERT_EQ(watcher.ask("/notify 1"), "/done /notify");
    std::vector<std::string> requests(kReplies, parseMessage("/c_getn 0 12000"));
    requests.push_back(message("/b_zero", {0, Blob{parseMessage("/g_new 1 0 0")}}));
    deaf.send(bundle(immediately, requests));
    EXPECT_EQ(watcher.receive(), "/n_go 1 0 -1 -1 1 -1 -1");
    synth.quit();
}

} // namespace
