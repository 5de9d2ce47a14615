/*
 * Covers the image class as the language sees it: pixels, drawing, resizing, focus, capture and
 * files, with the error codes for calls that are refused. Pictures are compared as letters, one
 * per pixel, the top row first, or against ffmpeg and ffprobe as independent readers of the same
 * files. Most tests keep their image in the global a, so a line may depend on what the lines
 * before it did to a.
 */
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/memory/native_object.h"
#include "tests/gui/images/small_pictures.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

using Image = SmallPictures;

TEST_F(Image, PixelsPassThroughPremultipliedStorage)
{
    run("a = QZImage(2.5, 1, true)");
    // The order in this list matters: reading a pixel turns an accelerated image into a plain one,
    // so accelerated is asked both before and after.
    EXPECT_EQ(evaluate("[a.width, a.accelerated, a.pixelAt(1, 0), a.accelerated]"), "[2.5, true, 0, false]");
    // Colours are stored multiplied by alpha, which loses detail at low alphas. For 0x64C81E03,
    // red is 100 * 3 / 255, stored as 1 and read back as 1 * 255 / 3 = 85, or 0x55; green 200
    // becomes 2 and then 170, and blue 30 becomes 0. With an alpha of 0 nothing of the colour is
    // left.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0xFF000080, 0xFF000080}, {0x12345600, 0}, {0x64C81E03, 0x55AA0003}, {0x123456FF, 0x123456FF}};
    for (const auto& [written, read] : cases)
        EXPECT_EQ(pixel("a.setPixel(" + std::to_string(int32_t(written)) + ", 0, 0).pixelAt(0, 0)"), read);
    // Blue 2 is limited to 1, and the alpha of 0.5 is stored as 128 of 255. As that is not exactly
    // 0.5, the next line sets alpha to 1 before it compares.
    EXPECT_EQ(pixel("a.setColor(Color(1, 0, 2, 0.5), 1, 0).pixelAt(1, 0)"), 0xFF00FF80);
    EXPECT_EQ(evaluate("a.colorAt(1, 0).withAlpha(1) == Color(1, 0, 1)"), "true");
    EXPECT_EQ(pictureOf("QZImage.filled(3, 2, Color.green)"), "GGG/GGG");
    EXPECT_EQ(
        evaluate("QZImage.filled(2, 1, Color(100 / 255, 200 / 255, 30 / 255, 3 / 255)).pixels.asSet.asArray"),
        "[1437204483]"); // 0x55AA0003, as setPixel leaves it
    EXPECT_EQ(failureOf("a.draw { a.prFill(0) }"), 5000);
}

TEST_F(Image, TransfersRectanglesOfPixels)
{
    run("a = " + image("RGB/WK.") + "; p = Int32Array.newClear(3)");
    // The narrow rectangle touches only column 1, which is taken whole: G and K go to places 1 and
    // 2 of p, and place 0 stays empty.
    EXPECT_EQ(pictureOf("a.loadPixels(p, Rect(1.5, 0, 0.2, 2), 1); QZImage(3, 1).setPixels(p)"), ".GK");
    // Column -1 lies outside the image and uses up no element: place 1 of p, the G, lands in
    // column 0.
    EXPECT_EQ(pictureOf("a.setPixels(p, Rect(-1, 1, 2, 1), 1)"), "RGB/GK.");
    EXPECT_EQ(evaluate("try { a.setPixels(p, a.bounds, 1) } { |e| e.code }"),
              "Error: pixel array is not of good size ! should be 6 bytes long from index: 1\n5004");
    EXPECT_EQ(evaluate("try { a.loadPixels(p) } { |e| e.code }"),
              "Error: pixel array is not of good size ! should be 6 bytes long\n5004");
}

