/*
 * Compares a text layout that works on demand with the layout Qt uses by default. Two text edits
 * of one size hold the same text; the second is switched to the lazy layout, and then places,
 * hits, sizes and painted pixels of both must agree. Further tests check that text out of sight is
 * left without lines, and that the document goes back to Qt's layout when a table comes in or the
 * caller asks. The height index is tested by itself against running sums over a vector.
 */
#include "app/editor/lazy_layout.h"
#include "tests/support/qt_application.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>
#include <gtest/gtest.h>
#include <random>

namespace {

// Whole numbers, so that every sum is exact.
std::vector<double> randomHeights(std::mt19937& random, int count)
{
    std::vector<double> heights(count);
    for (double& height : heights)
        height = std::uniform_int_distribution(1, 50)(random);
    return heights;
}

// The vector is the reference. With heights 3 and 5, before(1) must be 3, at(3) must be 1 and
// at(2.5) must be 0, so an item owns its upper edge but not its lower one. The vector must not be
// empty, since size() - 1 would wrap around.
void expectIndexOf(const HeightIndex& index, const std::vector<double>& heights)
{
    double sum = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        ASSERT_EQ(index.before(i), sum) << i;
        ASSERT_EQ(index.at(sum), i);
        // Heights are at least 1, so half a unit above the lower edge is still inside the item.
        ASSERT_EQ(index.at(sum + heights[i] - 0.5), i);
        sum += heights[i];
    }
    EXPECT_EQ(index.before(heights.size()), sum);
    // A place beyond the total counts as the last item.
    EXPECT_EQ(index.at(sum + 100), heights.size() - 1);
}

// Paragraphs of most kinds that a post window may hold: short and wrapped, empty, tabbed, indented,
// centred, with a larger font, and with a picture.
void fillText(QTextDocument& text)
{
    QTextCursor cursor(&text);
    // The 150 letters offer no blank to wrap at in a view 300 pixels wide.
    cursor.insertText("one\n\ttwo\n\nthree " + QString(40, 'x') + " " + QString(150, 'w') + " four\n");
    QTextBlockFormat indented;
    indented.setLeftMargin(12);
    indented.setIndent(1);
    indented.setTopMargin(3);
    indented.setBottomMargin(5);
    cursor.insertBlock(indented);
    cursor.insertText(QString(30, 'i') + " indented " + QString(30, 'j'));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    QTextCharFormat large;
    large.setFontPointSize(20);
    large.setForeground(Qt::red);
    cursor.insertText("centred and ");
    cursor.insertText("large", large);
    // An empty format ends the centring, which a new block would otherwise take over.
    cursor.insertBlock({});
    QImage picture(30, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    text.addResource(QTextDocument::ImageResource, QUrl("picture"), picture);
    cursor.insertText("a picture ");
    cursor.insertImage("picture");
    cursor.insertText(" in a line");
}

class LazyLayout : public testing::Test {
protected:
    void SetUp() override
    {
        test::qtApplication();
        mViews = std::make_unique<std::array<QTextEdit, 2>>();
        for (QTextEdit* view : {&qt(), &lazy()}) {
            view->resize(300, 400);
            fillText(*view->document());
            view->show();
        }
        // The layout is exchanged after the text is in and the view is shown, so it must take over
        // a document that is already filled.
        LazyDocumentLayout::use(*lazy().document(), true);
        QApplication::processEvents();
    }

    // Widgets come after the application.
    std::unique_ptr<std::array<QTextEdit, 2>> mViews;
    QTextEdit& qt() const { return (*mViews)[0]; }
    QTextEdit& lazy() const { return (*mViews)[1]; }
};

} // namespace

