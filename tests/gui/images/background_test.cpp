/*
 * Checks where a view draws its background image, by rendering a view of 4 by 3 pixels and
 * spelling out its pixels as letters, with a slash between rows. The picture is two pixels wide,
 * red and green, on black, so a shift, a repeat or a stretch each gives a different text.
 */
#include "tests/gui/images/small_pictures.h"

class BackgroundImage : public SmallPictures {
protected:
    void SetUp() override
    {
        SmallPictures::SetUp();
        run("v = QZUserView(t, Rect(10, 10, 4, 3)).background_(Color.black); a = " + image("RG")
            + ".interpolation_(1)");
    }

    std::string shown()
    {
        const Bitmap& picture = host.render();
        std::string rows;
        for (int y = 10; y < 13; ++y) {
            rows += rows.empty() ? "" : "/";
            for (int x = 10; x < 14; ++x)
                rows += letterOf(pixelOf(picture, x, y));
        }
        return rows;
    }
};

TEST_F(BackgroundImage, LiesWhereItsModeSays)
{
    const std::pair<int, const char*> modes[] = {
        {1, "RGKK/KKKK/KKKK"},  {2, "RGRG/KKKK/KKKK"},  {3, "KKRG/KKKK/KKKK"},  {4, "RGKK/RGKK/RGKK"},
        {5, "RGRG/RGRG/RGRG"},  {6, "KKRG/KKRG/KKRG"},  {7, "KKKK/KKKK/RGKK"},  {8, "KKKK/KKKK/RGRG"},
        {9, "KKKK/KKKK/KKRG"},  {10, "RRGG/RRGG/RRGG"}, {12, "KRGK/KKKK/KKKK"}, {13, "KKKK/KKKK/KRGK"},
        {14, "KKKK/RGKK/KKKK"}, {15, "KKKK/KKRG/KKKK"}, {16, "KKKK/KRGK/KKKK"}, {-1, "RGKK/KKKK/KKKK"}};
    for (const auto& [mode, expected] : modes) {
        run("v.backgroundImage_(a, " + std::to_string(mode) + ")");
        EXPECT_EQ(shown(), expected) << mode;
    }
    // Mode 11 fits the whole picture into the view: 4 by 6 is halved to 2 by 3 and centred.
    run("v.backgroundImage_(QZImage.filled(4, 6, Color.blue), 11)");
    EXPECT_EQ(shown(), "KBBK/KBBK/KBBK");
    // The source rectangle reaches past the picture, so only its green pixel is left to be drawn.
    run("v.backgroundImage_(a, 9, 1, Rect(1, 0, 50, 50))");
    EXPECT_EQ(shown(), "KKKK/KKKK/KKKG");
}

TEST_F(BackgroundImage, OutlivesItsImageAndBadValues)
{
    // The flip made after the assignment shows in the view, and freeing the image does not take
    // the background away. The bad values that follow leave it as it is.
    run("v.backgroundImage = a; a.filter(\\CIFlip).free; v.backgroundImage = 3");
    EXPECT_EQ(failureOf("v.backgroundImage = a"), 5002);
    EXPECT_EQ(failureOf("v.setProperty(\\backgroundImage, [QZImage(1, 1), 1])"), 5002);
    EXPECT_EQ(shown(), "GRKK/KKKK/KKKK");
}