TEST_F(Image, RefusesBadArgumentsAndStaysAsItWas)
{
    run("a = " + image("RG/BW") + "; p = Int32Array.newClear(4)");
    // A 0 stands for a call that is accepted. Inside a draw the image cannot be resized, filtered,
    // locked again or given pixels, and each attempt must also leave the picture as it was for the
    // comparison at the end.
    const std::pair<const char*, int> cases[] = {
        {"QZImage(0, 1)", 5000},
        {"QZImage(0 / 0, 1)", 5000},
        {"a.prNew(30000, 30000)", 5000},
        {"a.prOpen(\"/no/such/file\")", 5000},
        {"a.prOpen(\"http://localhost/a.png\")", 5000},
        {"a.setSize(1e9, 1)", 5000},
        {"a.pixelAt(2, 0)", 5004},
        {"a.setPixel(0, 0, -1)", 5004},
        {"a.setColor(3, 0, 0)", 5002},
        {"a.loadPixels(p, Rect(-1, 0, 2, 2))", 5004},
        {"a.loadPixels(p, Rect(0, 0, 1e30, 1e30))", 5004},
        {"a.loadPixels(p, nil, -1)", 5004},
        {"a.loadPixels(p.copy.deepFreeze)", 5005},
        {"a.setPixels(p, Rect(1, 0, 2, 2))", 5004},
        {"a.setPixels(FloatArray.newClear(4))", 5000},
        {"a.setPixels(nil)", 0},
        {"QZImage(1, 1).free.setPixels(p, nil, -1)", 5004},
        {"a.drawAt(3)", 5002},
        {"a.tileIn(a.bounds, [])", 5002},
        {"a.interpolation = nil", 5000},
        {"a.draw { a.lockFocus }", 5000},
        {"a.draw { a.setSize(3, 3) }", 5000},
        {"a.draw { a.setPixels(p) }", 5000},
        {"a.draw { a.filter(\\CIColorInvert) }", 5000},
        {"a.unlockFocus", 0},
    };
    for (const auto& [code, failure] : cases)
        EXPECT_EQ(failureOf(code), failure) << code;
    EXPECT_EQ(evaluateWithoutOS("try { a.pixelAt(0, 0) } { |e| e.code }"), "5009");
    EXPECT_EQ(pictureOf("a"), "RG/BW");
}

TEST_F(Image, CanBeFreedAndFilledAgainAndIsFreedWhenCollected)
{
    // Native objects are counted because an image holds one outside the collector's memory. The
    // second prNew on a replaces what the first one made, and the ten other images are referenced
    // by nothing, so after the collection only one more object than before may exist.
    const size_t before = NativeObject::all().size();
    EXPECT_EQ(
        evaluate(
            "a = QZImage(1, 1).free; [a.width, a.accelerated, a.pixelAt(0, 0) === a, a.write(\"/tmp/a\")]"),
        "[nil, nil, true, false]");
    run("a.prNew(2, 1).prNew(3, 1); 10.do { QZImage(1, 1) }");
    enterLanguageNow(OSAccess::Denied,
                     [](LanguageEntry& entry) { entry.globals()->gc->CollectAllGarbage(); });
    EXPECT_EQ(NativeObject::all().size(), before + 1);
    EXPECT_EQ(pictureOf("a"), "...");
}

TEST_F(Image, ResizingKeepsTheLowerLeftCornerUnlessItScales)
{
    // New room is added above and to the right. When shrinking, the lower left pixel of the
    // flipped GR/WB is kept, which is W.
    EXPECT_EQ(pictureOf(image("RG/BW") + ".setSize(3, 3)"), ".../RG./BW.");
    EXPECT_EQ(pictureOf(image("RG/BW") + ".filtered(\\CIFlip).setSize(1, 1)"), "W");
    EXPECT_EQ(pictureOf(image("R") + ".scalesWhenResized_(true).setSize(3, 2)"), "RRR/RRR");
}

