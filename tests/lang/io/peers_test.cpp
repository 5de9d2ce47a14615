// The language among other programs and sockets.

#include "platform/network/socket.h"
#include "tests/lang/io/flooding_peer.h"
#include "tests/lang/runtime/running_library.h"
#include "tests/server/support/osc.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <poll.h>
#include <sstream>

using namespace std::string_literals;

namespace {

constexpr int languagePort = 57120, peerPort = 9000;

std::vector<std::string> waitingLanguage(const std::string& code)
{
    return {test::binPath("qzlang"), "--wait", "-e", code};
}

class TcpPeer {
public:
    TcpPeer()
    {
        setSocketOption(mListener.get(), SOL_SOCKET, SO_REUSEADDR, 1);
        EXPECT_TRUE(bindToPort(mListener.get(), peerPort));
        listen(mListener.get(), 1);
    }

    void accept()
    {
        pollfd caller{mListener.get(), POLLIN};
        ASSERT_EQ(poll(&caller, 1, int(test::patienceSeconds) * 1000), 1);
        mConnection.reset(accept4(mListener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    }

    // Fewer bytes when the language closes the connection.
    std::string read(size_t size)
    {
        std::string bytes(size, 0);
        return bytes.substr(0, recvall(mConnection.get(), bytes, StopSignal()));
    }

    void write(const std::string& bytes) { sendall(mConnection.get(), bytes); }
    void close() { mConnection.reset(); }

private:
    FileDescriptor mListener = makeTcpSocket(), mConnection;
};

std::string framed(const std::string& packet)
{
    return test::int32Bytes(int32_t(packet.size())) + packet;
}

} // namespace

TEST(Peers, OscsendIsHeardAndOscdumpIsAnswered)
{
    test::Process dump({"oscdump", "-L", std::to_string(peerPort)});
    test::Process language(waitingLanguage(R"(
        OSCListener(\ping, { |message| NetAddr("localhost", 9000).sendMsg(\pong, *message.copyToEnd(1)) });
        "listening")"));
    ASSERT_TRUE(language.waitForOutput("listening"));
    // Nothing says when oscdump has bound its port.
    EXPECT_TRUE(test::waitUntil([&] {
        test::run(
            {"oscsend", "127.0.0.1", std::to_string(languagePort), "/ping", "ifs", "3", "0.5", "1.exit"});
        return dump.output().find("/pong ifs 3 0.500000 \"1.exit\"") != std::string::npos;
    }));
    EXPECT_EQ(language.stop().status, 0);
}

// Under 2000 bundles a second, a wake-up that waited for the network came up to 170 ms late; one that does
// not comes within about a millisecond, on a machine that is not busy with much else. A program built for
// sanitizers takes seconds over the flood whatever it does, and is checked only for what it shares.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool timesTheFlood = false;
#else
constexpr bool timesTheFlood = true;
#endif
constexpr double maxFloodLateness = 0.06;

// A routine that waits 0.1 s on the system clock wakes on time while a peer floods the language's port with
// more than it can take; what it cannot take is counted.
TEST(Peers, AFloodOnThePortLeavesTheClocksOnTime)
{
    test::Process language(waitingLanguage(R"(
        Routine {
            var lateness = 20.collect { 0.1.wait; Process.elapsedTime - thisThread.seconds };
            "late %".format(lateness.inject(0) { |most, each| most.max(each) }).postln;
            3.wait;
            0.exit;
        }.play(SystemClock);
        "ready")"));
    ASSERT_TRUE(language.waitForOutput("ready"));
    std::string output;
    {
        const test::FloodingPeer peer(languagePort, 2000);
        ASSERT_TRUE(language.waitForOutput("late "));
        output = language.output();
    }
    {
        const test::FloodingPeer peer(languagePort);
        EXPECT_TRUE(language.waitForOutput("packets from the network were dropped")) << language.output();
    }
    std::istringstream late(output.substr(output.find("late ") + 5));
    double lateness = 1;
    late >> lateness;
    if (timesTheFlood) {
        EXPECT_LT(lateness, maxFloodLateness) << output;
    }
    EXPECT_EQ(language.finish().status, 0);
}

TEST(Peers, TheLanguageTakesTheFirstFreeOfTenPortsOrDoesWithout)
{
    const std::vector<std::string> command{test::binPath("qzlang"), "-e", R"(
        [{ NetAddr.langPort }, { NetAddr(0, 0).sendMsg(\x); \sent }].collect(_.try(_.code)))"};
    std::vector<FileDescriptor> taken;
    const auto take = [&](int port) { return bindToPort(taken.emplace_back(makeUdpSocket()).get(), port); };
    for (int port = languagePort; port < languagePort + 9; ++port)
        ASSERT_TRUE(take(port));
    EXPECT_EQ(test::run(command).output, "[57129, sent]\n");
    ASSERT_TRUE(take(languagePort + 9));
    EXPECT_EQ(test::run(command).output, "No networking.\n[5000, 5000]\n");
}

// A peer whose queue of connections is full never answers: the connect gives up at its timeout, rather than
// when the kernel does. One that nobody listens for is refused at once.
TEST(Peers, AConnectGivesUpAtItsTimeoutAndSaysWhy)
{
    const FileDescriptor listener(makeTcpSocket());
    ASSERT_TRUE(bindToPort(listener.get(), peerPort));
    listen(listener.get(), 0);
    std::vector<FileDescriptor> queued;
    const sockaddr_in peer = makeSockAddr(INADDR_LOOPBACK, peerPort);
    for (int i = 0; i < 4; ++i) {
        queued.emplace_back(makeTcpSocket());
        fcntl(queued.back().get(), F_SETFL, O_NONBLOCK);
        connect(queued.back().get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
    }
    const test::Outcome outcome = test::run({test::binPath("qzlang"), "-e", R"(
        var start = Process.elapsedTime;
        [{ NetAddr("127.0.0.1", 9000).connect(nil, 1) }.try(_.message),
            { NetAddr("127.0.0.1", 9001).connect }.try(_.message)].do(_.postln);
        (Process.elapsedTime - start < 3).postln)"});
    EXPECT_THAT(outcome.output, testing::HasSubstr("failed: timed out connecting to 127.0.0.1:9000.\n"));
    EXPECT_THAT(outcome.output,
                testing::HasSubstr("failed: connection refused connecting to 127.0.0.1:9001.\n"));
    EXPECT_THAT(outcome.output, testing::EndsWith("true\n"));
}

TEST(Peers, AConnectionFramesPacketsAndEndsWhenThePeerMisbehaves)
{
    const std::string hello = test::parseMessage("/hello 1");
    for (const std::string& lastWords :
         {""s, framed(hello).substr(0, 10), test::int32Bytes(-1), test::int32Bytes((64 << 20) + 1)}) {
        TcpPeer peer;
        // Nothing but the connection holds the NetAddr.
        test::Process language(waitingLanguage(R"(
            OSCListener(\hello, _.postln);
            NetAddr("127.0.0.1", 9000).connect { |address| address.isConnected.postln; 7.exit }
                .sendMsg(\hello, 1).sendRaw(Int16Array[1, 2]);
            100000.do { Array.new(100) })"));
        peer.accept();
        EXPECT_EQ(peer.read(framed(hello).size() + 4), framed(hello) + "\1\0\2\0"s);
        peer.write(framed(hello) + lastWords);
        if (lastWords.size() != 4)
            peer.close();
        const test::Outcome outcome = language.finish();
        EXPECT_EQ(outcome.output, "100000\n[/hello, 1]\nfalse\n");
        EXPECT_EQ(outcome.status, 7);
    }
}

TEST(Peers, ADisconnectFromAHandlerIsSilentAndLeavesCopiesHarmless)
{
    TcpPeer peer;
    test::Process language(waitingLanguage(R"(
        a = NetAddr("127.0.0.1", 9000).connect { "closed".postln };
        b = a.copy;
        OSCListener(\bye, { a.disconnect; try { b.sendMsg(\x) } { |error| error.code.postln }; b.disconnect }))"));
    peer.accept();
    peer.write(framed(test::parseMessage("/bye")) + framed(test::parseMessage("/bye")));
    EXPECT_EQ(peer.read(1), "");
    ASSERT_TRUE(language.waitForOutput("5000"));
    EXPECT_EQ(language.stop().output, "an OSCListener\n5000\n");
}

// What it sent is posted with its control characters escaped, as a garbage datagram is.
TEST(Peers, WhatAnswersAStatusRequestWithAnythingElseIsNoServer)
{
    const FileDescriptor peer = makeUdpSocket();
    ASSERT_TRUE(bindToPort(peer.get(), peerPort));
    test::Process language(waitingLanguage(R"(
        s = Server(NetAddr("127.0.0.1", 9000));
        SystemClock.sched(2) { s.postln; nil };
        s.boot)"));
    const StopSignal stop;
    std::vector<std::string> requests;
    // Every request is answered at once, as a busy peer of another kind would.
    EXPECT_TRUE(test::waitUntil([&] {
        for (pollfd waiting{peer.get(), POLLIN}; poll(&waiting, 1, 0) == 1;) {
            std::string packet(1024, 0);
            sockaddr_in sender{};
            packet.resize(receiveDatagram(peer.get(), packet, sender, stop));
            requests.push_back(packet);
            sendallto(peer.get(), test::parseMessage("/x\x1b[2J\x1b[31m"), sender);
            if (requests.size() == 1)
                sendallto(peer.get(), "/y\x07\0junk"s, sender);
        }
        return language.output().ends_with("off)\n");
    }));
    const std::string output = language.stop().output;
    EXPECT_THAT(output, testing::StartsWith("Server(127.0.0.1:9000, booting)\n"));
    EXPECT_THAT(output, testing::HasSubstr(
                            "• ERROR: OSC messages must have type tags.  /y\\x07 from 127.0.0.1:9000\n"));
    EXPECT_THAT(output, testing::HasSubstr("• ERROR: What answers at 127.0.0.1:9000 is not a server: it sent "
                                           "/x\\x1b[2J\\x1b[31m.\nServer(127.0.0.1:9000, off)\n"));
    EXPECT_EQ(output.find_first_of("\x07\x1b"), std::string::npos);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], test::parseMessage("/status"));
}

using Connections = RunningLibrary;

TEST_F(Connections, EndSilentlyWhenTheLibraryIsCompiledAgain)
{
    TcpPeer peer;
    enterLanguageNow(OSAccess::Denied, [](LanguageEntry&) {
        evaluate(R"(NetAddr("127.0.0.1", 9000).connect { "told of the end".postln })");
    });
    peer.accept();
    ASSERT_TRUE(compileLibrary());
    EXPECT_EQ(peer.read(1), "");
    EXPECT_THAT(posted(), testing::Not(testing::HasSubstr("told of the end")));
}
