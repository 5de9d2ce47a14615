/*
 * Checks image filters and kernels, mostly by running language code on small pictures written as
 * letters, one per pixel, the top row first. The fixture puts RG/BW in the global a; a dot is a
 * transparent pixel and a question mark a colour without a letter. Calls such as filtered and
 * processed answer a new image, while filter and process change the one they are called on, so
 * their effect on a carries over to later lines. Two tests go below the language, to the blocks in
 * which large results are rendered and the memory of their tiles.
 */
#include "platform/desktop/filters/parts.h"
#include "tests/gui/images/small_pictures.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <vector>

using testing::AllOf;
using testing::EndsWith;
using testing::StartsWith;

class Filters : public SmallPictures {
protected:
    void SetUp() override
    {
        SmallPictures::SetUp();
        run("a = " + image("RG/BW"));
    }

    // The answer is what the code posted, directly followed by the error code, or by 0 if nothing
    // was thrown.
    std::string postedAndCode(const std::string& code)
    {
        return evaluate("try { " + code + "; 0 } { |e| e.code }");
    }
};

TEST_F(Filters, ChangePixels)
{
    run("k = " + image("K./.K") + "; g = " + image("BR"));
    // In the matrix row, alpha becomes the old red and blue loses 1: red stays, green and blue
    // turn transparent, and white becomes yellow, which has no letter. Filter rectangles count
    // from the lower left corner, so the crop from 1, 1 keeps the upper right pixel. Roll wraps
    // around: an offset of 3 in a width of 2 acts as 1. A time of 5 counts as 1, the whole target.
    // If the disabled filter were run, the last picture would be inverted.
    const std::pair<std::string, const char*> cases[] = {
        {"k.filtered(\\CIColorInvert)", "W./.W"},
        {"a.filtered(\\CIColorControls, [brightness: 1])", "WW/WW"},
        {"a.filtered(\\CIHueAdjust, [angle: 2pi / 3])", "GB/RW"},
        {"a.filtered(\\CIColorMatrix, [aVector: [1], biasVector: [0, 0, -1]])", "R./.?"},
        {"a.filtered(\\CIThreshold, [level: 0.5])", "KW/KW"},
        {"a.filtered(\\CIMonochrome, [color: Color.black])", "KK/KK"},
        {image("KW") + ".filtered(\\CIColorMap, [gradientImage: g])", "BR"},
        {"a.filtered(\\CICrop, [rectangle: [1, 1, 5, 5]])", "G"},
        {"a.filtered(\\CIAffineTransform, [transform: [7, 7, 1, 1, pi / 2]])", "GW/RB"},
        {"a.filtered(\\CIFlip, [horizontal: 0, vertical: 0.1])", "BW/RG"},
        {"a.filtered(\\CIRoll, [offset: [3, -1]])", "WB/GR"},
        {"a.filtered(\\CIPixellate, [scale: 2])", "GG/GG"},
        {"k.filtered(\\CISourceOver, [backgroundImage: a])", "KG/BK"},
        {"k.filtered(\\CIDissolve, [targetImage: a, time: 5])", "RG/BW"},
        {"a.filteredBy([QZImageFilter(\\CICheckerboard, [width: 1])], Rect(0, 0, 3, 2))", "KWK/WKW"},
        {"a.filteredBy([QZImageFilter(\\CIFlip), QZImageFilter(\\CIColorInvert).enabled_(false),"
         "QZImageFilter(\\CIRoll).set(\\offset, [0, 1])])",
         "WB/GR"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(pictureOf(code), expected) << code;
    EXPECT_EQ(pictureOf("a"), "RG/BW");
}

TEST_F(Filters, ABlurGrowsTheImageUnlessItIsCropped)
{
    // A radius of 1 averages three by three pixels, so one white pixel grows to a width of 3, and
    // each corner gets a ninth of its alpha, 28 of 255, with the colour still full white.
    run("b = " + image("W") + "; f = [QZImageFilter(\\CIBoxBlur, [radius: 1])]");
    EXPECT_EQ(evaluate("b.copy.filterBy(f, b.bounds).width"), "1");
    EXPECT_EQ(evaluate("b.copy.filterBy(f).width"), "3");
    EXPECT_EQ(evaluate("b.filter(\\CIBoxBlur, [radius: 1]); [b.width, b.accelerated]"), "[3, false]");
    EXPECT_EQ(pixel("b.pixelAt(0, 2)"), 0xFFFFFF00 + 255 / 9);
    // The constant colour has no edge of its own, so without a crop the result is cut to a fixed
    // size.
    EXPECT_EQ(evaluate("a.filtered(\\CIConstantColor).bounds"), "Rect(0, 0, 4096, 4096)");
}

// Rows are summed in groups of pixels and a shorter rest; a pixel must spread as far on either side of it,
// wherever it falls among them.
TEST_F(Filters, ABlurSpreadsEachPixelEvenlyWhereverItLies)
{
    // A radius of 2 averages five by five pixels, one of them opaque: 255 / 25 gives 10. Pixel 13
    // reaches from 11 to 15. Pixel 1 reaches from -1 to 3, of which the crop keeps 0 to 3.
    run("b = QZImage(20, 1).setPixel(-1, 1, 0).setPixel(-1, 13, 0)");
    EXPECT_EQ(evaluate("b.filteredBy([QZImageFilter(\\CIBoxBlur, [radius: 2])], b.bounds).pixels"
                       ".collect { |pixel| pixel & 255 }.join(\" \")"),
              "10 10 10 10 0 0 0 0 0 0 0 10 10 10 10 10 0 0 0 0");
}

TEST_F(Filters, NeitherRepresentationLosesWhatTheOtherWasGiven)
{
    for (const std::string accelerated : {"false", "true"}) {
        // Both checks below work on the same b. The flip gives GR/WB and black replaces its upper
        // left pixel; then the lower left one is cleared, and the second flip turns KR/.B into
        // RK/B.
        run("b = a.copy.accelerated_(" + accelerated + ")");
        EXPECT_EQ(pictureOf("b.filter(\\CIFlip).setPixels(Int32Array[255], Rect(0, 0, 1, 1))"), "KR/WB");
        EXPECT_EQ(pictureOf("b.draw { Pen.clearRect(Rect(0, 1, 1, 1)) }.filter(\\CIFlip)"), "RK/B.");
    }
}

TEST_F(Filters, EveryOneSurvivesWildSettingsAndEndlessRepetition)
{
    // The attributes alternate between names and classes, and the dictionary has one wild value
    // for each class. The inner try lets a filter refuse them, so the test is about crashes,
    // endless work and one text: a class without an entry would set nil, which posts "bad (nil)".
    // The checkerboard serves as an input without edges.
    EXPECT_EQ(evaluate(R"(QZImageFilter.names.do { |name|
        [0, -1, 1e30, 0 / 0, 1e-30].do { |x|
            var filter = QZImageFilter(name), pairs = filter.attributes, all = [x, x, x, x];
            var values = IdentityDictionary.newFromPairs([NSNumber: x, CIVector: all, NSAffineTransform: all,
                CIColor: Color(*all), NSColor: Color(*all), CIImage: a]);
            (pairs.size div: 2).do { |i| filter.set(pairs[2 * i], values[pairs[2 * i + 1]]) };
            try { a.filteredBy([filter], Rect(0, 0, 4, 4)).sync };
            try { a.filteredBy([QZImageFilter(\CICheckerboard), filter], Rect(0, 0, 4, 4)).sync };
        }
    }; nil)")
                  .find("bad (nil)"),
              std::string::npos);
    EXPECT_EQ(pictureOf("5000.do { a.filter(\\CISourceOver, [backgroundImage: a]) }; a"), "RG/BW");
    // A crop whose blocks render on other threads, where the first step of each is more than a tile holds.
    EXPECT_EQ(
        failureOf("a.filteredBy([QZImageFilter(\\CIConstantColor)] ++ (1..14).collect {"
                  "QZImageFilter(\\CIGaussianBlur, [radius: 100]) }, Rect(0, 0, 600, 600)).pixelAt(5, 5)"),
        5000);
}

// Every block of the crop needs a wide area of each blur below the last: side by side, its nine blocks would
// hold more than the budget.
TEST_F(Filters, BlocksRenderSideBySideOnlyWithinTheirMemory)
{
    // Other tiles may be alive already, so only the rise above this count is measured.
    const int64_t before = Tile::bytesHeld();
    Tile::resetMostBytesHeld();
    EXPECT_EQ(
        pixel("a.filteredBy([QZImageFilter(\\CIConstantColor, [color: Color.red])] ++ (1..2).collect {"
              "QZImageFilter(\\CIGaussianBlur, [radius: 100]) }, Rect(0, 0, 600, 600)).pixelAt(300, 300)"),
        0xFF0000FF);
    EXPECT_LE(Tile::mostBytesHeld() - before, kBlocksBudget);
}

// The first block, rendered alone, tells what the others take: it must be one of the largest, not a sliver at
// an edge. Every block is rendered once, and what one throws comes out.
TEST(Blocks, RenderOnceEachTheLargestFirst)
{
    const PixelArea areas[] = {{0, 0, 600, 257}, {0, 0, 257, 600}, {-300, -40, 300, 600}, {0, 0, 1, 1}, {}};
    for (const PixelArea& area : areas) {
        const std::vector<PixelArea> blocks = blocksOf(area);
        std::mutex mutex;
        std::vector<PixelArea> rendered;
        renderBlocks(blocks, [&](PixelArea block) {
            const std::lock_guard lock(mutex);
            rendered.push_back(block);
        });
        ASSERT_EQ(rendered.size(), blocks.size());
        // An empty area may give no blocks, and ranges::max must not be given an empty range.
        if (blocks.empty())
            continue;
        // Only the sizes are compared, since several blocks may share the largest one.
        EXPECT_EQ(rendered[0].count(), std::ranges::max(blocks, {}, &PixelArea::count).count());
        const auto order = [](PixelArea a, PixelArea b) {
            return std::pair(a.bottom, a.left) < std::pair(b.bottom, b.left);
        };
        // Blocks may finish in any order, so they are sorted into the order in which blocksOf
        // lists them, from the bottom up and from left to right. Equality then proves that none
        // was left out or rendered twice.
        std::ranges::sort(rendered, order);
        EXPECT_EQ(rendered, blocks);
    }
    const std::vector<PixelArea> blocks = blocksOf({0, 0, 1000, 1000});
    for (const PixelArea& failing : {blocks[0], blocks.back(), blocks[blocks.size() / 2]}) {
        std::atomic<int> count = 0;
        EXPECT_THROW(renderBlocks(blocks,
                                  [&](PixelArea block) {
                                      ++count;
                                      if (block == failing)
                                          throw std::bad_alloc();
                                  }),
                     std::bad_alloc);
        // Once a block has failed, the others may or may not still be rendered, so no exact count
        // can be expected.
        EXPECT_GE(count, 1);
    }
}

TEST_F(Filters, DescribeThemselves)
{
    EXPECT_EQ(evaluate("QZImageFilter.names(\\blur).join(\" \")"), "CIGaussianBlur CIBoxBlur");
    EXPECT_EQ(evaluate("QZImageFilter(\"CIMonochrome\").attributes.join(\" \")"),
              "color NSColor intensity NSNumber");
    // A range is the least value, the greatest and the default, with nil for what is not set. The
    // threshold has no default for its level, so using that filter without one is an error.
    const std::tuple<std::string, std::string, const char*> ranges[] = {
        {"CIFlip", "horizontal", "[false, true, true]"},
        {"CIPixellate", "scale", "[1, 100, 8]"},
        {"CIThreshold", "level", "[0, 1, nil]"},
        {"CITwirl", "center", "[nil, nil, [100, 100]]"},
        {"CILamp", "position", "[nil, nil, [100, 100, 150]]"},
        {"CILamp", "color", "[Color(0, 0, 0, 1), Color(1, 1, 1, 1), Color(1, 1, 1, 1)]"},
        {"CIAffineTransform", "transform", "nil"},
        {"CICrop", "size", "QZImageFilter : no attributes named size found !\nnil"},
    };
    for (const auto& [name, attribute, expected] : ranges)
        EXPECT_EQ(evaluate("QZImageFilter(\\" + name + ").rangeOf(\\" + attribute + ")"), expected);
}

TEST_F(Filters, RefuseWhatTheyCannotUse)
{
    // The array given to prRangeOf is filled in, so it must have three places and must not be a
    // literal, which cannot be written to. One unknown filter refuses the whole chain, so the
    // valid flip before it must not show in a either.
    const std::pair<const char*, int> cases[] = {
        {"QZImageFilter.names(\"blur\")", 5002},
        {"QZImageFilter.names(\\nothing)", 5000},
        {"a.filter(\\Nothing)", 5000},
        {"a.filter(\\CIThreshold)", 5000},
        {"a.filter(\\CICrop, [rectangle: [5, 5, 1, 1]])", 5000},
        {"a.filter(\\CIFlip, [\"vertical\", true])", 5002},
        {"a.filterBy([QZImageFilter(\\CIFlip), 3])", 5002},
        {"a.filterBy([QZImageFilter(\\CIFlip), QZImageFilter(\\Nothing)])", 5000},
        {"a.filterBy([], 3)", 5002},
        {"QZImageFilter(\\CIFlip).prRangeOf(\\vertical, [1, 2])", 5002},
        {"QZImageFilter(\\CIFlip).prRangeOf(\\vertical, #[1, 2, 3])", 5005},
        {"a.process(a)", 5002},
    };
    for (const auto& [code, failure] : cases)
        EXPECT_EQ(failureOf(code), failure) << code;
    EXPECT_EQ(pictureOf("a"), "RG/BW");

    // Nothing is thrown here, hence the 0 at the end. The unknown size and the nil are posted and
    // passed over, and the key without a value is dropped. The vertical flip still applies and
    // horizontal keeps its default of true, so RG/BW is turned both ways, to WB/GR.
    EXPECT_EQ(
        postedAndCode("a.filter(\\CIFlip, [size: 1, horizontal: nil, vertical: true, \\odd])"),
        "Error: bad (nil) slot value for key inputSize, NSObject conversion failed for class nil !"
        "Error: bad (nil) slot value for key inputHorizontal, NSObject conversion failed for class NSNumber !0");
    EXPECT_EQ(pictureOf("a"), "WB/GR");
}

TEST_F(Filters, AKernelTakesEveryKindOfArgument)
{
    // Each pixel reads its left neighbour, so the picture moves right and column 0 becomes
    // transparent. In the top row that gap is filled with black * 4 * 0.25, which is opaque only
    // if both numbers arrive correctly. destCoord gives pixel centres and counts upwards: in a
    // height of 2, only 1.5 is greater than 2 - 1. The function inside the comment must not be
    // taken for the kernel.
    run(R"(k = QZImageKernel("// kernel vec4 commentedOut(float x)
        kernel vec4 shift(sampler picture, vec2 by, const __color fill, bool fills, int gain, float level) {
            vec4 pixel = sample(picture, samplerCoord(picture) - by);
            bool isTopRow = destCoord().y > samplerExtent(picture).w - 1.0;
            return pixel.a == 0.0 && fills && isTopRow ? fill * float(gain) * level : pixel;
        }", [a, [1, 0], Color.black, true, 4, 0.25]))");
    EXPECT_EQ(pictureOf("a.processed(k)"), "KR/.B");
    EXPECT_EQ(pictureOf("a.process(k, Rect(1, 0, 1, 2))"), "R/B");
}

// A cropped kernel is first given only the pixels near the crop; whatever it reads beyond them, however it
// came to read there, must still be what the image has.
TEST_F(Filters, ACroppedKernelSeesTheWholeImage)
{
    // The crop is the first pixel of the row. Reading 3 to its left falls outside the picture,
    // which is transparent. In the last case green leads to 0.5 + 3 = 3.5, the centre of blue
    // pixel 3, and blue leads to 0.5 + 7 = 7.5, the centre of white pixel 7: where the kernel
    // reads depends on the pixels themselves.
    const struct {
        const char* picture;
        const char* body;
        const char* expected;
    } cases[] = {
        {"RGBW", "sample(s, samplerCoord(s) + vec2(3.0, 0.0))", "W"},
        {"RGBW", "sample(s, samplerCoord(s) - vec2(3.0, 0.0))", "."},
        // Each sample says where the next one lies: at 3 from green, then at 7 from blue.
        {"GKKBKKKW",
         "sample(s, vec2(0.5 + 7.0 * sample(s, vec2(0.5 + 3.0 * sample(s, samplerCoord(s)).g, 0.5)).b, 0.5))",
         "W"},
    };
    for (const auto& [picture, body, expected] : cases) {
        run("b = " + image(picture) + "; k = QZImageKernel(\"kernel vec4 f(sampler s) { return " + body
            + "; }\", [b])");
        EXPECT_EQ(pictureOf("b.processed(k, Rect(0, 0, 1, 1))"), expected) << body;
    }
    // Halfway between black and white is one grey, whether the sampler holds the whole row or a part of it;
    // the last pixel mixes white with the transparency beyond the row.
    std::string row;
    for (int i = 0; i < 25; ++i)
        row += "KW";
    run("b = " + image(row)
        + "; k = QZImageKernel(\"kernel vec4 f(sampler s) { "
          "return sample(s, samplerCoord(s) + vec2(0.5, 0.0)); }\", [b])");
    // Takes the blue byte of each 0xRRGGBBAA pixel. Halfway between black and white it is 128. The
    // last pixel of the row is half white and half nothing, which halves its alpha but leaves its
    // colour at 255; the crop, columns 20 to 39, does not reach it.
    const auto blues = [&](const std::string& crop) {
        return evaluate("b.processed(k" + crop
                        + ").pixels.collect { |pixel| pixel >> 8 & 255 }.asSet.asArray.sort");
    };
    EXPECT_EQ(blues(""), "[128, 255]");
    EXPECT_EQ(blues(", Rect(20, 0, 20, 1)"), "[128]");

    // Of an image moved away from the origin, or grown below and left of it by a blur, a crop keeps what it
    // keeps of the whole result.
    run("k = QZImageKernel(\"kernel vec4 f(sampler s) { return sample(s, samplerCoord(s)); }\")");
    for (const char* picture :
         {"a.filtered(\\CIAffineTransform, [transform: [7, 7]])",
          "a.filtered(\\CIAffineTransform, [transform: [-3, 0]])", "a.filtered(\\CIBoxBlur, [radius: 2])"}) {
        // The kernel holds its own arguments, so it has to be given each new b.
        run(std::string("b = ") + picture + "; k.arguments_([b])");
        for (const std::string crop : {"Rect(0, 0, 1, 1)", "Rect(0, 0, 5, 5)"}) {
            // The right side renders the whole result before cropping it, so it is the measure for
            // the left side.
            EXPECT_EQ(evaluate("b.processed(k, " + crop + ").pixels"),
                      evaluate("b.processed(k).filteredBy([], " + crop + ").pixels"))
                << picture << " " << crop;
        }
    }
}

TEST_F(Filters, AKernelSaysWhatIsWrongWithIt)
{
    run("k = QZImageKernel(\"kernel vec4 gray(float level) { return vec4(level); }\").compile");
    EXPECT_EQ(posted(), "");
    EXPECT_THAT(
        postedAndCode("k.source = \"kernel vec4 f() {\n return oops; }\""),
        AllOf(StartsWith("Error: Failed creating valid Kernel from shader string !!\n"), EndsWith("5000")));
    EXPECT_EQ(postedAndCode("k.source = \"float f() { return 1.0; }\""),
              "Error: Failed retrieving valid CIKernel !5000");
    EXPECT_EQ(postedAndCode("k.source = 3"), "Error: Kernel string command does not seem valid !\n5000");
    // The refused sources above have left the first kernel in place, with its one float argument.
    EXPECT_EQ(postedAndCode("a.process(k)"), "Error: QZImageKernel expects 1 arguments, not 0\n5000");
    EXPECT_EQ(postedAndCode("a.process(k.arguments_([a]))"),
              "Error: QZImageKernel argument 0 is no float\n5000");
    EXPECT_EQ(postedAndCode("a.process(k.arguments_([Point(1, 1)]))"),
              "Non supported type of class: Point5000");
    EXPECT_EQ(pictureOf("a"), "RG/BW");
    EXPECT_EQ(pictureOf("a.process(k.arguments_([1]))"), "WW/WW");

    // The place 2(9) counts in the kernel's own text: oops begins at column 9 of its second line.
    const std::pair<std::string, std::string> messages[] = {
        {"k.source = \"kernel vec4 f() {\n return oops; }\"",
         "The kernel does not compile: 0:2(9): error: `oops' undeclared"},
        {"k.source = \"float f() { return 1.0; }\"", "The text holds no function marked kernel."},
        {"k.source = 3", "A kernel's source must be a String."},
        {"a.process(k.arguments_([]))", "The kernel expects 1 arguments, not 0."},
    };
    for (const auto& [code, message] : messages) {
        // Posted text may come before the message, so only the end is compared. A bad source fails
        // in the compiling primitive, bad arguments in the applying one.
        EXPECT_THAT(evaluate("try { " + code + " } { |e| e.message }"),
                    EndsWith("Primitive '"
                             + std::string(code.starts_with("k.") ? "_QZImageKernel_Compile"
                                                                  : "_QZImageFilter_ApplyKernel")
                             + "' failed: " + message))
            << code;
    }
}

// The renderer ends the loops of a pixel after so many rounds; a kernel that needs more must not answer a
// wrong picture.
TEST_F(Filters, AKernelWhoseLoopsRunTooLongFailsAndSaysWhy)
{
    // Each loop adds 1 / n for n rounds, which comes to about 1 for every n used here, so the
    // alpha is 0.4 * 255 = 102 if no round is lost. The third has a loop inside its loop: 30000
    // rounds of each make 60000, still below the limit of 65535.
    const std::string loops[] = {
        "for (float i = 0.0; i < n; i += 1.0) { sum += 1.0 / n; }",
        "float i = 0.0; while (i < n) { sum += 1.0 / n; i += 1.0; }",
        "for (int i = 0; ; ++i) { if (float(i) >= n) break; for (int j = 0; j < 1; j++) sum += 1.0 / n; }",
    };
    for (const std::string& loop : loops) {
        run("k = QZImageKernel(\"kernel vec4 sum(float n) { float sum = 0.0; " + loop
            + " return vec4(0.0, 0.0, 0.0, sum * 0.4); }\")");
        for (const char* rounds : {"10", "30000"})
            EXPECT_EQ(
                evaluate("QZImage(1, 1).process(k.arguments_([" + std::string(rounds) + "])).pixelAt(0, 0)"),
                "102")
                << loop << rounds;
        // With 2e9, the loops that count in a float would never end by themselves: from 16777216
        // on, adding 1.0 no longer changes a 32-bit float.
        for (const char* rounds : {"100000", "2e9"}) {
            EXPECT_THAT(
                evaluate("try { QZImage(1, 1).process(k.arguments_([" + std::string(rounds)
                         + "])) } { |e| e.message }"),
                EndsWith("The kernel ran 65535 rounds of its loops for one pixel, the most that a kernel "
                         "may: its result would be wrong."))
                << loop << rounds;
        }
    }
}

TEST_F(Filters, RunOnAClockWhileAViewShowsTheImage)
{
    run("t.backgroundImage = a; n = 0; k = QZImageKernel(\"kernel vec4 same(sampler s) { return sample(s, "
        "samplerCoord(s)); }\", [a]).compile;"
        "Routine { 51.do { a.filter(\\CIFlip).process(k); n = n + 1; 0.001.yield } }.play(SystemClock)");
    // The view's pixel is read again and again while the routine changes the image on its clock.
    // The kernel copies what it is given, so only the flips count: 51 is odd, and the picture must
    // end mirrored.
    ASSERT_TRUE(runUntil([&] { return letterOf(pixelAt(0, 0)) != '?' && evaluate("n") == "51"; }));
    EXPECT_EQ(pictureOf("a"), "GR/WB");
}