TEST_F(Image, DrawsAlikeWhetherAcceleratedOrNot)
{
    // With copy, the transparent pixel of a replaces the black below it instead of letting it
    // show, and at an opacity of 0 it clears the whole area. Source rectangles count from the top
    // here: the one at 0, 1 is the blue pixel. The height of 1e6 and the tile width of 1e-9 must
    // not lead to a huge number of tiles; so thin a tile draws nothing.
    const std::pair<std::string, const char*> cases[] = {
        {"a.drawAt(Point(1, 0))", "KRGK/KBKK"},
        {"a.drawAt(Point(1, 0), operation: \\copy)", "KRGK/KB.K"},
        {"a.drawAt(Point(1, 0), nil, \\destinationOut)", "K..K/K.KK"},
        {"a.drawAt(Point(1, 0), nil, \\copy, 0)", "K..K/K..K"},
        {"a.drawIn(Rect(0, 0, 3, 2), Rect(0, 1, 1, 1))", "BBBK/BBBK"},
        {"a.tileIn(Rect(1, 0, 3, 1e6))", "KRGR/KBKB"},
        {"a.tileIn(Rect(0, 0, 4, 2), Rect(0, 0, 2, 1))", "RGRG/RGRG"},
        {"a.tileIn(Rect(0, 0, 4, 2), Rect(0, 0, 1e-9, 1))", "KKKK/KKKK"},
    };
    for (const std::string accelerated : {"false", "true"}) {
        run("a = " + image("RG/B.") + ".accelerated_(" + accelerated + ")");
        for (const auto& [code, expected] : cases)
            EXPECT_EQ(pictureOf(image("KKKK/KKKK") + ".draw { " + code + " }"), expected) << code;
        // An opacity of 0.8 is 204, or 0xCC. The shift drops the lowest four bits, where the two
        // ways of drawing may round differently.
        EXPECT_EQ(pixel("QZImage(1, 1).draw { a.drawAt(Point(0, 0), opacity: 0.8) }.pixelAt(0, 0)") >> 4,
                  0xFF0000C);
    }
    EXPECT_EQ(
        pictureOf("QZImage(4, 1).draw { " + image("RG") + ".interpolation_(1).drawIn(Rect(0, 0, 4, 1)) }"),
        "RRGG");
    // The image is drawn into itself as it was before: R and G land in columns 1 and 2. Reading
    // pixels that were just written would repeat the red.
    EXPECT_EQ(pictureOf(image("RG..") + ".draw { |self| self.drawAt(Point(1, 0)) }"), "RRG.");
}

TEST_F(Image, TheFocusEndsWithItsUnlockOrWithTheCallbackThatTookIt)
{
    run("a = QZImage(2, 2); b = QZImage(1, 1)");
    // b is freed while it has the focus. The fill must still go to b and not to a, and the unlock
    // must give the focus back to a, where only the upper row is painted.
    EXPECT_EQ(pictureOf("a.draw { b.lockFocus.free; Pen.fillRect(Rect(0, 0, 9, 9)); b.unlockFocus;"
                        "Pen.fillColor = Color.red; Pen.fillRect(Rect(0, 0, 2, 1)) }"),
              "RR/..");
    // This callback never unlocks a. The focus ends with the callback, so a can be locked again
    // below.
    run("QZUserView(t, Rect(0, 0, 9, 9)).drawAction = { a.drawAt(Point(0, 0)); a.lockFocus }");
    EXPECT_EQ(pixelAt(1, 0), 0xFF0000FF);
    EXPECT_EQ(failureOf("a.lockFocus"), 0);
}

