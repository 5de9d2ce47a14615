// What a client hears when the server refuses it for lack of room: every refusal is answered, and a
// "/sync" that a client waits on is never left without an answer.
#include "tests/server/program/running_synth.h"

#include <gmock/gmock.h>

using namespace test;
using testing::Contains;
using testing::StartsWith;

namespace {

constexpr const char* outOfMemory =
    "alloc failed, increase server's memory allocation (e.g. via ServerOptions)";

// The replies that come until `last` does, or until the server falls silent.
Lines repliesUntil(Client& client, const std::function<bool(const std::string&)>& last)
{
    Lines replies;
    for (std::string reply = client.receive();; reply = client.receive()) {
        replies.push_back(reply);
        if (reply == "<silent>" || last(reply))
            return replies;
    }
}

bool answersSync(const std::string& reply, int id)
{
    return reply == "/synced " + std::to_string(id) || reply.starts_with("/fail /sync ");
}

std::vector<std::string> groups(int first, int count)
{
    std::vector<std::string> messages;
    for (int id = first; id < first + count; ++id)
        messages.push_back(parseMessage("/g_new " + std::to_string(id) + " 0 0"));
    return messages;
}

TEST(Refusals, AnExhaustedPoolAnswersEachCommandAndEverySync)
{
    RunningSynth synth("-m 128 -n 4096");
    // By TCP, so that no reply is lost on the way.
    Client client(Transport::tcp);
    constexpr int perBundle = 100, bundles = 20;
    for (int i = 0; i < bundles; ++i)
        client.send(bundle(immediately, groups(1000 + i * perBundle, perBundle)));
    client.send(parseMessage("/sync 1"));

    const Lines replies =
        repliesUntil(client, [](const std::string& reply) { return answersSync(reply, 1); });
    EXPECT_THAT(replies, Contains(std::string("/fail /g_new ") + outOfMemory));
    // With the pool still full, the barrier itself cannot be made, and says so.
    EXPECT_EQ(replies.back(), std::string("/fail /sync ") + outOfMemory);
    const auto failures = std::ranges::count(replies, std::string("/fail /g_new ") + outOfMemory);

    // Each group that was not made was refused: with a few freed, the count of the others adds up.
    constexpr int freed = 10;
    client.send(
        bundle(immediately, {parseMessage("/n_free 1000 1001 1002 1003 1004 1005 1006 1007 1008 1009"),
                             parseMessage("/status")}));
    const std::string status = client.receive();
    ASSERT_THAT(status, StartsWith("/status.reply 1 "));
    int made = 0;
    std::sscanf(status.c_str(), "/status.reply 1 %*d %*d %d", &made);
    EXPECT_GT(failures, 100);
    EXPECT_EQ(made - 1 + freed + failures, perBundle * bundles) << synth.output().substr(0, 3000);
}

} // namespace

TEST(Refusals, LoadingNothingSaysWhatWasWrong)
{
    const std::string folder = scratchPath("loading");
    writeFile(folder + "/hello.qzsyndef", "hello");
    writeFile(folder + "/empty/notes.txt", "none here");
    RunningSynth synth("");
    Client client(Transport::udp);
    const std::vector<std::pair<std::string, Lines>> rows = {
        {"/d_load " + folder + "/missing.qzsyndef",
         {"/fail /d_load no file whose name ends in .qzsyndef matches '" + folder + "/missing.qzsyndef'",
          "/done /d_load"}},
        {"/d_load " + folder + "/*.txt",
         {"/fail /d_load no file whose name ends in .qzsyndef matches '" + folder + "/*.txt'",
          "/done /d_load"}},
        {"/d_load " + folder + "/hello.qzsyndef",
         {"/fail /d_load '" + folder
              + "/hello.qzsyndef' is no synth definition file: it does not begin with \"QZgf\"",
          "/done /d_load"}},
        {"/d_loadDir " + folder + "/none",
         {"/fail /d_loadDir '" + folder + "/none': no such folder", "/done /d_loadDir"}},
        {"/d_loadDir " + folder + "/empty", {"/done /d_loadDir"}},
    };
    int id = 100;
    for (const auto& [command, replies] : rows) {
        client.send(parseMessage(command));
        client.send(parseMessage("/sync " + std::to_string(++id)));
        Lines heard = repliesUntil(client, [&](const std::string& reply) { return answersSync(reply, id); });
        heard.pop_back();
        EXPECT_EQ(heard, replies) << command;
    }
}
