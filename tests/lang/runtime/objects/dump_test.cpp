/*
 * Compares the text of the dump functions with what a reader should see, for sound objects and for
 * damaged ones. The fixture starts the world and captures all that is posted; each `take()`
 * empties the capture, so every check sees only what was posted since the last one.
 */
#include "lang/runtime/objects/dumps.h"
#include "tests/lang/runtime/bare_world.h"
#include "tests/lang/runtime/post_capture.h"

#include <gmock/gmock.h>

namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::MatchesRegex;

struct Dumps : testing::Test, BareWorld {
    Dumps()
    {
        start();
        // `posted` is built before this body runs, so it has caught what `start()` posted, which
        // is thrown away here.
        posted.take();
    }

    std::string dumped(const KroObject* object)
    {
        dumpObject(object);
        return posted.take();
    }

    PostCapture posted;
};

TEST_F(Dumps, ShowElementsByFormat)
{
    // Each array gets the same -1, which an int8 shows three ways: signed, unsigned and in hex.
    // Null marks the class whose dump lists instance variables and not elements.
    const std::pair<KroClass*, const char*> cases[] = {
        {class_doublearray, "-1.000000"},
        {class_floatarray, "-1"},
        {class_int16array, "-1"},
        {class_int8array, "  -1  255 0xFF"},
        {class_string, " "},
        {class_symbolarray, "'none'"},
        {class_frame, nullptr},
    };
    for (const auto& [cls, text] : cases) {
        KroObject* array = instantiateObject(gc, cls, 1, true, false);
        putIndexedFloat(array, -1, 0);
        if (text)
            EXPECT_THAT(dumped(array), EndsWith(std::string("[1]\n      0 : ") + text + "\n}\n"));
        else
            EXPECT_THAT(dumped(array), HasSubstr("  instance variables [1]\n    ? : Float"));
    }
    // Only the first 32 of the 40 elements appear. The set is 6, as 40 is rounded up to 64 slots.
    EXPECT_THAT(dumped(newArray(40)),
                MatchesRegex("Instance of Array \\{    \\([0-9A-F]{8,}, gc=04, fmt=01, flg=00, set=06\\)\n"
                             "  indexed slots \\[40\\]\n( +[0-9]+ : nil\n){32}    \\.\\.\\.\n\\}\n"));
}

TEST_F(Dumps, NameAClassOnlyWhenItHasAName)
{
    EXPECT_THAT(dumped(class_list),
                MatchesRegex("class List \\([0-9A-F]+\\) \\{\n  instance variables \\[19\\]\n"
                             "    name : Symbol 'List'\n.*"));
    EXPECT_THAT(dumped(instantiateObject(gc, class_class, 0, false, false)),
                HasSubstr("Instance of Class {"));
}

TEST_F(Dumps, ShowTheClassTreeNewestFirst)
{
    postClassTree(class_magnitude, 0);
    EXPECT_EQ(posted.take(),
              "Magnitude\n[\n  Number\n  [\n    SimpleNumber\n      [ Float Integer ]\n  ]\n  Char\n]\n");
    // Every metaclass descends from Class, so they are summed up in one line.
    postClassTree(class_class, 0);
    EXPECT_EQ(posted.take(), "Class\n        [.. all metaclasses ..]\n");
}

TEST_F(Dumps, ShowSoundFramesAndRefuseCorruptOnes)
{
    KroMethod* method = define(class_list, "play");
    KroFrame* outer = enter(method);
    enter(method)->vars()[0] = o_two;
    // Must post nothing for sound frames: the pattern below has to match all the text captured.
    CallStackSanity(g);
    DumpFrame(g->frame);
    EXPECT_THAT(posted.take(), MatchesRegex("\tList:play   [0-9A-F]+\n\t\targ this = 2\n"));
    DumpDetailedFrame(g->frame);
    EXPECT_THAT(posted.take(), HasSubstr("\nipoffset = -1\n"));

    outer->method = o_emptyarray;
    outer->ip = o_nil;
    DumpFrame(outer);
    EXPECT_THAT(posted.take(), MatchesRegex("Frame [0-9A-F]+ method class wrong [0-9A-F]+\nclass: 'Array'\n"
                                            "Frame [0-9A-F]+ ip tag wrong 7FF90005\nFRAME CORRUPTED\n"));
    // Starts at the inner frame, which is sound, and must still find the damaged caller.
    CallStackSanity(g);
    EXPECT_THAT(posted.take(), HasSubstr("CALL STACK:\n"));
}

} // namespace