TEST_F(Image, WritesEveryTypeOfFileAndReadsItBack)
{
    const std::string path = test::scratchPath("größe 1"), quoted = '"' + path + '"';
    run("a = " + image("RGB/WK.") + ".filter(\\CIFlip)");
    // The path has no extension, so the type alone decides the format. Where the format as written
    // keeps no transparency, the empty pixel comes back white. JPEG changes colours, so only the
    // length is checked for it: two rows of three letters and a slash make 7.
    const std::tuple<std::string, std::string, const char*> types[] = {
        {"tiff", "tiff", "BGR/.KW"}, {"bmp", "bmp", "BGR/WKW"},      {"gif", "gif", "BGR/.KW"},
        {"png", "png", "BGR/.KW"},   {"jp2", "jpeg2000", "BGR/WKW"}, {"jpeg", "mjpeg", nullptr}};
    for (const auto& [type, codec, expected] : types) {
        EXPECT_EQ(evaluate("a.write(" + quoted + ", \\" + type + ")"), "true") << type;
        EXPECT_EQ(test::run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width", "-of",
                             "csv=p=0", path})
                      .output,
                  codec + ",3\n");
        const std::string read = pictureOf("QZImage.open(\"file://\" ++ " + quoted + ")");
        EXPECT_TRUE(expected ? read == expected : read.size() == 7) << type << ": " << read;
    }

    const std::string bytes = test::readFile(path);
    // Neither an unknown type nor a missing folder may touch the file that is already there.
    EXPECT_EQ(evaluate("[a.write(" + quoted + ", \\unknown), a.write(\"/no/such/folder/a\")]"),
              "[false, false]");
    EXPECT_EQ(test::readFile(path), bytes);
    test::writeFile(path, bytes.substr(0, 20));
    EXPECT_EQ(failureOf("QZImage.open(" + quoted + ")"), 5000);
}

TEST_F(Image, CapturesAWindowAsItWasLastDrawn)
{
    run("n = 0; w = QZWindow.new.front;"
        "QZUserView(w, Rect(10, 10, 9, 9)).drawAction = { "
        + image("RG/BW") + ".drawAt(Point(0, 0)); n = n + 1 }");
    // The capture takes what was drawn last, so the first drawing has to be over before it.
    ASSERT_TRUE(runUntil([&] { return evaluate("n > 0") == "true"; }));
    EXPECT_EQ(pictureOf("QZImage.fromWindow(w, Rect(10, 10, 2, 2))"), "RG/BW");
    EXPECT_EQ(evaluate("QZImage.fromWindow(w, Rect(900, 0, 2, 2))"),
              "Error: Failed getting valid image from QZView !\nnil");
    EXPECT_EQ(failureOf("QZImage.fromWindow(t, Rect(0, 0, 2, 2))"), 5000);
}

// The pixels of a picture file as a reference decoder gives them, 0xRRGGBBAA.
static std::vector<uint32_t> referencePixels(const std::string& path)
{
    const std::string bytes =
        test::run({"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgba", "-"}).output;
    std::vector<uint32_t> pixels(bytes.size() / 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The step through uint8_t keeps a byte above 127 from being extended with its sign and
        // spoiling the bytes beside it.
        const auto byte = [&](int k) { return uint32_t(uint8_t(bytes[i * 4 + k])); };
        pixels[i] = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    }
    return pixels;
}

TEST_F(Image, OpensPicturesAsLargeAsAnImageHoldsExactly)
{
    const std::string png = test::scratchPath("large.png"), quoted = '"' + png + '"';
    ASSERT_EQ(test::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=s=8000x8000", "-frames:v",
                         "1", "-compression_level", "1", png})
                  .status,
              0);
    const std::vector<uint32_t> reference = referencePixels(png);
    // The comparisons below index this vector unchecked, so its size must be certain first.
    ASSERT_EQ(reference.size(), 8000u * 8000u);
    run("a = QZImage.open(" + quoted + ")");
    EXPECT_EQ(evaluate("[a.width, a.height]"), "[8000, 8000]");
    // A row across the middle, and a column down it, against the reference.
    const auto compare = [&](const std::string& rect, auto indexOf) {
        std::istringstream numbers(evaluate("a.pixels(" + rect + ").join(\" \")"));
        int mismatches = 0, count = 0;
        for (int32_t pixel; numbers >> pixel; ++count)
            mismatches += uint32_t(pixel) != reference[indexOf(count)];
        EXPECT_EQ(count, 8000) << rect;
        EXPECT_EQ(mismatches, 0) << rect;
    };
    // A row alone would not show rows that are shifted or swapped further up or down; the column
    // crosses every row once.
    compare("Rect(0, 4321, 8000, 1)", [](int i) { return 4321 * 8000 + i; });
    compare("Rect(3999, 0, 1, 8000)", [](int i) { return i * 8000 + 3999; });

    // A camera's 50 megapixels, in a file that an image wrote.
    const std::string written = test::scratchPath("written.jpg");
    EXPECT_EQ(evaluate("QZImage.filled(8688, 5792, Color.red).write(\"" + written + "\", \\jpeg)"), "true");
    EXPECT_EQ(evaluate("b = QZImage.open(\"" + written + "\"); [b.width, b.height]"), "[8688, 5792]");
    // These images take hundreds of megabytes, so they are freed now and not left for the
    // collector.
    run("a.free; b.free");
}

