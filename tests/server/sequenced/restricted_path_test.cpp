#include "server/sequenced/restricted_path.h"
#include "tests/server/support/stepped_server.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

TEST(RestrictedPath, RewritesPathsToLieBelowTheFolder)
{
    SteppedServer server;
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
    const std::string jail = scratchPath("ja[i]l");
    writeFile(jail + "/in.qzsyndef", DefBuilder("inside").bytes());
    writeFile(scratchPath("out.qzsyndef"), DefBuilder("outside").bytes());
    ASSERT_EQ(symlink("..", (jail + "/up").c_str()), 0);
    ASSERT_EQ(symlink("../out.qzsyndef", (jail + "/link.qzsyndef").c_str()), 0);
    ASSERT_EQ(symlink("../new.aiff", (jail + "/dangling").c_str()), 0);
    server::WorldOptions options = testWorldOptions();
    options.mRestrictedPath = jail.c_str();
    SteppedServer server(options);

    server.command("/d_load *");
    EXPECT_THAT(server.command("/s_new inside 1000"), ElementsAre());
    for (const char* words : {"/d_load .?/*", "/d_load \\.\\./*", "/d_loadDir up", "/d_loadDir ."})
        EXPECT_THAT(server.command(words), Contains(HasSubstr("/done"))) << words;
    EXPECT_THAT(server.command("/s_new outside 1001"), ElementsAre("/fail /s_new SynthDef not found"));

    server.command("/b_alloc 0 8");
    EXPECT_THAT(server.command("/b_write 0 /a.aiff"), ElementsAre("/done /b_write 0"));
    writeFile(scratchPath("secret.aiff"), readFile(jail + "/a.aiff"));
    EXPECT_THAT(server.command("/b_read 0 ../a.aiff"), ElementsAre("/done /b_read 0"));
    for (const char* words : {"/b_read 0 up/secret.aiff", "/b_write 0 up/new.aiff", "/b_write 0 dangling",
                              "/b_write 0 link.qzsyndef"})
        EXPECT_THAT(server.command(words), ElementsAre(HasSubstr("could not be opened"))) << words;
    EXPECT_THAT(server.command("/b_read 0 " + std::string(1023 - jail.size(), 'x')),
                ElementsAre("/fail /b_read access denied"));
}

} // namespace