TEST(HeightIndex, SumsAndFindsHeightsAsTheyChange)
{
    std::mt19937 random(3);
    std::vector<double> heights = randomHeights(random, 37);
    HeightIndex index;
    index.assign(heights);
    expectIndexOf(index, heights);

    // Vector and index go through the same steps: 20 items are kept and 45 pushed, which makes 65,
    // so index 64 below is the last item.
    heights.resize(20);
    index.truncate(20);
    for (double height : randomHeights(random, 45)) {
        heights.push_back(height);
        index.push(height);
    }
    expectIndexOf(index, heights);

    for (size_t i : {0, 17, 64}) {
        heights[i] += 7;
        // The index takes the difference, not the new height.
        index.add(i, 7);
    }
    expectIndexOf(index, heights);
}

TEST_F(LazyLayout, PlacesAndHitsEveryCharacterAsQtDoes)
{
    // Without this check the test would compare Qt with itself if the lazy layout had already
    // given way.
    ASSERT_TRUE(dynamic_cast<LazyDocumentLayout*>(lazy().document()->documentLayout()));
    EXPECT_EQ(lazy().document()->documentLayout()->documentSize(),
              qt().document()->documentLayout()->documentSize());
    // characterCount() includes the final paragraph end, so the last position tried is the end of
    // the text.
    for (int position = 0; position < qt().document()->characterCount(); ++position) {
        QTextCursor atQt(qt().document()), atLazy(lazy().document());
        atQt.setPosition(position);
        atLazy.setPosition(position);
        const QRect place = qt().cursorRect(atQt);
        ASSERT_EQ(lazy().cursorRect(atLazy), place) << position;
        EXPECT_EQ(lazy().cursorForPosition(place.center()).position(),
                  qt().cursorForPosition(place.center()).position())
            << position;
    }
}

TEST_F(LazyLayout, DrawsTextPicturesAndSelectionAsQtDoes)
{
    for (QTextEdit* view : {&qt(), &lazy()}) {
        QTextCursor selection(view->document());
        selection.setPosition(2);
        // Position 230 lies 16 letters into the indented paragraph, which begins at 214. The
        // selection thus crosses a tab, an empty paragraph and the wrapped run.
        selection.setPosition(230, QTextCursor::KeepAnchor);
        view->setTextCursor(selection);
    }
    EXPECT_EQ(lazy().grab().toImage(), qt().grab().toImage());
}

TEST_F(LazyLayout, LaysOutOnlyWhatIsSeenOrAskedFor)
{
    QTextCursor end(lazy().document());
    end.movePosition(QTextCursor::End);
    // All at once, as the post window takes what has been posted.
    QString lines;
    for (int line = 0; line < 5000; ++line)
        lines += QString("line %1\n").arg(line);
    end.insertText(lines);
    lazy().setTextCursor(end);
    QApplication::processEvents();

    EXPECT_TRUE(lazy().viewport()->rect().contains(lazy().cursorRect()));

    const QTextBlock middle = lazy().document()->findBlockByNumber(2500);
    EXPECT_EQ(middle.layout()->lineCount(), 0);
    // One line of the default font, so the estimate was right and nothing moves.
    const double heightBefore = lazy().document()->documentLayout()->documentSize().height();
    // Asking for the rectangle is what lays the block out, as its line count shows next.
    EXPECT_EQ(lazy().document()->documentLayout()->blockBoundingRect(middle).height(),
              lazy().document()->documentLayout()->blockBoundingRect(middle.next()).height());
    EXPECT_EQ(middle.layout()->lineCount(), 1);
    EXPECT_EQ(lazy().document()->documentLayout()->documentSize().height(), heightBefore);
}

TEST_F(LazyLayout, GivesWayToQtsLayoutForATableAndOnRequest)
{
    QTextCursor(lazy().document()).insertTable(2, 2);
    QApplication::processEvents();
    EXPECT_FALSE(dynamic_cast<LazyDocumentLayout*>(lazy().document()->documentLayout()));

    // Switched on and off again, the document must have Qt's layout and a height for the text it
    // already held.
    LazyDocumentLayout::use(*qt().document(), true);
    LazyDocumentLayout::use(*qt().document(), false);
    EXPECT_FALSE(dynamic_cast<LazyDocumentLayout*>(qt().document()->documentLayout()));
    EXPECT_GT(qt().document()->documentLayout()->documentSize().height(), 0);
}