// A PNG file's signature and header, and an empty start of its picture.
static std::string pngHeader(uint32_t width, uint32_t height)
{
    const auto big = [](uint32_t value) {
        return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    };
    const auto chunk = [&](const std::string& type, const std::string& data) {
        // The checksum is the CRC-32 that PNG asks for: it starts with all bits set, covers the
        // type and the data but not the length, and is inverted at the end.
        uint32_t crc = 0xFFFFFFFF;
        for (const char byte : type + data) {
            crc ^= uint8_t(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
        }
        return big(uint32_t(data.size())) + type + data + big(~crc);
    };
    // The five bytes after the sizes contain zeros, so their count is given; without it the string
    // would end at the first zero. They stand for 8 bits a channel, red, green, blue and alpha,
    // and no interlacing.
    return "\x89PNG\r\n\x1A\n" + chunk("IHDR", big(width) + big(height) + std::string("\x08\x06\0\0\0", 5))
           + chunk("IDAT", "");
}

TEST_F(Image, AnImageThatCannotOpenSaysWhy)
{
    const std::string folder = test::scratchPath("pictures/");
    // Each of these two breaks one limit only: 40000 is too long a side for few pixels, while
    // 20000 by 20000 has allowed sides but 400 million pixels. The header alone has to be enough
    // to refuse them, as there is no picture data.
    test::writeFile(folder + "wide.png", pngHeader(40000, 8));
    test::writeFile(folder + "large.png", pngHeader(20000, 20000));
    run("QZImage.filled(16, 16, Color.blue).write(\"" + folder + "good.png\")");
    const std::string good = test::readFile(folder + "good.png");
    std::string badChecksum = good;
    // The data begins 4 bytes after the start of IDAT, so this changes the third byte of the
    // compressed picture and leaves the stored checksum as it was.
    badChecksum[good.find("IDAT") + 6] ^= 0x55;
    test::writeFile(folder + "cut.png", good.substr(0, good.size() / 2));
    test::writeFile(folder + "checksum.png", badChecksum);
    test::writeFile(folder + "text.png", "Not a picture at all.\n");
    test::writeFile(folder + "empty.png", "");
    const std::string limits =
        " An image holds at most 268435456 pixels, 32767 on a side, as far as memory allows.";
    // The empty name leaves the path of the folder itself. Sizes count 4 bytes a pixel and are
    // rounded up to whole megabytes of 1048576 bytes: 40000 * 8 * 4 is 1.2 of them and is given as
    // 2 MB.
    const std::pair<std::string, std::string> cases[] = {
        {"missing.png", "There is no file '" + folder + "missing.png'."},
        {"cut.png", "'" + folder + "cut.png' is not a picture, or it is damaged."},
        {"checksum.png", "'" + folder + "checksum.png' is not a picture, or it is damaged."},
        {"text.png", "'" + folder + "text.png' is not a picture, or it is damaged."},
        {"empty.png", "'" + folder + "empty.png' is not a picture, or it is damaged."},
        {"", "'" + folder + "' is not a file."},
        {"wide.png", "The picture '" + folder + "wide.png' is too large: 40000 × 8 pixels, 2 MB." + limits},
        {"large.png",
         "The picture '" + folder + "large.png' is too large: 20000 × 20000 pixels, 1526 MB." + limits},
    };
    for (const auto& [name, message] : cases)
        EXPECT_EQ(evaluate("try { QZImage.open(\"" + folder + name + "\") } { |e| e.message }"),
                  "Primitive '_QZImage_NewFromURL' failed: " + message)
            << name;
}
