/*
 * Drives the plug-in host through a stepped engine and judges it by its replies, its node tree and
 * the text it prints. The loader is tested by the messages it prints about each file it tries, the
 * interface table by what it refuses, and /cmd and /u_cmd by the failures they answer with. The
 * last test covers what units send to clients: its order, its size limit and what full queues
 * drop. Printed text is compared whole, so text left from before has to be taken first where it
 * could mix in.
 */
#include "server/host/interface_table.h"
#include "server/host/plugin_loader.h"
#include "server/tree/node.h"
#include "server/tree/unit.h"
#include "tests/server/engine/fixture.h"
#include "tests/support/files.h"

#include <dlfcn.h>

using namespace test;

namespace {

TEST(PlugIns, OnlyVisibleFilesOfTheRightNameAreLoaded)
{
    const std::string folder = scratchPath("plugins");
    for (const char* name :
         {"a.QZX", "a.qzx.old", ".a.qzx", ".hidden/a.qzx", "Help/a.qzx", "deep/broken.qzx"})
        writeFile(folder + "/" + name, "no shared object");
    // The file that holds sf_version_string is a real shared object without a plug-in's entry
    // point. Linked as foreign.qzx it opens, and then fails at the symbol lookup.
    Dl_info library;
    ASSERT_TRUE(dladdr(dlsym(RTLD_DEFAULT, "sf_version_string"), &library));
    ASSERT_EQ(symlink(library.dli_fname, (folder + "/foreign.qzx").c_str()), 0);

    takePrinted();
    server::initialize_library((folder + ":/missing").c_str());
    // The pattern has to match the whole text, so a message about any of the five skipped names
    // fails the test too.
    EXPECT_THAT(takePrinted(), testing::MatchesRegex("... ERROR: dlopen '[^\n]*/deep/broken.qzx' err [^\n]*\n"
                                                     "... ERROR: dlsym load err [^\n]*\n"
                                                     "... ERROR: open directory failed '/missing'\n"));
}

TEST(PlugIns, TheFirstToTakeANameKeepsIt)
{
    Engine engine;
    const server::InterfaceTable& table = server::gInterfaceTable;
    // Names may have up to 31 characters; 32 are refused rather than cut, for units, unit commands
    // and plug-in commands alike.
    const std::string longest(31, 'x'), tooLong(32, 'x');
    EXPECT_FALSE(table.defineUnit("TestTone", 0, nullptr, nullptr, 0));
    EXPECT_TRUE(table.defineUnit(longest.c_str(), 0, nullptr, nullptr, 0));
    EXPECT_FALSE(table.defineUnit(tooLong.c_str(), 0, nullptr, nullptr, 0));
    EXPECT_FALSE(table.defineUnitCmd(tooLong.c_str(), "count", nullptr));
    EXPECT_FALSE(table.defineUnitCmd("TestLife", tooLong.c_str(), nullptr));
    EXPECT_FALSE(table.definePlugInCmd(tooLong.c_str(), nullptr, nullptr));
    EXPECT_FALSE(table.defineBufGen("ramp", nullptr));
    // Taking a command name again returns true but changes nothing: the answer below comes from
    // the function that had the name before, since the new one is null.
    EXPECT_TRUE(table.definePlugInCmd("throw", nullptr, nullptr));
    EXPECT_THAT(engine.command("/cmd throw 9"), ElementsAre("/fail /cmd access denied"));
}

TEST(PlugIns, CommandsAreFoundOrFail)
{
    const std::pair<const char*, const char*> failures[] = {
        {"/u_cmd 0 0 count", "Node not found"},
        {"/u_cmd 5 3 count", "index out of range"},
        {"/u_cmd 5 -1 count", "index out of range"},
        {"/u_cmd 5 0 other", "failed"},
        {"/u_cmd 5 1 count", "failed"},
        {"/u_cmd 5 0 7", "failed"},
        {"/cmd", "failed"},
        {"/cmd other", "failed"},
        {"/cmd throw 22", "unknown error"},
        {"/cmd throw 0", "thrown by a plug-in"},
    };
    Engine engine;
    // The command reaches a unit that is not yet constructed, in memory that another has used.
    engine.run(
        {"/s_new done 5 0 0", "/u_cmd 5 0 count 9", "/n_free 5", "/s_new done 5 0 0", "/u_cmd 5 0 count 2"});
    // All five commands run before the units are constructed, so the first synth is freed without
    // a construct or destroy line. A second total other than 2 would show state left over in the
    // reused memory.
    EXPECT_EQ(takePrinted(), "total 9\ntotal 2\nconstruct 5\n");
    for (const auto& [command, text] : failures)
        EXPECT_THAT(engine.command(command), ElementsAre(testing::EndsWith(std::string("cmd ") + text)))
            << command;
}

TEST(PlugIns, ReachTheTreeAndTheOtherThread)
{
    Engine engine;
    engine.run({"/g_new 1 0 0 2 0 0", "/s_new pad 10 0 1", "/s_new pad 11 1 0"});
    engine.run({"/cmd node 1", "/cmd node 2", "/cmd node 11", "/cmd relay"});
    // Group 1 has lost synth 10 but stays, group 2 is gone, and synth 11 remains with a mark.
    EXPECT_EQ(engine.tree(), "0(1() 11-)");
    EXPECT_EQ(takePrinted(), "request freed\nformat 10006\n");
}

TEST(PlugIns, AnEndedUnitFallsSilent)
{
    Engine engine;
    engine.command("/s_new level 5 0 0");
    server::Unit* unit = server::World_GetGraph(engine.world(), 5)->mUnits[0];
    server::Unit_End(unit);
    EXPECT_THAT(engine.render(64)[0], Each(0.f));
    // Reading the unit after the render relies on its synth staying in the tree when the unit
    // ends.
    EXPECT_EQ(unit->mDoneFlag, 1);
}

TEST(Notifications, TriggersComeFirstThenUnitRepliesThenNodesThenAnswers)
{
    Engine engine;
    engine.define(probeDef("notify", "TestNotify"));
    // The baseline is taken after the definition is added and before any synth exists, so the last
    // check sees only what synths and notifications keep.
    const size_t memory = engine.freeMemory();
    EXPECT_THAT(engine.run({"/c_get", "/s_new notify 5 0 0 in 2"}),
                ElementsAre("/tr 5 3 0.5", "/values 5 7 0.0 1.0", "/n_go 5 0 -1 -1 0", "/c_set"));

    // A reply loses the values that its packet has no room for, and their tags.
    EXPECT_THAT(engine.command("/s_new notify -1 0 0 in 4000").back(), testing::EndsWith(" 1632.0 1633.0"));

    // Full queues drop notifications, and lose no memory.
    engine.command("/g_freeAll 0");
    engine.send(bundle(immediately, Lines(1000, parseMessage("/s_new notify -1 0 0"))));
    // Running the engine alone, without serving what it sends, lets the notifications pile up.
    engine.runEngine();
    engine.send(message("/g_freeAll", {0}));
    EXPECT_EQ(engine.run(Lines(1000, "/s_new notify -1 0 0")).size(), 2 * 1023u);
    engine.command("/g_freeAll 0");
    EXPECT_EQ(engine.freeMemory(), memory);
}

} // namespace
