/*
 * Checks the tree of groups and synths: how commands add, move, pause and end nodes, which
 * notifications they cause, how a unit's done action reaches its neighbours, and when units are
 * constructed and destroyed. Trees are compared in the text form that Engine::tree draws, which
 * also checks the links between nodes. Commands sent in one bundle with /s_new act before the new
 * synth's first block, while those sent after a step meet a synth that already runs; many cases
 * depend on this difference.
 */
#include "server/tree/group.h"
#include "tests/server/engine/fixture.h"

using namespace test;

namespace {

// 0(1(10 2(20)) 11 12)
void plantTree(Engine& engine)
{
    // The numbers come in threes of ID, add action and target, where action 0 is the head and 1
    // the tail. Group 2 goes to the head of group 1 first, and synth 10 then takes its place
    // before it.
    engine.run({"/g_new 1 0 0 2 0 1", "/s_new pad 10 0 1", "/s_new pad 20 0 2", "/s_new pad 11 1 0",
                "/s_new pad 12 1 0"});
}

TEST(NodeTree, CommandsChangeTheTreeAndSayHow)
{
    const char* same = "0(1(10 2(20)) 11 12)";
    // A /g_new for a group that exists is accepted when its target place has the same parent, and
    // is answered with where the group already stands: "2 2 10" passes because 2 and 10 are both
    // in group 1, but "2 0 0" asks for the root and is a duplicate.
    const struct {
        const char* command;
        const char* tree;
        // A notification gives the node, its parent, the previous and next node and 1 for a group,
        // which adds its head and tail; -1 stands for none. "/n_go 5 1 -1 10 0" is thus synth 5 at
        // the head of group 1, before 10. The synths with automatic IDs in this table cause no
        // notification.
        Lines replies;
    } cases[] = {
        {"/s_new pad 5 0 1", "0(1(5 10 2(20)) 11 12)", {"/n_go 5 1 -1 10 0"}},
        {"/s_new pad 5 1 1", "0(1(10 2(20) 5) 11 12)", {"/n_go 5 1 2 -1 0"}},
        {"/s_new pad 5 2 11", "0(1(10 2(20)) 5 11 12)", {"/n_go 5 0 1 11 0"}},
        {"/s_new pad 5.0d 3.0 12", "0(1(10 2(20)) 11 12 5)", {"/n_go 5 0 12 -1 0"}},
        {"/s_new pad 5 4 2",
         "0(1(10 5) 11 12)",
         {"/n_end 20 -1 -1 -1 0", "/n_end 2 -1 -1 -1 1 -1 -1", "/n_go 5 1 10 -1 0"}},
        {"/s_new pad -1 0 0", "0(-16 1(10 2(20)) 11 12)", {}},
        {"/s_new pad", same, {"/fail /s_new duplicate node ID"}},
        {"/s_new pad -2 0 0", same, {"/fail /s_new negative node IDs are reserved"}},
        {"/s_new 7", same, {"/fail /s_new wrong argument type"}},
        {"/s_new nothing 5 9 99", same, {"/fail /s_new SynthDef not found"}},
        {"/s_new pad 5 -1 0", same, {"/fail /s_new failed"}},
        {"/s_new pad 5 1 11", same, {"/fail /s_new Group not found"}},
        {"/s_new pad 5 2 99", same, {"/fail /s_new Node not found"}},
        {"/s_new pad 5 4 0", same, {"/fail /s_new failed"}},
        {"/g_new 5 3 11 6 0 5",
         "0(1(10 2(20)) 11 5(6()) 12)",
         {"/n_go 5 0 11 12 1 -1 -1", "/n_go 6 5 -1 -1 1 -1 -1"}},
        {"/g_new 5 2 99", same, {"/fail /g_new target Node not found"}},
        {"/g_new 1 2 0", same, {"/fail /g_new failed"}},
        {"/g_new 1 1 0", same, {"/n_go 1 0 -1 11 1 10 2"}},
        {"/g_new 2 2 10", same, {"/n_go 2 1 10 -1 1 20 20"}},
        {"/g_new 2 0 0", same, {"/fail /g_new duplicate node ID"}},
        {"/g_new 11 0 0", same, {"/fail /g_new duplicate node ID"}},
        {"/n_free 11 99 12", "0(1(10 2(20)) 12)", {"/n_end 11 0 1 12 0", "/fail /n_free Node not found"}},
        {"/n_free 0", same, {}},
        {"/g_freeAll 2 11",
         "0(1(10 2()) 11 12)",
         {"/n_end 20 -1 -1 -1 0", "/fail /g_freeAll Group not found"}},
        {"/g_deepFree 1", "0(1(2()) 11 12)", {"/n_end 10 -1 -1 -1 0", "/n_end 20 -1 -1 -1 0"}},
        {"/n_run 11 0 11 0 12 1", "0(1(10 2(20)) 11- 12)", {"/n_off 11 0 1 12 0"}},
        {"/n_run 2 0 2 1", same, {"/n_off 2 1 10 -1 1 20 20", "/n_on 2 1 10 -1 1 20 20"}},
        {"/s_noid 1 99 11", "0(1(10 2(20)) -16 12)", {}},
        {"/n_query -1 hth 0 pxp 12 u 20",
         same,
         {"/n_info 12 0 11 -1 0", "/n_info 20 2 -1 -1 0", "/n_info 1 0 -1 11 1 10 2",
          "/n_info 2 1 10 -1 1 20 20"}},
        {"/n_query h 11", same, {"/fail /n_query Node not found"}},

        {"/n_before 12 10", "0(1(12 10 2(20)) 11)", {"/n_move 12 1 -1 10 0"}},
        {"/n_after 11 12 99 1 11 20", "0(1(10 2(20 11)) 12)", {"/n_move 11 2 20 -1 0"}},
        {"/n_after 11 11 0 11 12 0 1 20", same, {}},
        {"/g_head 0 12", "0(12 1(10 2(20)) 11)", {}},
        {"/g_head 2 12", "0(1(10 2(12 20)) 11)", {"/n_move 12 2 -1 20 0"}},
        {"/g_tail 0 12", same, {"/n_move 12 0 11 -1 0"}},
        {"/g_tail 2 1", same, {"/fail /g_tail failed"}},
        {"/g_head 1 1", same, {"/fail /g_head failed"}},
        {"/g_head 1 0", same, {"/fail /g_head failed"}},
        {"/g_head 11 12", same, {"/fail /g_head Group not found"}},
        {"/n_order 0 2 12 99 11", "0(1(10 2(12 11 20)))", {"/n_move 12 2 -1 20 0", "/n_move 11 2 12 20 0"}},
        {"/n_order 3 10 10 12", "0(1(10 12 2(20)) 11)", {"/n_move 12 1 10 2 0"}},
        {"/n_order 0 1 0", same, {}},
        {"/n_order 2 20 1", same, {"/fail /n_order failed"}},
        {"/n_order 4 11 12", same, {"/fail /n_order failed"}},
        {"/n_order 0 0 99", same, {"/fail /n_order Node not found"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.command);
        Engine engine;
        // Measured before the tree is planted, so that the check after /g_freeAll also covers what
        // a failing command may have allocated.
        const size_t memory = engine.freeMemory();
        plantTree(engine);
        EXPECT_EQ(engine.command(item.command), item.replies);
        EXPECT_EQ(engine.tree(), item.tree);
        engine.command("/g_freeAll 0");
        EXPECT_EQ(engine.freeMemory(), memory);
    }
}

TEST(NodeTree, AutomaticIDsStepDownAndWrap)
{
    Engine engine;
    engine.run({"/g_new -1 1 0", "/s_new pad -1 0 -1"});
    // Automatic IDs go down in steps of 8, here -16 and -24, and a target of -1 means the last one
    // given. From the lowest integer the next step wraps to -8; the one after that is -16, which
    // the group still holds, so it fails.
    engine.world()->mHiddenWorld->mAutoNodeID = INT32_MIN;
    EXPECT_THAT(engine.run({"/s_new pad -1 1 0", "/n_query -1"}), ElementsAre("/n_info -8 0 -16 -1 0"));
    EXPECT_EQ(engine.tree(), "0(-16(-24) -8)");
    EXPECT_THAT(engine.command("/s_new pad -1 1 0"), ElementsAre("/fail /s_new duplicate node ID"));
}

TEST(NodeTree, HoldsAsManyNodesAsAskedFor)
{
    auto options = testWorldOptions();
    // The root counts as one of the three, so the third new group is refused while the two before
    // it stay.
    options.mMaxNodes = 3;
    Engine engine(options);
    EXPECT_EQ(engine.command("/g_new 1 1 0 2 1 0 3 1 0").back(), "/fail /g_new too many nodes");
    EXPECT_EQ(engine.tree(), "0(1() 2())");
}

TEST(NodeTree, InsertsByPosition)
{
    Engine engine;
    plantTree(engine);
    server::Node* node = server::World_GetNode(engine.world(), 20);
    for (const auto& [position, tree] :
         {std::pair{-1, "0(20 1(10 2()) 11 12)"}, std::pair{2, "0(1(10 2()) 11 20 12)"},
          std::pair{5, "0(1(10 2()) 11 12 20)"}}) {
        // The node has to leave its old group before it is linked into another. Positions count
        // the children without it: 2 puts it after 1 and 11, -1 goes to the head and 5, past the
        // end, to the tail.
        server::Node_Remove(node);
        server::Group_Insert(engine.world()->mRootGroup, node, position);
        EXPECT_EQ(engine.tree(), tree);
    }
}

TEST(DoneActions, ReachTheRightNeighbours)
{
    // The index is the number of the done action, carried out by synth 5 between groups 2 and 4.
    // Action 1 pauses it, for example, and action 3 ends it together with group 2 before it.
    // Actions 0 and 15 leave the same tree.
    const char* trees[] = {"0(1(10 2(20 3(30)) 5 4(40 6(60)) 11) 12)",
                           "0(1(10 2(20 3(30)) 5- 4(40 6(60)) 11) 12)",
                           "0(1(10 2(20 3(30)) 4(40 6(60)) 11) 12)",
                           "0(1(10 4(40 6(60)) 11) 12)",
                           "0(1(10 2(20 3(30)) 11) 12)",
                           "0(1(10 2() 4(40 6(60)) 11) 12)",
                           "0(1(10 2(20 3(30)) 4() 11) 12)",
                           "0(1(4(40 6(60)) 11) 12)",
                           "0(1(10 2(20 3(30))) 12)",
                           "0(1(10 2-(20 3(30)) 4(40 6(60)) 11) 12)",
                           "0(1(10 2(20 3(30)) 4-(40 6(60)) 11) 12)",
                           "0(1(10 2(3()) 4(40 6(60)) 11) 12)",
                           "0(1(10 2(20 3(30)) 4(6()) 11) 12)",
                           "0(1() 12)",
                           "0(12)",
                           "0(1(10 2(20 3(30)) 5 4(40 6(60)) 11) 12)"};
    for (int action = 0; action < std::ssize(trees); ++action) {
        for (const bool inConstructor : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "action " << action << ", in the constructor " << inConstructor);
            Engine engine;
            engine.run({"/g_new 1 0 0 2 1 1 3 0 2 4 1 1 6 0 4", "/s_new pad 10 0 1", "/s_new pad 20 0 2",
                        "/s_new pad 30 0 3", "/s_new pad 40 0 4", "/s_new pad 60 0 6", "/s_new pad 11 1 1",
                        "/s_new pad 12 1 0"});
            // Without a step, the action is set before the units are constructed, so the
            // constructor already finds it. With a step, they run first and find it in a later
            // block. Both ways must end in the same tree.
            engine.send(parseMessage("/s_new done 5 3 2"));
            if (!inConstructor)
                engine.step();
            engine.perform(message("/n_set", {5, "in", action}));
            EXPECT_EQ(engine.tree(), trees[action]);
        }
    }
}

TEST(DoneActions, ThatClearAGroupEndASynthInItsPlace)
{
    // Actions 5 and 11 clear the group before the synth, 6 and 12 the one after it. Here the
    // neighbours are synths with nothing to clear, so they end themselves.
    for (const auto& [action, tree] :
         {std::pair{5, "0(12)"}, std::pair{11, "0(12)"}, std::pair{6, "0(10)"}, std::pair{12, "0(10)"}}) {
        Engine engine;
        engine.run(
            {"/s_new pad 10 1 0", "/s_new done 5 1 0 in " + std::to_string(action), "/s_new pad 12 1 0"});
        EXPECT_EQ(engine.tree(), tree) << action;
    }
}

TEST(DoneActions, EndingTheRootEndsOnlyItsChildren)
{
    Engine engine;
    // Action 14 ends the enclosing group, which here is the root. The root has to survive, and the
    // synth started below shows that it still plays.
    engine.run({"/s_new pad 10 1 0", "/s_new done 5 1 0 in 14"});
    EXPECT_EQ(engine.tree(), "0()");
    engine.command("/s_new level 6 0 0");
    EXPECT_THAT(engine.outputs()[0], Each(0.25f));
}

TEST(Synths, UnitsAreConstructedOnceAndOnlyThenDestroyed)
{
    const struct {
        // The commands in before share a bundle with the creation of synth 5. A synth that ends
        // before its first block prints neither line, because units that were not constructed must
        // not be destroyed: synth 6, ahead of 5, ends itself and 5 with action 4, and only 6
        // appears in the output.
        Lines before, after;
        const char* printed;
        const char* tree;
    } cases[] = {
        {{"/n_free 5"}, {}, "", "0()"},
        {{"/n_run 5 0", "/n_free 5"}, {}, "", "0()"},
        {{"/s_new done 6 0 0 in 4"}, {}, "construct 6\ndestroy 6\n", "0()"},
        {{"/n_run 5 0 5 1"}, {}, "construct 5\n", "0(5-)"},
        {{"/n_run 5 0 5 0 5 1"}, {"/n_run 5 1"}, "construct 5\n", "0(5)"},
        {{"/n_set 5 in 1"}, {"/n_run 5 1"}, "construct 5\n", "0(5)"},
        {{"/n_set 5 in 2", "/n_run 5 0"}, {}, "construct 5\ndestroy 5\n", "0()"},
        {{},
         {"/n_set 5 in 2", "/n_trace 0", "/g_dumpTree 0"},
         "construct 5\nTRACE Group 0\n   5 done\ndestroy 5\n",
         "0()"},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::PrintToString(item.before));
        Engine engine;
        Lines first = item.before;
        first.insert(first.begin(), "/s_new done 5 0 0");
        engine.run(first);
        engine.run(item.after);
        EXPECT_EQ(takePrinted(), item.printed);
        EXPECT_EQ(engine.tree(), item.tree);
    }
}

