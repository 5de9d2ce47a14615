// A layout of a text that lays a paragraph out only when it is drawn, hit or asked for its place, and
// until then counts it at the height that its length suggests. Appending to a long text then costs
// only what is shown, however much of it scrolls by, as the post window needs, and a key that goes to
// the end of a long file lays out only the end. It knows
// paragraphs alone; a text that gets a table or another frame goes back to Qt's own layout.
// Main thread only.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextFragment>
#include <QTextLayout>
#include <memory>
#include <vector>

// Formats that a layout draws over the text's own, worked out for a paragraph each time that it is drawn, so
// that the text need not hold them: colours of a long text would cost a piece of it for every word. They
// change no width, and are drawn as a selection is, beneath the selections.
class DrawnFormats {
public:
    virtual ~DrawnFormats() = default;
    // The text changed from that paragraph on.
    virtual void textChangedFrom(const QTextBlock& block) = 0;
    virtual QList<QTextLayout::FormatRange> formatsOf(const QTextBlock& block) = 0;
};

// Sums of paragraph heights: a paragraph's height changes, or its top is found, in logarithmic time.
class HeightIndex {
public:
    void assign(const std::vector<double>& heights);
    // Dropping and adding heights at the end leaves the others as they are.
    void truncate(size_t size) { mTree.resize(size + 1); }
    void push(double height);
    void add(size_t index, double change);
    // The sum of the heights before that index.
    double before(size_t index) const;
    // The index whose span holds the height, or the last.
    size_t at(double height) const;

private:
    std::vector<double> mTree; // a Fenwick tree, counted from 1
};

class LazyDocumentLayout final : public QAbstractTextDocumentLayout {
public:
    // The text's own layout, or Qt's once more.
    static void use(QTextDocument& text, bool lazily);

    explicit LazyDocumentLayout(QTextDocument* text);

    // Null draws the text's own formats alone.
    void drawFormats(std::unique_ptr<DrawnFormats> formats);
    DrawnFormats* drawnFormats() const { return mDrawn.get(); }
    void redraw();

    void draw(QPainter* painter, const PaintContext& context) override;
    int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame* frame) const override;
    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // The lines of the paragraph of that number, as it is wrapped. One whose characters are all of one width
    // in the text's fixed-pitch font, and fit, is known to take one line, so counting the lines of a long
    // text lays out only the paragraphs that may wrap.
    int lineCount(const QTextBlock& block, int number) const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;
    // Qt's own layout alone knows how to show a picture.
    void resizeInlineObject(QTextInlineObject item, int position, const QTextFormat& format) override;
    void drawInlineObject(QPainter* painter, const QRectF& rect, QTextInlineObject item, int position,
                          const QTextFormat& format) override;

private:
    enum class Verdict : uint8_t { unknown, yes, no };

    // Whether it surely takes one line is learnt for all paragraphs at once when the whole text is estimated,
    // as a file opens, and else when a count first asks, so that posting a line costs no more than it did.
    struct Paragraph {
        double height;
        bool isLaidOut;
        Verdict takesOneLine = Verdict::unknown;
    };

    void estimateAll();
    void estimate(const QTextBlock& first, int number, int oldCount);
    void reindex();
    Paragraph estimated(const QTextBlock& block, bool learnsLines) const;
    double estimatedHeight(const QTextBlock& block) const;
    bool fitsOneLine(const QTextBlock& block) const;
    bool keepsWidth(const QTextFragment& fragment) const;
    double lineWidth(const QTextBlockFormat& format) const;

    // Lays the paragraph out when it is not, and places it.
    QPointF place(const QTextBlock& block, int number) const;
    void layOutAround(const QTextBlock& block, int number) const;
    // The paragraph's height.
    double layOut(const QTextBlock& block, int number) const;
    void drawParagraph(QPainter& painter, const PaintContext& context, const QTextBlock& block,
                       const QRectF& place) const;

    double margin() const;
    void announceSize() const;

    mutable std::vector<Paragraph> mParagraphs;
    mutable HeightIndex mTops;
    double mLineHeight = 0, mCharWidth = 0;
    double mFixedAdvance = 0; // of every character of a fixed-pitch font, or 0 for another font
    double mTabWidth = 0;
    mutable std::vector<Verdict> mFormatsKeepWidth; // by the index of a character format
    mutable QSizeF mAnnouncedSize;
    std::unique_ptr<DrawnFormats> mDrawn;
};
