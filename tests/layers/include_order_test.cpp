/*
 * Holds the real code's includes to the order drawn in docs/architecture.md, and tests how that
 * order is read and applied. Tests that judge real folder names take the order from that drawing,
 * so an edit to it can change the refusals they expect. The tree below tests/layers/crossing holds
 * wrong includes, which proves that the searches do find something. The last two tests bring small
 * drawings of their own and do not depend on the document.
 */
#include "tests/layers/include_order.h"
#include "tests/support/files.h"

#include <gmock/gmock.h>

using namespace layers;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// An include that the order refuses but the code needs, with the reason. A listed one that no longer
// occurs fails too, so that the list stays true.
struct Exception {
    // Both paths are written as in Crossing, below the root, because they are compared with its
    // strings character by character.
    const char* file;
    const char* header;
    // For readers of the list: the test matches on the file and the header alone.
    const char* reason;
};
const std::vector<Exception> exceptions = {};

// Reads the document anew at each call. A drawing that cannot be read throws here and so fails
// each test that asks for it.
Order drawnOrder()
{
    return Order::fromDrawing(test::readFile(test::sourcePath("docs/architecture.md")));
}

TEST(Layers, TheCodeFollowsTheDrawnOrder)
{
    const Order order = drawnOrder();
    // A drawn folder that was renamed or misspelt would hold no files and so cause no crossings;
    // this check keeps it from passing unnoticed.
    for (const std::string& layer : order.layers())
        EXPECT_TRUE(std::filesystem::is_directory(test::sourcePath(layer)))
            << layer << " is drawn but missing";

    std::vector<Crossing> crossings = findCrossings(order, test::sourcePath(""));
    for (const Exception& exception : exceptions) {
        // Neither the line nor the refusal is compared, so an exception survives edits above the
        // include, and one entry covers every include of that header in that file. A second, equal
        // entry would find nothing left to erase and fail below.
        const auto listed = std::erase_if(crossings, [&](const Crossing& crossing) {
            return crossing.file == exception.file && crossing.header == exception.header;
        });
        EXPECT_NE(listed, 0u) << exception.file << " no longer includes " << exception.header;
    }
    // What is left has no exception. Each failure is reported without ending the test, so one run
    // shows them all.
    for (const Crossing& crossing : crossings)
        ADD_FAILURE() << describe(crossing);
}

// A few files in the real folders' places, with an include that goes up in a source and in a piece
// that a source would include.
TEST(Layers, AFixtureTreeFailsAtItsWrongIncludes)
{
    // Crossings are named below the root that is passed in, so the fixture's files are judged as
    // if they lay in the real folders.
    const std::vector<Crossing> crossings =
        findCrossings(drawnOrder(), test::sourcePath("tests/layers/crossing"));
    // The order of the two is fixed by sorting on the file name: '.' comes before '_'. The
    // assertion ends the test on a mismatch, since the first element is read next.
    ASSERT_THAT(crossings,
                ElementsAre(Crossing{"lang/runtime/post/post.cpp", 1, "gui/views/tree/view.h",
                                     "lang/runtime lies below gui/views"},
                            Crossing{"lang/runtime/post/post_lines.inc", 2, "gui/views/tree/view.h",
                                     "lang/runtime lies below gui/views"}));
    EXPECT_EQ(
        describe(crossings[0]),
        "lang/runtime/post/post.cpp:1: includes gui/views/tree/view.h: lang/runtime lies below gui/views");
}

TEST(Layers, TheViewsIncludeNoHeaderOfQt)
{
    for (const Crossing& crossing : findQtHeaders(test::sourcePath(""), "gui/views"))
        ADD_FAILURE() << describe(crossing);
    // The fixture has one Qt include, so an empty result for the real views cannot come from a
    // search that finds nothing.
    EXPECT_THAT(findQtHeaders(test::sourcePath("tests/layers/crossing"), "gui/views"),
                ElementsAre(Crossing{"gui/views/tree/view.h", 6, "QWidget", "Qt stays out of gui/views"}));
}

