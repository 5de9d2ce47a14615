// Every command of the server, sent to the program over the network, with the replies and notifications
// that a client gets back.
#include "platform/host_clock.h"
#include "tests/server/program/running_synth.h"

#include <gmock/gmock.h>

using namespace test;
using testing::StartsWith;

namespace {

using Replies = std::vector<testing::Matcher<std::string>>;

// The replies to a packet, up to the answer of a "/sync" sent after it.
Lines repliesTo(Client& client, const std::string& packet)
{
    // Counts on over all calls, so that a late answer to an earlier "/sync" is not taken for this
    // one: the third call sends "/sync 3" and reads up to "/synced 3".
    static int tag = 0;
    const std::string synced = "/synced " + std::to_string(++tag);
    client.send(packet);
    // The server answers this after the asynchronous commands before it are done, so a late
    // "/done" still falls among the replies.
    client.send(parseMessage("/sync " + std::to_string(tag)));
    Lines replies;
    // The "/synced" line itself is left out, so an empty result means that the packet drew no
    // reply.
    for (std::string reply = client.receive(); reply != synced; reply = client.receive()) {
        replies.push_back(reply);
        // Kept in the list, so that a server that stops answering shows up as a failed comparison
        // and not as an endless wait.
        if (reply == "<silent>")
            break;
    }
    return replies;
}

// A message addressed by the command's number.
std::string numbered(uint8_t number, const std::string& arguments)
{
    const std::string message = parseMessage("/x " + arguments);
    // "/x" and its padding fill the first four bytes. They give way to a big-endian number, and
    // the type tags and arguments behind them stay: numbered(11, "99") starts with the bytes 0 0 0
    // 11. One byte is enough, as the number is a uint8_t.
    return std::string(3, '\0') + char(number) + message.substr(4);
}

int64_t oscTimeIn(double seconds)
{
    // The moment is reckoned on the host clock, then shifted to OSC time: 0.2 adds 200,000,000 ns.
    // Seconds must not be negative, since they are cast to an unsigned number.
    return int64_t(measureHostOscOffset(1) + nanosToOscUnits(hostNanos() + uint64_t(seconds * 1e9)));
}

// The rows are one script for one server, and many of them need what earlier ones left behind. The
// row for number 40, for instance, reads the 0.25 that "/c_set" put on bus 4 long before, and the
// last row counts what is left at the end: one unit, one synth, the root group and one definition.
// Adding, moving or removing a row can therefore change the replies to later ones.
TEST(Commands, EachAnswersItsClientOverTheNetwork)
{
    const std::string folder = scratchPath("commands");
    DefBuilder voice("voice");
    // The order counts: freq is control 0 and amp control 1, and some rows address them by number
    // or as a run. "freq 2 330 0.125" sets freq to 330 and amp to 0.125.
    voice.control("freq", {440});
    voice.control("amp", {0.5});
    voice.unit("TestLife", kControlRate, {});
    writeFile(folder + "/voice.qzsyndef", voice.bytes());
    // In a folder of its own, so that "/d_load" with v* brings in voice alone and "other" comes
    // from "/d_loadDir".
    writeFile(folder + "/more/other.qzsyndef", DefBuilder("other").bytes());
    // Gets the frames 0, 0.5, 0.25, 0.125, 1, 1, 0, 0 from the buffer rows. After "/b_zero",
    // reading 2 frames from file frame 1 to buffer frame 1 gives 0, 0.5, 0.25, 0, and file frame 4
    // then puts 1 into frame 0.
    const std::string sound = folder + "/b.wav";

    RunningSynth synth("");
    Client client(Transport::udp);
    // "/notify" comes first, because the "/n_" notifications go to clients that asked for them.
    // Their numbers are the node, its group, the nodes before and after it, and 1 for a group or 0
    // for a synth; a group adds its first and last child, and -1 stands for none. "/n_go 1 0 2000
    // -1 1 -1 -1" is thus the empty group 1 in group 0, behind node 2000. In the tree reply, c3 is
    // a control mapped to control bus 3 and a2 one mapped to audio bus 2.
    const std::vector<std::pair<std::string, Replies>> rows = {
        {parseMessage("/notify 1"), {"/done /notify"}},
        {parseMessage("/none 1 2"), {}},
        {parseMessage("/d_load " + folder + "/v*.qzsyndef"), {"/done /d_load"}},
        {parseMessage("/d_loadDir " + folder + "/more"), {"/done /d_loadDir"}},
        {parseMessage("/s_new other 2000 0 0"), {"/n_go 2000 0 -1 -1 0"}},
        {parseMessage("/d_free other"), {}},
        {parseMessage("/s_new other 2001 0 0"), {"/fail /s_new SynthDef not found"}},

        // Nodes
        {parseMessage("/g_new 1 1 0"), {"/n_go 1 0 2000 -1 1 -1 -1"}},
        {parseMessage("/n_free 2000"), {"/n_end 2000 0 -1 1 0"}},
        {parseMessage("/s_new voice 1000 0 1 amp 0.25"), {"/n_go 1000 1 -1 -1 0"}},
        {parseMessage("/s_newargs voice 1001 3 1000 freq 2 330 0.125"), {"/n_go 1001 1 1000 -1 0"}},
        {parseMessage("/n_query 1000 1"), {"/n_info 1000 1 -1 1001 0", "/n_info 1 0 -1 -1 1 1000 1001"}},
        {parseMessage("/n_run 1000 0"), {"/n_off 1000 1 -1 1001 0"}},
        {parseMessage("/n_run 1000 1"), {"/n_on 1000 1 -1 1001 0"}},
        {parseMessage("/cmd node 1001"), {"/n_off 1001 1 1000 -1 0"}},
        {parseMessage("/n_trace 1000"), {}},
        {parseMessage("/u_cmd 1000 0 count 5"), {}},
        {parseMessage("/n_before 1001 1000"), {"/n_move 1001 1 -1 1000 0"}},
        {parseMessage("/n_after 1001 1000"), {"/n_move 1001 1 1000 -1 0"}},
        {parseMessage("/n_order 0 1 1001 1000"), {"/n_move 1000 1 1001 -1 0"}},
        {parseMessage("/g_head 1 1000"), {}},
        {parseMessage("/g_tail 1 1001"), {"/n_move 1001 1 1000 -1 0"}},
        {parseMessage("/g_dumpTree 0 1"), {}},

        // Controls and buses
        {parseMessage("/s_get 1001 freq amp"), {"/n_set 1001 freq 330.0 amp 0.125"}},
        {parseMessage("/n_set 1000 freq 220"), {}},
        {parseMessage("/n_setn 1001 0 2 110 0.375"), {}},
        {parseMessage("/n_fill 1000 amp 1 0.75"), {}},
        {parseMessage("/s_getn 1000 0 2 amp 1"), {"/n_setn 1000 0 2 220.0 0.75 amp 1 0.75"}},
        {parseMessage("/s_get 1001 0 amp"), {"/n_set 1001 0 110.0 amp 0.375"}},
        {parseMessage("/c_set 3 0.5 4 0.25"), {}},
        {parseMessage("/c_setn 5 2 1 2"), {}},
        {parseMessage("/c_fill 7 2 9"), {}},
        {parseMessage("/c_get 3 4"), {"/c_set 3 0.5 4 0.25"}},
        {parseMessage("/c_getn 5 4"), {"/c_setn 5 4 1.0 2.0 9.0 9.0"}},
        {parseMessage("/n_map 1000 freq 3"), {}},
        {parseMessage("/n_mapn 1000 amp 4 1"), {}},
        {parseMessage("/n_mapa 1001 freq 2"), {}},
        {parseMessage("/n_mapan 1001 amp 3 1"), {}},
        {parseMessage("/g_queryTree 1 1"),
         {"/g_queryTree.reply 1 1 2 1000 -1 voice 2 freq c3 amp c4 1001 -1 voice 2 freq a2 amp a3"}},
        {parseMessage("/s_noid 1001"), {}},
        {parseMessage("/n_query 1001"), {"/fail /n_query Node not found"}},
        {parseMessage("/g_freeAll 1"), {"/n_end 1000 -1 -1 -1 0"}},
        {parseMessage("/g_new 2 0 1"), {"/n_go 2 1 -1 -1 1 -1 -1"}},
        {parseMessage("/s_new voice 1002 0 2"), {"/n_go 1002 2 -1 -1 0"}},
        {parseMessage("/g_deepFree 1"), {"/n_end 1002 -1 -1 -1 0"}},
        {parseMessage("/n_free 1"), {"/n_end 2 -1 -1 -1 1 -1 -1", "/n_end 1 0 -1 -1 1 -1 -1"}},

        // Buffers
        {parseMessage("/b_alloc 0 8 1"), {"/done /b_alloc 0"}},
        {parseMessage("/b_set 0 1 0.5"), {}},
        {parseMessage("/b_setn 0 2 2 0.25 0.125"), {}},
        {parseMessage("/b_fill 0 4 2 1"), {}},
        {parseMessage("/b_get 0 1 4"), {"/b_set 0 1 0.5 4 1.0"}},
        {parseMessage("/b_getn 0 0 6"), {"/b_setn 0 0 6 0.0 0.5 0.25 0.125 1.0 1.0"}},
        {parseMessage("/b_query 0"), {"/b_info 0 8 1 48000.0"}},
        {parseMessage("/b_write 0 " + sound + " wav float"), {"/done /b_write 0"}},
        {parseMessage("/b_gen 0 ramp"), {"/done /b_gen 0"}},
        {parseMessage("/b_getn 0 6 2"), {"/b_setn 0 6 2 6.0 7.0"}},
        {parseMessage("/b_zero 0"), {"/done /b_zero 0"}},
        {parseMessage("/b_read 0 " + sound + " 1 2 1"), {"/done /b_read 0"}},
        {parseMessage("/b_getn 0 0 4"), {"/b_setn 0 0 4 0.0 0.5 0.25 0.0"}},
        {parseMessage("/b_readChannel 0 " + sound + " 4 1 0 0 0"), {"/done /b_readChannel 0"}},
        {parseMessage("/b_get 0 0"), {"/b_set 0 0 1.0"}},
        {parseMessage("/b_allocRead 1 " + sound), {"/done /b_allocRead 1"}},
        {parseMessage("/b_allocReadChannel 2 " + sound + " 2 3 0"), {"/done /b_allocReadChannel 2"}},
        {parseMessage("/b_query 1 2"), {"/b_info 1 8 1 48000.0 2 3 1 48000.0"}},
        {parseMessage("/b_write 1 " + folder + "/open.wav wav float 0 0 1"), {"/done /b_write 1"}},
        {parseMessage("/b_close 1"), {"/done /b_close 1"}},
        {parseMessage("/b_free 1"), {"/done /b_free 1"}},
        {parseMessage("/b_query 1"), {"/b_info 1 0 0 48000.0"}},

        // Administration
        {parseMessage("/error 0"), {}},
        {parseMessage("/n_free 99"), {}},
        {parseMessage("/error 1"), {}},
        {bundle(immediately, {parseMessage("/error -1"), parseMessage("/n_free 99")}), {}},
        {parseMessage("n_free 99"), {"/fail n_free Node not found"}},
        {numbered(11, "99"), {"/fail /n_free Node not found"}},
        {numbered(40, "4"), {"/c_set 4 0.25"}},
        {numbered(13, ""), {"/fail  Command not found"}},
        {parseMessage("/b_info 0"), {"/fail /b_info Command not found"}},
        {parseMessage("/d_freeAll"), {}},
        {parseMessage("/s_new voice 1003"), {"/fail /s_new SynthDef not found"}},
        {message("/d_recv", {Blob{voice.bytes()}, Blob{parseMessage("/s_new voice 1003 0 0")}}),
         {"/n_go 1003 0 -1 -1 0", "/done /d_recv"}},
        {parseMessage("/dumpOSC 1"), {}},
        {parseMessage("/dumpOSC 0"), {}},
        {parseMessage("/status"), {StartsWith("/status.reply 1 1 1 1 1 ")}},
    };
    // The match is exact in number and order, so an empty list also fails on a notification nobody
    // expected.
    for (const auto& [packet, replies] : rows)
        EXPECT_THAT(repliesTo(client, packet), testing::ElementsAreArray(replies)) << describe(packet);

    // Of two bundles a little ahead, the one sent before "/clearSched" never runs.
    client.send(bundle(oscTimeIn(0.2), {parseMessage("/g_new 3 0 0")}));
    // Must arrive before the 0.2 seconds of the bundle above are over, or group 3 would be made
    // after all.
    client.send(parseMessage("/clearSched"));
    // Tag 0 is free, since repliesTo() counts from 1.
    client.send(bundle(oscTimeIn(0.4), {parseMessage("/g_new 4 0 0"), parseMessage("/sync 0")}));
    // Had group 3 been made, its "/n_go" would come first, and group 4 would stand before 3
    // instead of 1003, the synth left by the "/d_recv" row.
    EXPECT_EQ(client.receive(), "/n_go 4 0 -1 1003 1 -1 -1");
    EXPECT_EQ(client.receive(), "/synced 0");

    const std::string printed = synth.quit();
    // What tracing, unit commands and dumps give is printed, not sent as a reply. The tree shows
    // 440 and 0.25 because it was dumped before the rows that change the controls, and "/dumpOSC
    // 0" is itself still dumped.
    for (
        const char* text :
        {"TRACE 1000  voice    #units: 1\n", "total 5\n", "NODE TREE Group 0\n",
         "   1 group\n      1000 voice\n        freq: 440 amp: 0.25\n      1001 voice\n        freq: 330 amp: 0.125\n",
         "\n[ \"/dumpOSC\", 0 ]\n"})
        EXPECT_THAT(printed, testing::HasSubstr(text));
}

} // namespace
