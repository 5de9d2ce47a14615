/*
 * Runs commands on the synth "pad", on buses and on buffers, and compares what the server then
 * reports with the expected text. Commands that change controls are checked through controlsOf,
 * which reads the state back with /g_queryTree; the queries are checked by their own replies. A
 * fresh engine serves each table row, so rows cannot influence one another.
 */
#include "tests/server/engine/fixture.h"

using namespace test;

namespace {

// The four controls of the one "pad" in group 1, each as its value or its mapping.
std::string controlsOf(Engine& engine)
{
    std::string text = engine.command("/g_queryTree 1 1").back();
    text.erase(0, text.find("freq"));
    for (const std::string_view label : {"freq ", "amp ", "pos "})
        text.erase(text.find(label), label.size());
    // The second value of "pos" has no name, so the reply gives its index: "1.0 3 2.0". Erasing
    // two of the three characters of " 3 " leaves one space, and the text ends in "1.0 2.0".
    return text.erase(text.rfind(" 3 "), 2);
}

TEST(Controls, AreSetAndMapped)
{
    const char* same = "440.0 0.5 1.0 2.0";
    // "c5" maps a control to control bus 5 and "a3" to audio bus 3; a bare "c" ends the mapping
    // and brings back the value, here 440. Ranges are clipped without shifting: a fill from index
    // -2 with c10 gives index 0 bus 12. Text inside an array takes no place in /n_set but keeps
    // its place in /s_new, so the 8 of "[ 7 x 8 ]" lands at index 1 in one and at index 2 in the
    // other.
    const std::pair<const char*, const char*> cases[] = {
        {"/n_set 5 freq 220 3 0.25d", "220.0 0.5 1.0 0.25"},
        {"/n_set 0 amp [ 7 8.0d 9 10 ] 0.0 6", "6.0 7.0 8.0 9.0"},
        {"/n_set 5 0 c5 1 a3 2 cx 3 x", "c5 a3 c0 2.0"},
        {"/n_set 5 0 c5 0 c 1 a3 1 9", "440.0 9.0 1.0 2.0"},
        {"/n_set 5 0 c4096 1 a128 2 c99999999999999999999999 -1 9 4 9 none [ 1 2 ]", same},
        {"/n_set 5 0 [ 7 x 8 ]", "7.0 8.0 1.0 2.0"},
        {"/n_set 5 0 [ 7 8", "7.0 8.0 1.0 2.0"},
        {"/n_set 5 0 7 1 ] 2 9", "7.0 0.5 1.0 2.0"},
        {"/n_set 5 2147483647 [ 1 2 3 ]", same},
        {"/n_setn 5 0 3 7 x c2 pos 0 3 1 9", "7.0 0.5 c2 9.0"},
        {"/n_setn 5 pos 2147483647 8", "440.0 0.5 8.0 2.0"},
        {"/n_fill 5 amp 2 9", "440.0 9.0 9.0 2.0"},
        {"/n_fill 5 -2 2147483647 c10", "c12 c13 c14 c15"},
        {"/n_fill 5 0 4 a1 0 0 9 0 -1 9", same},
        {"/n_map 5 freq 3 1 4 1 -1", "c3 0.5 1.0 2.0"},
        {"/n_mapa 1 pos 127 3 128", "440.0 0.5 a127 2.0"},
        {"/n_mapn 5 0 4094 2147483647", "c4094 c4095 1.0 2.0"},
        {"/n_mapan 5 0 20 4 1 -1 2", "a20 0.5 1.0 a23"},
        {"/n_mapn 5 0 2147483647 4", same},
        {"/s_new pad 6 4 5 pos [ 7 c1 ] 0 3.0d", "3.0 0.5 7.0 c1"},
        {"/s_new pad 6 4 5 0 [ 7 x 8 ]", "7.0 0.5 8.0 2.0"},
        {"/s_newargs pad 6 4 5 amp 2 7 a1 0 1 9", "9.0 7.0 a1 2.0"},
    };
    for (const auto& [command, controls] : cases) {
        Engine engine;
        engine.run({"/g_new 1 0 0", "/s_new pad 5 0 1"});
        // Each also holds when there are no replies. Rows that replace synth 5 may thus bring node
        // notifications, but a "/fail" is caught.
        EXPECT_THAT(engine.command(command), Each(testing::StartsWith("/n_"))) << command;
        EXPECT_EQ(controlsOf(engine), controls) << command;
    }
}

TEST(Controls, UnitsFollowAMapping)
{
    Engine engine;
    DefBuilder def("follow");
    def.control("in", {0.5});
    def.unit("TestOut", kAudioRate, {0, def.unit("TestControl", kControlRate, {})}, 0);
    engine.define(def);
    engine.run({"/s_new follow 5 0 0 in c3", "/c_set 3 0.75"});
    EXPECT_THAT(engine.outputs()[0], Each(0.75f));
    // The mapping changes what the unit reads, not the control's own value, which stays 0.5.
    EXPECT_THAT(engine.command("/s_get 5 in"), ElementsAre("/n_set 5 in 0.5"));
}

TEST(Queries, AnswerOrFailWhole)
{
    // A query with a fault gives no partial answer, but a setting command keeps what it did before
    // the fault: "/c_set 1 7 4096 8 2 9" leaves bus 1 at 7 and bus 2 at 0.
    const struct {
        Lines commands;
        Lines replies;
    } cases[] = {
        {{"/s_get 5 amp 3 none 9"}, {"/n_set 5 amp 0.5 3 2.0 none 0.0 9 0.0"}},
        {{"/s_getn 5 pos 3 0 0"}, {"/n_setn 5 pos 3 1.0 2.0 0.0 0 0"}},
        {{"/s_getn 5 0 2147483647"}, {"/fail /s_getn failed"}},
        {{"/s_get 0 freq", "/n_set 9 0 0"}, {"/fail /s_get Node not found", "/fail /n_set Node not found"}},

        {{"/c_get"}, {"/c_set"}},
        {{"/c_set 1 7 4096 8 2 9", "/c_get 1 2"}, {"/fail /c_set index out of range", "/c_set 1 7.0 2 0.0"}},
        {{"/c_setn 0 2 7 8 4095 1 9", "/c_getn 0 3 4095 1"}, {"/c_setn 0 3 7.0 8.0 0.0 4095 1 9.0"}},
        {{"/c_setn 0 0", "/c_setn 2 2147483647 1"}, Lines(2, "/fail /c_setn index out of range")},
        {{"/c_fill -2 4 7 4095 2147483647 8 2 0 9", "/c_get 1 2 4095"}, {"/c_set 1 7.0 2 0.0 4095 8.0"}},
        {{"/c_get 5 -1"}, {"/fail /c_get index out of range"}},
        {{"/c_getn 0 4096 0 4096 0 4096 0 4096"}, {"/fail /c_getn failed"}},

        {{"/b_set 0 7 1 8 2", "/b_get 0 7"}, {"/fail /b_set index out of range", "/b_set 0 7 1.0"}},
        {{"/b_set -1 0 3", "/b_get 16 0"}, {"/b_set 16 0 3.0"}},
        {{"/b_setn 0 -1 2 1 2 7 2 3 4 9 1 5 2 1 6", "/b_getn 0 0 8"},
         {"/b_setn 0 0 8 2.0 0.0 6.0 0.0 0.0 0.0 0.0 3.0"}},
        {{"/b_fill 0 6 10 0.5", "/b_fill 1 -1 5 1", "/b_getn 0 5 3"}, {"/b_setn 0 5 3 0.0 0.5 0.5"}},
        {{"/b_getn 0 0 0", "/b_getn 0 7 2"}, Lines(2, "/fail /b_getn index out of range")},
        {{"/b_query 0 1 99"}, {"/b_info 0 4 2 48000.0 1 0 0 0.0 99 4 2 48000.0"}},
    };
    for (const auto& item : cases) {
        Engine engine;
        // Four frames of two channels make samples 0 to 7. The row with buffer number 99 shows the
        // same 4 and 2, as a number out of range falls back to buffer 0.
        engine.run({"/s_new pad 5 0 0", "/b_alloc 0 4 2"});
        EXPECT_EQ(engine.run(item.commands), item.replies) << item.commands[0];
    }
}

TEST(Queries, ABufferReportHasRoomFor409Buffers)
{
    Engine engine;
    EXPECT_THAT(engine.perform(message("/b_query", std::vector<Argument>(409, 0))),
                ElementsAre(testing::EndsWith(" 0 0 0 0.0")));
    EXPECT_THAT(engine.perform(message("/b_query", std::vector<Argument>(410, 0))),
                ElementsAre("/fail /b_query failed"));
}

TEST(Queries, AWorldWithoutBuffersHasNoBufferZero)
{
    auto options = testWorldOptions();
    // With no buffers there is nothing to fall back on, so even number 0 has to fail.
    options.mBufferCount = 0;
    Engine engine(options);
    EXPECT_THAT(engine.run({"/b_query 0", "/b_fill 0 0 1 1"}),
                ElementsAre("/fail /b_query failed", "/fail /b_fill failed"));
}

} // namespace
