/*
 * Checks that file commands stay inside the folder named by `mRestrictedPath`. The first test
 * looks at the rewriting of path text alone; the second sets up links and wildcard patterns that
 * point out of a real folder; the third changes the files while the server is using them. Files
 * outside the folder serve as witnesses: their contents must not reach the server, and they must
 * not be changed.
 */
#include "server/sequenced/restricted_path.h"
#include "tests/server/support/stepped_server.h"
#include "tests/support/files.h"

#include <csignal>
#include <filesystem>
#include <gmock/gmock.h>
#include <sys/wait.h>

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(RestrictedPath, RewritesPathsToLieBelowTheFolder)
{
    SteppedServer server;
    // ".." is resolved in the text and stops at the folder. A path already below the folder is
    // kept, but "/data/sndx" merely shares its first letters with "/data/snd" and is therefore
    // placed beneath it.
    const std::tuple<const char*, const char*, const char*> rows[] = {
        {"/data/snd", "x/../y.aiff", "/data/snd/x/y.aiff"},
        {"/data/snd", "/data/snd/a.wav", "/data/snd/a.wav"},
        {"/data/snd", "/data/sndx/a.wav", "/data/snd/data/sndx/a.wav"},
        {"/data/snd", "/data/snd/../..", "/data/snd/"},
        {"../snd/", "../snd/../a..b", "../snd/a..b"},
    };
    for (const auto& [folder, path, expected] : rows)
        EXPECT_STREQ(server::allocAndRestrictPath(server.world(), path, folder)->Text(), expected);
}

TEST(RestrictedPath, NeitherLinksNorWildcardsLeadOut)
{
    // The brackets are part of the folder's name. Read as a wildcard, "ja[i]l" would match "jail"
    // and miss this folder.
    const std::string jail = scratchPath("ja[i]l");
    writeFile(jail + "/in.qzsyndef", DefBuilder("inside").bytes());
    writeFile(scratchPath("out.qzsyndef"), DefBuilder("outside").bytes());
    ASSERT_EQ(symlink("..", (jail + "/up").c_str()), 0);
    ASSERT_EQ(symlink("../out.qzsyndef", (jail + "/link.qzsyndef").c_str()), 0);
    // The target does not exist, so a plain open for writing would follow the link and create it
    // outside.
    ASSERT_EQ(symlink("../new.aiff", (jail + "/dangling").c_str()), 0);
    server::WorldOptions options = testWorldOptions();
    // The option is a bare pointer into `jail`, which is declared before the server and so
    // outlives it.
    options.mRestrictedPath = jail.c_str();
    SteppedServer server(options);

    server.command("/d_load *");
    // A new synth sends no reply, so the empty list shows that the definition inside was found.
    EXPECT_THAT(server.command("/s_new inside 1000"), ElementsAre());
    // ".?" and the escaped dots both match "..". These commands may report success; the proof is
    // the next check, that the definition outside stayed unknown.
    for (const char* words : {"/d_load .?/*", "/d_load \\.\\./*", "/d_loadDir up", "/d_loadDir ."})
        EXPECT_THAT(server.command(words), Contains(HasSubstr("/done"))) << words;
    EXPECT_THAT(server.command("/s_new outside 1001"), ElementsAre("/fail /s_new SynthDef not found"));

    server.command("/b_alloc 0 8");
    EXPECT_THAT(server.command("/b_write 0 /a.aiff"), ElementsAre("/done /b_write 0"));
    // The copy is a valid sound file, so the read below cannot fail because of its contents.
    writeFile(scratchPath("secret.aiff"), readFile(jail + "/a.aiff"));
    EXPECT_THAT(server.command("/b_read 0 ../a.aiff"), ElementsAre("/done /b_read 0"));
    EXPECT_THAT(server.command("/b_read 0 up/secret.aiff"),
                ElementsAre("/fail /b_read File 'up/secret.aiff' could not be opened.\n"));
    for (const char* words : {"/b_write 0 up/new.aiff", "/b_write 0 dangling", "/b_write 0 link.qzsyndef"})
        EXPECT_THAT(server.command(words),
                    ElementsAre(HasSubstr("could not be opened. 'It leads through a link or '..' that the "
                                          "restricted folder does not allow.'")))
            << words;
    EXPECT_THAT(
        server.command("/b_write 0 a.sd2 SD2 int16"),
        ElementsAre(HasSubstr("could not be opened. 'An SD2 file keeps half of itself in a second file")));
    EXPECT_FALSE(std::filesystem::exists(jail + "/a.sd2"));
    // There is no folder "sub", yet the complaint is about the format, which shows that the format
    // is checked before the path is opened.
    EXPECT_THAT(server.command("/b_write 0 sub/bytes.wav WAV int8"),
                ElementsAre(testing::StartsWith("/fail /b_write File 'sub/bytes.wav' was not written.")));
    // With the slash between them, folder and name make 1024 characters: 40 + 1 + 983 for a folder
    // of 40.
    EXPECT_THAT(server.command("/b_read 0 " + std::string(1023 - jail.size(), 'x')),
                ElementsAre("/fail /b_read access denied"));
}

// Writes a mono sound file of `frames` frames of `value`.
void writeSound(const std::string& path, int frames, float value)
{
    SF_INFO info{.samplerate = 8000, .channels = 1, .format = SF_FORMAT_WAV | SF_FORMAT_FLOAT};
    const OwnedSoundFile file = openSoundFile(path.c_str(), SFM_WRITE, info);
    const std::vector<float> samples(size_t(frames), value);
    sf_writef_float(file.get(), samples.data(), frames);
}

// A second process, which may write in the folder, swaps the checked files for links to files outside it,
// again and again, while the server reads and writes them.
TEST(RestrictedPath, ALinkSwappedInAfterAnyCheckLeadsNowhereOutside)
{
    const std::string jail = scratchPath("race");
    std::filesystem::create_directories(jail);
    writeSound(jail + "/inside.wav", 10, 0.25f);
    writeSound(scratchPath("secret.wav"), 20, 0.5f);
    test::writeFile(scratchPath("victim.wav"), "kept");
    // The fork comes before the server is made, so the child shares nothing with it.
    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        const std::string take = jail + "/take.wav", out = jail + "/out.wav", spare = jail + "/spare";
        // `rename` replaces its target in one step, so once created "take.wav" is at any moment
        // either the real file or the link, with no gap between. The loop has no exit; the parent
        // ends it with a signal.
        for (;;) {
            link((jail + "/inside.wav").c_str(), spare.c_str());
            rename(spare.c_str(), take.c_str());
            symlink("../secret.wav", spare.c_str());
            rename(spare.c_str(), take.c_str());
            symlink("../victim.wav", spare.c_str());
            rename(spare.c_str(), out.c_str());
        }
    }
    server::WorldOptions options = testWorldOptions();
    options.mRestrictedPath = jail.c_str();
    SteppedServer server(options);

    int reads = 0, outside = 0;
    for (int attempt = 0; attempt < 3000; ++attempt) {
        if (server.command("/b_allocRead 0 take.wav") == Lines{"/done /b_allocRead 0"}) {
            ++reads;
            // The length tells the files apart: 10 frames inside, 20 outside.
            outside += server.world()->mSndBufs[0].frames != 10;
        }
        // The reply depends on who wins the race, so it is not checked. The untouched victim at
        // the end is the evidence.
        server.command("/b_write 0 out.wav wav float");
    }
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(reads, 100); // the race was run
    EXPECT_EQ(readFile(scratchPath("victim.wav")), "kept");
}

} // namespace
