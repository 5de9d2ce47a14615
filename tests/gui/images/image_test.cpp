#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/memory/native_object.h"
#include "tests/gui/images/small_pictures.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

using Image = SmallPictures;

TEST_F(Image, PixelsPassThroughPremultipliedStorage)
{
    run("a = QZImage(2.5, 1, true)");
    EXPECT_EQ(evaluate("[a.width, a.accelerated, a.pixelAt(1, 0), a.accelerated]"), "[2.5, true, 0, false]");
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0xFF000080, 0xFF000080}, {0x12345600, 0}, {0x64C81E03, 0x55AA0003}, {0x123456FF, 0x123456FF}};
    for (const auto& [written, read] : cases)
        EXPECT_EQ(pixel("a.setPixel(" + std::to_string(int32_t(written)) + ", 0, 0).pixelAt(0, 0)"), read);
    EXPECT_EQ(pixel("a.setColor(Color(1, 0, 2, 0.5), 1, 0).pixelAt(1, 0)"), 0xFF00FF80);
    EXPECT_EQ(evaluate("a.colorAt(1, 0).withAlpha(1) == Color(1, 0, 1)"), "true");
}

TEST_F(Image, TransfersRectanglesOfPixels)
{
    run("a = " + image("RGB/WK.") + "; p = Int32Array.newClear(3)");
    EXPECT_EQ(pictureOf("a.loadPixels(p, Rect(1.5, 0, 0.2, 2), 1); QZImage(3, 1).setPixels(p)"), ".GK");
    EXPECT_EQ(pictureOf("a.setPixels(p, Rect(-1, 1, 2, 1), 1)"), "RGB/GK.");
    EXPECT_EQ(evaluate("try { a.setPixels(p, a.bounds, 1) } { |e| e.code }"),
              "Error: pixel array is not of good size ! should be 6 bytes long from index: 1\n5004");
    EXPECT_EQ(evaluate("try { a.loadPixels(p) } { |e| e.code }"),
              "Error: pixel array is not of good size ! should be 6 bytes long\n5004");
}

TEST_F(Image, RefusesBadArgumentsAndStaysAsItWas)
{
    run("a = " + image("RG/BW") + "; p = Int32Array.newClear(4)");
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
    EXPECT_EQ(pictureOf(image("RG/BW") + ".setSize(3, 3)"), ".../RG./BW.");
    EXPECT_EQ(pictureOf(image("RG/BW") + ".filtered(\\CIFlip).setSize(1, 1)"), "W");
    EXPECT_EQ(pictureOf(image("R") + ".scalesWhenResized_(true).setSize(3, 2)"), "RRR/RRR");
}

TEST_F(Image, DrawsAlikeWhetherAcceleratedOrNot)
{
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
        EXPECT_EQ(pixel("QZImage(1, 1).draw { a.drawAt(Point(0, 0), opacity: 0.8) }.pixelAt(0, 0)") >> 4,
                  0xFF0000C);
    }
    EXPECT_EQ(
        pictureOf("QZImage(4, 1).draw { " + image("RG") + ".interpolation_(1).drawIn(Rect(0, 0, 4, 1)) }"),
        "RRGG");
    EXPECT_EQ(pictureOf(image("RG..") + ".draw { |self| self.drawAt(Point(1, 0)) }"), "RRG.");
}

TEST_F(Image, TheFocusEndsWithItsUnlockOrWithTheCallbackThatTookIt)
{
    run("a = QZImage(2, 2); b = QZImage(1, 1)");
    EXPECT_EQ(pictureOf("a.draw { b.lockFocus.free; Pen.fillRect(Rect(0, 0, 9, 9)); b.unlockFocus;"
                        "Pen.fillColor = Color.red; Pen.fillRect(Rect(0, 0, 2, 1)) }"),
              "RR/..");
    run("QZUserView(t, Rect(0, 0, 9, 9)).drawAction = { a.drawAt(Point(0, 0)); a.lockFocus }");
    EXPECT_EQ(pixelAt(1, 0), 0xFF0000FF);
    EXPECT_EQ(failureOf("a.lockFocus"), 0);
}

TEST_F(Image, WritesEveryTypeOfFileAndReadsItBack)
{
    const std::string path = test::scratchPath("größe 1"), quoted = '"' + path + '"';
    run("a = " + image("RGB/WK.") + ".filter(\\CIFlip)");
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
    ASSERT_TRUE(runUntil([&] { return evaluate("n > 0") == "true"; }));
    EXPECT_EQ(pictureOf("QZImage.fromWindow(w, Rect(10, 10, 2, 2))"), "RG/BW");
    EXPECT_EQ(evaluate("QZImage.fromWindow(w, Rect(900, 0, 2, 2))"),
              "Error: Failed getting valid image from QZView !\nnil");
    EXPECT_EQ(failureOf("QZImage.fromWindow(t, Rect(0, 0, 2, 2))"), 5000);
}