TEST(Synths, PausingCancelsAnEnd)
{
    Engine engine;
    // Action 2 asks for the end of the synth, but the pause one step later still finds it in the
    // tree, and it then stays there paused.
    engine.send(parseMessage("/s_new done 5 0 0 in 2"));
    engine.step();
    engine.command("/n_run 5 0");
    EXPECT_EQ(engine.tree(), "0(5-)");
}

TEST(Synths, OneThatExhaustsThePoolEndsAlone)
{
    for (const bool inConstructor : {true, false}) {
        Engine engine;
        engine.define(probeDef("greedy", "TestGreedy"));
        engine.send(parseMessage("/s_new level 6 0 0"));
        // Placed at the head, so it runs before "level" in the same block. Its exception must not
        // cost the other synth a single frame of the 256.
        engine.send(parseMessage("/s_new greedy 5 0 0"));
        if (!inConstructor)
            engine.step();
        engine.send(parseMessage("/n_set 5 in 1"));
        EXPECT_THAT(engine.render(256)[0], Each(0.25f));
        EXPECT_EQ(engine.tree(), "0(6)");
        EXPECT_EQ(takePrinted(),
                  "construct 5\nexception in real time: alloc failed, increase server's memory "
                  "allocation (e.g. via ServerOptions)\ndestroy 5\n");
    }
}

