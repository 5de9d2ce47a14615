/*
 * Checks how graph definitions enter the library, through /d_recv or from folders read at the
 * start, and how they are replaced, freed and refused. DefBuilder writes the binary form, so
 * faulty data can be built like good data, and receive sends it as it stands. find then looks into
 * the world itself, where it gives null for an unknown name, while replies and printed text are
 * compared separately because a refusal may show in either.
 */
#include "server/definitions/library.h"
#include "server/definitions/loading.h"
#include "tests/server/engine/fixture.h"
#include "tests/support/files.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace test;

namespace {

const server::GraphDef* find(Engine& engine, const char* name)
{
    return server::World_GetGraphDef(engine.world(), server::PackName(name));
}

Lines receive(Engine& engine, const std::string& data)
{
    return engine.perform(message("/d_recv", {Blob{data}}));
}

DefBuilder withUnit(const std::string& unit, CalcRate rate, const std::vector<Input>& inputs)
{
    // TestTone is unit 0, with one output and the constant 440, so the tested unit is number 1.
    // Signal{0, 1} then asks for a second output, Signal{1} for the tested unit itself and
    // Signal{-1, 1} for a second constant.
    DefBuilder def("bad");
    def.unit("TestTone", kAudioRate, {440});
    def.unit(unit, rate, inputs);
    return def;
}

TEST(Definitions, FaultyDataIsRefusedWhole)
{
    DefBuilder longName("bad"), strayParameter("bad"), wide("bad");
    longName.control(std::string(32, 'x'), {0});
    strayParameter.control("in", {});
    wide.unit("TestSum", kAudioRate, {}, 65);
    const std::pair<DefBuilder, const char*> cases[] = {
        {longName, "name too long > 31 chars"},
        {strayParameter, "parameter names a control that does not exist"},
        {wide, "exceeded number of interconnect buffers."},
        {withUnit("Nothing", kAudioRate, {}), "UGen 'Nothing' not installed."},
        {withUnit("TestSum", CalcRate(4), {}), "calc rate out of range"},
        {withUnit("TestSum", kAudioRate, {Signal{1}}), "input reads a unit that is not earlier"},
        {withUnit("TestSum", kAudioRate, {Signal{0, 1}}), "input reads an output that does not exist"},
        {withUnit("TestSum", kAudioRate, {Signal{0, -1}}), "input reads an output that does not exist"},
        {withUnit("TestSum", kAudioRate, {Signal{-1, 1}}), "input reads a constant that does not exist"},
        {withUnit("TestSum", kAudioRate, {Signal{-1, -1}}), "input reads a constant that does not exist"},
    };
    Engine engine;
    // The good definition stands before the faulty one in the same file, so a loader that added
    // definitions one by one would leave it behind. The "/done" comes even after a failure.
    for (const auto& [def, error] : cases) {
        EXPECT_THAT(receive(engine, DefBuilder::file({padDef("good"), def})),
                    ElementsAre(std::string("/fail /d_recv ") + error, "/done /d_recv"));
        EXPECT_EQ(takePrinted(), std::string("exception in GraphDef_Recv: ") + error + "\n");
    }

    // In this form of the data the last byte is the rate of the last unit's output; overwriting it
    // makes the output disagree with its audio-rate unit.
    std::string mixedRates = DefBuilder::file({withUnit("TestSum", kAudioRate, {})}, 0);
    mixedRates.back() = kControlRate;
    EXPECT_THAT(receive(engine, mixedRates).front(), HasSubstr("output of another rate"));

    const std::string whole = probeDef("bad", "TestDone").bytes();
    // Starts at 4 to keep the mark "QZgf" whole, so that the missing end is the only fault.
    for (size_t size = 4; size < whole.size(); ++size)
        EXPECT_EQ(receive(engine, whole.substr(0, size)).front(), "/fail /d_recv unexpected end of data")
            << size;

    // Data of another kind, or of a later version, is refused too, and not taken for nothing at all.
    EXPECT_THAT(receive(engine, "QZgx" + whole.substr(4)),
                ElementsAre("/fail /d_recv it does not begin with \"QZgf\"", "/done /d_recv"));
    EXPECT_THAT(receive(engine, DefBuilder::file({padDef("bad")}, 2)),
                ElementsAre("/fail /d_recv version 2 is newer than this server reads", "/done /d_recv"));
    EXPECT_FALSE(find(engine, "good") || find(engine, "bad"));
}

TEST(Definitions, WireBuffersAreSharedWhereThatIsSafe)
{
    // TestSum may write over its input, so a chain of three runs in one buffer. TestSumApart needs
    // its output apart from its input, which takes a second.
    for (const auto& [middle, buffers] : {std::pair{"TestSum", 1}, std::pair{"TestSumApart", 2}}) {
        Engine engine;
        DefBuilder chain("chain");
        const Signal source = chain.unit("TestSum", kAudioRate, {1});
        chain.unit("TestSum", kAudioRate, {chain.unit(middle, kAudioRate, {source})});
        engine.define(chain);
        EXPECT_EQ(find(engine, "chain")->mNumWireBufs, buffers);
    }

    // A buffer with a second reader to come must not be given away.
    Engine engine;
    DefBuilder def("diamond");
    const Signal one = def.unit("TestSum", kAudioRate, {1});
    const Signal two = def.unit("TestSum", kAudioRate, {one, one});
    // The sums are 1, then 1 + 1 = 2, 2 + 8 = 10 and 10 + 1 = 11. Had the later units overwritten
    // the first buffer, the last would read 10 twice and give 20. The 8 has control rate and takes
    // up no wire buffer, so two are enough.
    const Signal ten = def.unit("TestSum", kAudioRate, {two, def.unit("TestSum", kControlRate, {8})});
    def.unit("TestOut", kAudioRate, {0, def.unit("TestSum", kAudioRate, {ten, one})}, 0);
    engine.define(def);
    engine.command("/s_new diamond 5 0 0");
    EXPECT_THAT(engine.outputs()[0], Each(11.f));
    EXPECT_EQ(find(engine, "diamond")->mNumWireBufs, 2);
}

TEST(Definitions, VariantsComeAndGoWithTheirDefinition)
{
    Engine engine;
    DefBuilder def = probeDef("voice", "TestSum");
    def.variant("voice.low", {110});
    def.variant("voice.high", {880});
    engine.define(def);
    EXPECT_THAT(engine.run({"/s_new voice.low 5 0 0", "/s_get 5 in"}).back(), "/n_set 5 in 110.0");

    // Freeing a variant removes just that name; freeing the definition takes its remaining variant
    // along.
    engine.command("/d_free voice.high");
    EXPECT_TRUE(find(engine, "voice") && !find(engine, "voice.high"));
    engine.command("/d_free voice");
    EXPECT_FALSE(find(engine, "voice") || find(engine, "voice.low"));

    // The synth keeps what it needs of both.
    EXPECT_THAT(engine.run({"/d_freeAll", "/n_set 5 in 55", "/g_queryTree 0 1"}),
                ElementsAre("/g_queryTree.reply 1 0 1 5 -1 voice.low 1 in 55.0"));
    EXPECT_THAT(engine.command("/s_new pad 6 0 0"), ElementsAre("/fail /s_new SynthDef not found"));
}

TEST(Definitions, ALaterLoadReplacesButWithinOneTheFirstWins)
{
    Engine engine;
    engine.command("/s_new level 5 0 0");
    receive(engine, DefBuilder::file({soundDef("level", "TestSum", {1}), soundDef("level", "TestSum", {2})}));
    engine.command("/s_new level 6 0 0");
    // Synth 5 still plays the old 0.25, and synth 6 adds the 1 of the first "level" in the file.
    EXPECT_THAT(engine.outputs()[0], Each(1.25f));
}

TEST(Definitions, AFullLibrarySaysSo)
{
    auto options = testWorldOptions();
    // The engine defines "pad", "done" and "level" for itself, so the library is already full:
    // another "pad" merely replaces, but "fourth" finds no room.
    options.mMaxSynthDefs = 3;
    Engine engine(options);
    engine.define(padDef());
    engine.define(padDef("fourth"));
    EXPECT_EQ(takePrinted(), "ERROR: Could not add SynthDef fourth.\n"
                             "Try adjusting ServerOptions:maxSynthDefs or the -d cmdline flag.\n");
}

TEST(Definitions, MoreCanBeFreedAtOnceThanTheirQueueHolds)
{
    Engine engine;
    std::vector<DefBuilder> defs;
    for (int i = 0; i < 1000; ++i)
        defs.push_back(padDef("pad" + std::to_string(i)));
    receive(engine, DefBuilder::file(defs));
    engine.send(message("/d_freeAll"));
    // Running the engine once leaves part of the 1000 still waiting for room in the queue; two
    // steps later the rest must be gone too.
    engine.runEngine();
    EXPECT_TRUE(engine.world()->mHiddenWorld->mDefsAwaitingDeletion);
    engine.step(2);
    EXPECT_FALSE(engine.world()->mHiddenWorld->mDefsAwaitingDeletion);
}

TEST(Definitions, FoldersAreLoadedAtTheStart)
{
    const std::string folder = scratchPath("defs");
    DefBuilder wide("wide");
    wide.unit("TestSum", kAudioRate, {}, 200);
    writeFile(folder + "/help/wide.qzsyndef", wide.bytes());
    writeFile(folder + "/capital.QZSYNDEF", padDef("capital").bytes());
    writeFile(folder + "/cut.qzsyndef", "QZgf");
    // Following this link back to the parent would send a search round in circles, and a plain
    // open of the pipe below would wait for a writer. Neither may hold up the start.
    ASSERT_EQ(symlink("..", (folder + "/help/loop").c_str()), 0);
    ASSERT_EQ(mkfifo((folder + "/pipe.qzsyndef").c_str(), 0600), 0);
    // Set before the engine is built, because the folders are read while it starts, and removed
    // afterwards so that later engines do not see it.
    setenv("QZ_SYNTHDEF_PATH", (folder + ":/missing").c_str(), 1);
    auto options = testWorldOptions();
    options.mLoadSynthDefs = 1;
    Engine engine(options);
    unsetenv("QZ_SYNTHDEF_PATH");

    EXPECT_EQ(takePrinted(), "exception in GrafDef_Load: unexpected end of data\nwhile reading file '"
                                 + folder + "/cut.qzsyndef'\n*** ERROR: open directory failed '/missing'\n");
    EXPECT_FALSE(find(engine, "capital"));
    // The world has made room for a definition that a running one would refuse.
    EXPECT_THAT(engine.command("/s_new wide 5 0 0"), ElementsAre("/n_go 5 0 -1 -1 0"));

    // Just the pipe matches this pattern. The folder search passed over it without a word, but a
    // direct load reports it.
    EXPECT_FALSE(server::GraphDef_LoadGlob(engine.world(), folder + "/p*", nullptr));
    EXPECT_EQ(takePrinted(), "*** ERROR: can't fopen '" + folder + "/pipe.qzsyndef'\n");
}

} // namespace