TEST(Layers, EachIncludeIsJudgedByTheArrowsFromItsFolder)
{
    // The wording of a refusal depends on the way back. Since lang/io may include server/server.h,
    // the server "lies below" lang/io; where neither side reaches the other, the drawing "does not
    // lead" there.
    const Order order = drawnOrder();
    const struct {
        const char* file;
        const char* header;
        const char* refusal; // empty where the include is allowed
    } cases[] = {
        {"app/main.cpp", "lang/runtime/objects/slot.h", ""},
        {"lang/runtime/post/post.cpp", "lang/runtime/objects/slot.h", ""},
        {"lang/runtime/objects/slot.h", "lang/compiler/source/lexer.h",
         "lang/runtime lies below lang/compiler"},
        {"server/core/world.cpp", "lang/io/osc/udp_port.h", "server lies below lang/io"},
        {"lang/console/main.cpp", "gui/views/tree/view.h",
         "the drawing does not lead lang/console to gui/views"},
        {"lang/io/synthesis/boot.cpp", "server/server.h", ""},
        {"gui/views/data/scope.cpp", "server/server.h", ""},
        {"lang/io/synthesis/boot.cpp", "server/core/world.h",
         "lang/io reaches server only through server/server.h"},
        {"server/server.h", "server/plugin_api/snd_buf.h", ""},
        {"plugins/oscillators/oscillators.cpp", "server/plugin_api/unit.h", ""},
        {"plugins/files/transfer.cpp", "platform/sound_files/sound_writing.h", ""},
        {"plugins/oscillators/oscillators.cpp", "foundation/numbers/rgen.h",
         "the drawing does not lead plugins to foundation"},
        {"lang/runtime/clocks/clock.h", "platform/thread_priority.h", ""},
        {"gui/views/tree/view.h", "platform/desktop/graphics/context.h", ""},
        {"lang/runtime/clocks/clock.h", "platform/desktop/images/image.h",
         "the drawing does not lead lang/runtime to platform/desktop"},
        {"foundation/files/paths.h", "platform/host_clock.h", "foundation lies below platform"},
        {"lang/runtime/post/post.cpp", "tests/support/files.h", "the header lies in no layer of the drawing"},
        {"lang/common.h", "foundation/files/paths.h", "the file lies in no layer of the drawing"},
    };
    // An allowed include gives no refusal, which becomes the empty string of the table.
    for (const auto& [file, header, refusal] : cases)
        EXPECT_EQ(order.refusal(file, header).value_or(""), refusal) << file << " including " << header;
}

TEST(Layers, ADrawingThatCannotBeReadIsRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        {"no block", "no drawing"},
        {"```\na -> Bee\n```", "\"Bee\" is no folder"},
        {"```\na -> b -> a\n```", "the drawing goes round"},
        {"```\na -> b (also)\n```", "a note says"},
        {"```\na -> b\nanything but c may use a\n```", "c is in no arrow"},
        {"```\na -> b (only c/d.h)\n```", "c/d.h is not in b"},
    };
    for (const auto& [markdown, why] : cases) {
        try {
            Order::fromDrawing(markdown);
            ADD_FAILURE() << markdown << " was read";
        } catch (const std::runtime_error& error) {
            // The message also names the line, so just a part of it is compared. An exception of
            // another type is not caught here and fails the test.
            EXPECT_THAT(error.what(), HasSubstr(why)) << markdown;
        }
    }
}

// Drawings may share a line, three spaces apart; a rule reaches every layer but those it excepts.
TEST(Layers, DrawingsSharingALineStayApart)
{
    const Order order = Order::fromDrawing("```\nc -> b -> a   d -> e\nanything but a may use e\n```");
    EXPECT_EQ(order.layers(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Allowed through b, since a plain arrow is gone through.
    EXPECT_EQ(order.refusal("c/x.h", "a/y.h"), std::nullopt);
    EXPECT_EQ(order.refusal("b/x.h", "e/y.h"), std::nullopt);
    // Were the two drawings read as one chain, d would be joined to a.
    EXPECT_EQ(order.refusal("d/x.h", "a/y.h"), "the drawing does not lead d to a");
    EXPECT_EQ(order.refusal("a/x.h", "e/y.h"), "the drawing does not lead a to e");
}

} // namespace