TEST(Synths, TraceShowsOneBlockAndKeepsItsDoneAction)
{
    Engine engine;
    engine.command("/s_new done 5 0 0");
    takePrinted();
    // The action is set in the same bundle as the trace, so the traced block is the one that finds
    // it; "destroy 5" shows that it still takes effect. The trace counts two units, as the scalar
    // TestLife is left out.
    engine.run({"/n_set 5 in 2", "/n_trace 5"});
    EXPECT_EQ(takePrinted(), "\nTRACE 5  done    #units: 2\n"
                             "  unit 0 TestControl\n    in \n    out 2\n"
                             "  unit 1 TestDone\n    in  2\n    out\n"
                             "destroy 5\n");
}

TEST(TreeReports, DumpAndQueryShowNodesAndControls)
{
    Engine engine;
    // Group 2 is paused. The dumps therefore show it without its child, or print nothing when
    // asked for it directly, while /g_queryTree reports synth 20 all the same.
    engine.run({"/g_new 1 0 0 2 1 0", "/s_new pad 10 0 1 amp a3 3 c7", "/s_new level 20 0 2", "/n_run 2 0"});
    engine.command("/g_dumpTree 0");
    EXPECT_EQ(takePrinted(), "NODE TREE Group 0\n   1 group\n      10 pad\n   2 group\n");
    engine.command("/g_dumpTree 1 2");
    EXPECT_EQ(takePrinted(), "NODE TREE Group 1\n   10 pad\n     freq: 440 amp: a3 pos: 1 c7\n");
    engine.command("/g_dumpTree 2");
    EXPECT_EQ(takePrinted(), "");

    EXPECT_THAT(engine.command("/g_queryTree 0 0 1 1 10"),
                ElementsAre("/g_queryTree.reply 0 0 2 1 1 10 -1 pad 2 1 20 -1 level",
                            "/g_queryTree.reply 1 1 1 10 -1 pad 4 freq 440.0 amp a3 pos 1.0 3 c7",
                            "/fail /g_queryTree Group not found"));
}

TEST(TreeReports, ATreeTooLargeForAReplyFails)
{
    Engine engine;
    engine.define(padDef("longer"));
    // Each synth goes to the head, so the first, -16, ends up last. Names alone fit into one
    // reply, but the controls asked for by the flag 1 make it too long, and then nothing is sent
    // but the failure.
    engine.run(Lines(1020, "/s_new longer -1 0 0"));
    EXPECT_THAT(engine.command("/g_queryTree 0 1"), ElementsAre("/fail /g_queryTree failed"));
    EXPECT_THAT(engine.command("/g_queryTree 0 0"), ElementsAre(testing::EndsWith("-16 -1 longer")));
}

} // namespace
