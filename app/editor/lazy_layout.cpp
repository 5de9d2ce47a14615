/*
 * Lays out a text as paragraphs stacked in one column, each with an estimated height until its
 * true one is needed. Changes of the text arrive in `documentChanged`, which renews the records of
 * the paragraphs they touch. Drawing, hit tests and questions about geometry lay paragraphs out on
 * demand, correct the heights and then announce the document's size if it changed. `mParagraphs`
 * and the height tree `mTops` have one entry for each paragraph, in the same order, and must be
 * changed together, since the tops of paragraphs are sums from the tree.
 */
#include "app/editor/lazy_layout.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <cmath>

namespace {

// Below and to the right of any text.
constexpr double everywhere = 1e9;
// Wide enough for any line, and still within what Qt's fixed-point widths hold.
constexpr double unbounded = 1e6;

bool holdsFrames(const QTextDocument& text)
{
    return !text.rootFrame()->childFrames().isEmpty();
}

// Qt's own layout takes over once this call is done: a layout cannot be replaced from inside itself.
void fallBack(QTextDocument& text, const QAbstractTextDocumentLayout* layout)
{
    // The call is dropped if the text goes first, and does nothing if another layout has been set
    // by then.
    QMetaObject::invokeMethod(
        &text,
        [&text, layout = QPointer(layout)] {
            if (layout && text.documentLayout() == layout)
                text.setDocumentLayout(nullptr);
        },
        Qt::QueuedConnection);
}

QImage pictureOf(const QTextDocument& text, const QTextImageFormat& format)
{
    const QVariant data = text.resource(QTextDocument::ImageResource, QUrl(format.name()));
    switch (data.userType()) {
    case QMetaType::QImage:
        return data.value<QImage>();
    case QMetaType::QPixmap:
        return data.value<QPixmap>().toImage();
    case QMetaType::QByteArray:
        return QImage::fromData(data.toByteArray());
    default:
        return {};
    }
}

// The size that the format gives, or the picture's own; one of the two keeps the picture's proportions.
QSizeF sizeOfPicture(const QTextDocument& text, const QTextImageFormat& format)
{
    const bool hasWidth = format.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = format.hasProperty(QTextFormat::ImageHeight);
    if (hasWidth && hasHeight)
        return {format.width(), format.height()};
    const QImage picture = pictureOf(text, format);
    if (picture.isNull())
        return {};
    const QSizeF own = picture.deviceIndependentSize();
    // A picture of 200 by 100 with a given width of 50 becomes 50 by 25.
    if (hasWidth)
        return {format.width(), format.width() * own.height() / own.width()};
    if (hasHeight)
        return {format.height() * own.width() / own.height(), format.height()};
    return own;
}

// Qt leaves out a selection that has a colour of text and no background where it meets one drawn before,
// which side-by-side formats do wherever a character ends between two pixels. With a background each is
// drawn: the text's own where it has one, so that a marked character keeps its mark, and else one that shows
// nothing.
QList<QTextLayout::FormatRange> withBackgrounds(const QList<QTextLayout::FormatRange>& drawn,
                                                const QTextBlock& block)
{
    QList<QTextLayout::FormatRange> own;
    for (const QTextLayout::FormatRange& range : block.textFormats()) {
        if (range.format.background().style() != Qt::NoBrush)
            own.append(range);
    }
    QList<QTextLayout::FormatRange> result;
    const auto append = [&](const QTextLayout::FormatRange& range, int from, int to,
                            const QBrush& background) {
        if (from >= to)
            return;
        QTextCharFormat format = range.format;
        format.setBackground(background);
        result.append({from, to - from, format});
    };
    // Cuts a range at the marks in it: 0 to 10 with a mark from 3 to 5 gives 0 to 3 and 5 to 10
    // with a transparent background, and 3 to 5 with the mark's. `at` moves only forward, so the
    // marks must come in order of position, as the block lists them.
    for (const QTextLayout::FormatRange& range : drawn) {
        int at = range.start;
        const int end = range.start + range.length;
        for (const QTextLayout::FormatRange& marked : own) {
            const int from = std::max(at, marked.start), to = std::min(end, marked.start + marked.length);
            if (from >= to)
                continue;
            append(range, at, from, Qt::transparent);
            append(range, from, to, marked.format.background());
            at = to;
        }
        append(range, at, end, Qt::transparent);
    }
    return result;
}

} // namespace

// Builds a binary indexed tree in one pass. Node 0 is unused; the others pass their finished sum
// on to their parent, if the tree has it. Heights of 10, 20, 30 and 40 give nodes of 10, 30, 30
// and 100.
void HeightIndex::assign(const std::vector<double>& heights)
{
    mTree.assign(heights.size() + 1, 0);
    for (size_t i = 1; i < mTree.size(); ++i) {
        mTree[i] += heights[i - 1];
        if (const size_t parent = i + (i & -i); parent < mTree.size())
            mTree[parent] += mTree[i];
    }
}

void HeightIndex::push(double height)
{
    if (mTree.empty())
        mTree.push_back(0);
    // A node holds the heights of the span that ends at it.
    const size_t node = mTree.size();
    // Pushing 40 behind 10, 20 and 30 makes node 4, whose span starts at the beginning: 40 + 60 -
    // 0 = 100.
    mTree.push_back(height + before(node - 1) - before(node - (node & -node)));
}

// Adding the lowest set bit leads to the next node whose span holds this one, so a change takes
// logarithmic time.
void HeightIndex::add(size_t index, double change)
{
    for (size_t i = index + 1; i < mTree.size(); i += i & -i)
        mTree[i] += change;
}

// Adds up the first `index` heights, which gives the top of the paragraph with that number. An
// index beyond the end gives the whole sum.
double HeightIndex::before(size_t index) const
{
    double sum = 0;
    for (size_t i = std::min(index, mTree.size() - 1); i > 0; i -= i & -i)
        sum += mTree[i];
    return sum;
}

// Finds the paragraph that a height falls in, descending from the largest power of two in the
// tree. For 35 in 10, 20, 30 and 40 it passes over node 4 (100), takes node 2 (30) and has 5 left,
// which node 3 (30) exceeds: paragraph 2, from 30 to 60. A height on a border belongs to the
// paragraph below it, and one outside the text gives the first or the last. There must be at least
// one paragraph, which the callers test.
size_t HeightIndex::at(double height) const
{
    size_t found = 0;
    size_t step = 1;
    while (step * 2 < mTree.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        if (found + step < mTree.size() && mTree[found + step] <= height) {
            found += step;
            height -= mTree[found];
        }
    }
    return std::min(found, mTree.size() - 2);
}

void LazyDocumentLayout::use(QTextDocument& text, bool lazily)
{
    const bool isLazy = dynamic_cast<LazyDocumentLayout*>(text.documentLayout());
    // A text with frames keeps the layout it has. Setting null, below, brings back Qt's own.
    if (lazily && !isLazy && !holdsFrames(text))
        text.setDocumentLayout(new LazyDocumentLayout(&text));
    else if (!lazily && isLazy)
        text.setDocumentLayout(nullptr);
}

LazyDocumentLayout::LazyDocumentLayout(QTextDocument* text) : QAbstractTextDocumentLayout(text) {}

void LazyDocumentLayout::drawFormats(std::unique_ptr<DrawnFormats> formats)
{
    mDrawn = std::move(formats);
    // New formats have seen nothing of this text yet, so they are told that all of it changed.
    if (mDrawn)
        mDrawn->textChangedFrom(document()->begin());
    redraw();
}

void LazyDocumentLayout::redraw()
{
    Q_EMIT update({0, 0, everywhere, everywhere});
}

QSizeF LazyDocumentLayout::documentSize() const
{
    return {document()->pageSize().width(), mTops.before(mParagraphs.size()) + 2 * margin()};
}

QRectF LazyDocumentLayout::frameBoundingRect(QTextFrame* frame) const
{
    return frame == document()->rootFrame() ? QRectF({}, documentSize()) : QRectF();
}

QRectF LazyDocumentLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (!block.isValid() || size_t(block.blockNumber()) >= mParagraphs.size())
        return {};
    const int number = block.blockNumber();
    // The neighbours come first: true heights above this paragraph move its top, which is read
    // next.
    if (!mParagraphs[number].isLaidOut)
        layOutAround(block, number);
    const QPointF topLeft = place(block, number);
    announceSize();
    return {topLeft, QSizeF(lineWidth(block.blockFormat()), mParagraphs[number].height)};
}

int LazyDocumentLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const
{
    if (mParagraphs.empty())
        return -1;
    // Found from heights that may be estimates. `blockBoundingRect` then has the paragraph laid
    // out, which must happen before its lines are read.
    const QTextBlock block = document()->findBlockByNumber(int(mTops.at(point.y() - margin())));
    const QPointF inside = point - blockBoundingRect(block).topLeft();
    const QTextLayout& layout = *block.layout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // A point below the last line counts as on it, and one above the first as on the first.
        if (inside.y() >= line.rect().bottom() && i + 1 < layout.lineCount())
            continue;
        const bool isOnText = line.naturalTextRect().contains(inside);
        if (accuracy == Qt::ExactHit && !isOnText)
            return -1;
        return block.position() + line.xToCursor(inside.x());
    }
    return accuracy == Qt::ExactHit ? -1 : block.position();
}

void LazyDocumentLayout::draw(QPainter* painter, const PaintContext& context)
{
    if (mParagraphs.empty())
        return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, everywhere, everywhere);
    // `place` lays a paragraph out before its height is used, so a wrong estimate is corrected
    // before the top of the next one is read. The loop ends at the first paragraph whose top is
    // below the clip.
    for (QTextBlock block = document()->findBlockByNumber(int(mTops.at(clip.top() - margin())));
         block.isValid(); block = block.next()) {
        const int number = block.blockNumber();
        const QPointF topLeft = place(block, number);
        if (topLeft.y() > clip.bottom())
            break;
        drawParagraph(*painter, context, block,
                      {topLeft, QSizeF(lineWidth(block.blockFormat()), mParagraphs[number].height)});
    }
    // Not from inside the painting: the scroll bars would move under it.
    if (documentSize() != mAnnouncedSize)
        QTimer::singleShot(0, this, [this] { announceSize(); });
}

void LazyDocumentLayout::drawParagraph(QPainter& painter, const PaintContext& context,
                                       const QTextBlock& block, const QRectF& place) const
{
    QTextLayout& layout = *block.layout();
    const int start = block.position(), length = block.length();
    QList<QTextLayout::FormatRange> selections =
        mDrawn ? withBackgrounds(mDrawn->formatsOf(block), block) : QList<QTextLayout::FormatRange>();
    // These come after the colours, to be drawn over them. `from` is negative for a selection that
    // began in an earlier paragraph.
    for (const Selection& selection : context.selections) {
        const int from = selection.cursor.selectionStart() - start,
                  to = selection.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from) {
            selections.append({from, to - from, selection.format});
        } else if (!selection.cursor.hasSelection()
                   && selection.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(selection.cursor.position())) {
            // A highlighted line needs only a position.
            const QTextLine line = layout.lineForTextPosition(selection.cursor.position() - start);
            // `length` counts the paragraph's separator. For "abc" it is 4, and a line of 3 ends
            // at 3, so the highlight takes the separator in. In an empty paragraph it would
            // otherwise have length 0.
            const bool takesBreak = line.textStart() + line.textLength() == length - 1;
            selections.append({line.textStart(), line.textLength() + (takesBreak ? 1 : 0), selection.format});
        }
    }

    if (const QBrush background = block.blockFormat().background(); background.style() != Qt::NoBrush)
        painter.fillRect(place, background);
    const QPen pen = painter.pen();
    painter.setPen(context.palette.color(QPalette::Text));
    layout.draw(&painter, {}, selections, context.clip);

    // Below -1 the cursor stands inside text that an input method is composing.
    int cursor = context.cursorPosition;
    // -2 is the start of the composed text, and -3 one character further on.
    if (cursor < -1 && !layout.preeditAreaText().isEmpty())
        cursor = layout.preeditAreaPosition() - (cursor + 2);
    else if (cursor >= start && cursor < start + length)
        cursor -= start;
    else
        cursor = -1;
    if (cursor >= 0)
        layout.drawCursor(&painter, {}, cursor,
                          property("cursorWidth").isValid() ? property("cursorWidth").toInt() : 1);
    painter.setPen(pen);
}

void LazyDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument& text = *document();
    // The rest still runs, since this layout stays in use until the queued call comes.
    if (holdsFrames(text))
        fallBack(text, this);

    // The paragraphs from the one of the change's start to the one of the first character after it.
    const QTextBlock first = text.findBlock(from);
    if (mDrawn)
        mDrawn->textChangedFrom(first);
    const QTextBlock last = text.findBlock(std::min(from + charsAdded, text.characterCount() - 1));
    const int newCount = last.blockNumber() - first.blockNumber() + 1;
    // The document has already changed while `mParagraphs` has not, so the difference of their
    // sizes is what the change added. Breaking the third of 10 paragraphs in two gives two new
    // ones and 11 - 10 = 1 more than before, so 2 - 1 = 1 old one is replaced.
    const int oldCount = newCount - (text.blockCount() - int(mParagraphs.size()));
    const bool isWhole = from == 0 && charsAdded == text.characterCount();
    // Counts that do not fit the records, as at the first call when there are none, lead to a
    // fresh start.
    if (isWhole || oldCount < 1 || first.blockNumber() + oldCount > int(mParagraphs.size()))
        estimateAll();
    else
        estimate(first, newCount, oldCount);
    announceSize();
    // What follows a change may move, but what comes before it stays.
    Q_EMIT update({0, margin() + mTops.before(first.blockNumber()), everywhere, everywhere});
}

void LazyDocumentLayout::resizeInlineObject(QTextInlineObject item, int position, const QTextFormat& format)
{
    if (!format.isImageFormat())
        return QAbstractTextDocumentLayout::resizeInlineObject(item, position, format);
    const QSizeF size = sizeOfPicture(*document(), format.toImageFormat());
    item.setWidth(size.width());
    item.setAscent(size.height());
    item.setDescent(0);
}

void LazyDocumentLayout::drawInlineObject(QPainter* painter, const QRectF& rect, QTextInlineObject item,
                                          int position, const QTextFormat& format)
{
    if (!format.isImageFormat())
        return QAbstractTextDocumentLayout::drawInlineObject(painter, rect, item, position, format);
    painter->drawImage(rect, pictureOf(*document(), format.toImageFormat()));
}

void LazyDocumentLayout::estimateAll()
{
    const QTextDocument& text = *document();
    const QFontMetricsF metrics(text.defaultFont());
    mCharWidth = metrics.averageCharWidth();
    // 0 stands for a proportional font, for which `fitsOneLine` does not answer yes.
    mFixedAdvance = QFontInfo(text.defaultFont()).fixedPitch() ? metrics.horizontalAdvance(u'M') : 0;
    mTabWidth = text.defaultTextOption().tabStopDistance();
    // As high as Qt sets a line of that font.
    QTextLayout probe(QStringLiteral("x"), text.defaultFont());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    mLineHeight = line.height();

    if (mDrawn)
        mDrawn->textChangedFrom(text.begin());
    mParagraphs.clear();
    mParagraphs.reserve(text.blockCount());
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        block.clearLayout();
        mParagraphs.push_back(estimated(block, true));
    }
    reindex();
}

// The `number` paragraphs from `first` on take the place of `oldCount` earlier ones.
void LazyDocumentLayout::estimate(const QTextBlock& first, int number, int oldCount)
{
    const auto at = mParagraphs.begin() + first.blockNumber();
    // Typing within a paragraph ends here: the tree gets the difference, and the other records
    // stay. The new record is not marked as laid out, so the next use lays the paragraph out
    // again.
    if (number == oldCount) {
        QTextBlock block = first;
        for (auto paragraph = at; paragraph != at + number; ++paragraph, block = block.next()) {
            const Paragraph now = estimated(block, false);
            mTops.add(paragraph - mParagraphs.begin(), now.height - paragraph->height);
            *paragraph = now;
        }
        return;
    }
    std::vector<Paragraph> changed;
    changed.reserve(number);
    QTextBlock block = first;
    for (int i = 0; i < number; ++i, block = block.next())
        changed.push_back(estimated(block, false));
    // A change in the last paragraphs replaces just the tail, so text appended to a long document
    // does not pay for a new index of all of it.
    if (at + oldCount == mParagraphs.end()) {
        mParagraphs.erase(at, mParagraphs.end());
        mTops.truncate(mParagraphs.size());
        for (const Paragraph& paragraph : changed) {
            mParagraphs.push_back(paragraph);
            mTops.push(paragraph.height);
        }
        return;
    }
    // A change of the count further up renumbers the paragraphs after it, so the tree is built
    // anew.
    mParagraphs.insert(mParagraphs.erase(at, at + oldCount), changed.begin(), changed.end());
    reindex();
}

void LazyDocumentLayout::reindex()
{
    std::vector<double> heights(mParagraphs.size());
    std::transform(mParagraphs.begin(), mParagraphs.end(), heights.begin(),
                   [](Paragraph p) { return p.height; });
    mTops.assign(heights);
}

// Most posted text is one line of the default font, which this gets right.
double LazyDocumentLayout::estimatedHeight(const QTextBlock& block) const
{
    const QTextBlockFormat format = block.blockFormat();
    const double width = std::max(lineWidth(format), 1.0);
    // The separator is not counted. 250 characters of width 8 in a width of 600 give 2000 / 600,
    // rounded up to 4 lines; an empty paragraph still has one. The lower bound on the width keeps
    // the division from a zero or negative one.
    const double lines = std::max(1.0, std::ceil((block.length() - 1) * mCharWidth / width));
    return format.topMargin() + lines * mLineHeight + format.bottomMargin();
}

int LazyDocumentLayout::lineCount(const QTextBlock& block, int number) const
{
    if (number < 0 || size_t(number) >= mParagraphs.size())
        return 0;
    Paragraph& paragraph = mParagraphs[number];
    // The cheap test comes first, and its answer is kept; the paragraph is laid out just when that
    // test cannot promise one line.
    if (!paragraph.isLaidOut && paragraph.takesOneLine == Verdict::unknown)
        paragraph.takesOneLine = fitsOneLine(block) ? Verdict::yes : Verdict::no;
    if (!paragraph.isLaidOut && paragraph.takesOneLine == Verdict::yes)
        return 1;
    layOut(block, number);
    return block.layout()->lineCount();
}

LazyDocumentLayout::Paragraph LazyDocumentLayout::estimated(const QTextBlock& block, bool learnsLines) const
{
    const Verdict lines = !learnsLines ? Verdict::unknown : fitsOneLine(block) ? Verdict::yes : Verdict::no;
    return {estimatedHeight(block), false, lines};
}

// False means that the paragraph must be laid out to know, not that it wraps.
bool LazyDocumentLayout::fitsOneLine(const QTextBlock& block) const
{
    const QTextBlockFormat format = block.blockFormat();
    const double width = lineWidth(format) - format.textIndent();
    // No character of a fixed-pitch font is narrower than its advance.
    if (mFixedAdvance <= 0 || (block.length() - 1) * mFixedAdvance > width)
        return false;
    for (auto run = block.begin(); !run.atEnd(); ++run) {
        if (!keepsWidth(run.fragment()))
            return false;
    }
    // Below the combining marks every character of such a font is as wide as any other, and a tab at
    // most as wide as a tab stop.
    constexpr char16_t firstOfOtherWidths = 0x0250;
    double used = 0;
    for (const QChar c : block.text()) {
        if (c.unicode() >= firstOfOtherWidths)
            return false;
        // A tab is charged its worst case, so that the sum does not come out too small: a tab with
        // stops at 32 and two characters of 8 count 48.
        used += c == '\t' ? std::max(mTabWidth, mFixedAdvance) : mFixedAdvance;
    }
    return used <= width;
}

// Whether the fragment's characters have the text's own font. A text has few formats, so each is looked at
// once.
bool LazyDocumentLayout::keepsWidth(const QTextFragment& fragment) const
{
    const size_t index = size_t(fragment.charFormatIndex());
    if (index >= mFormatsKeepWidth.size())
        mFormatsKeepWidth.resize(index + 1, Verdict::unknown);
    if (mFormatsKeepWidth[index] == Verdict::unknown) {
        const QTextCharFormat format = fragment.charFormat();
        constexpr QTextFormat::Property widthChanging[] = {
            QTextFormat::FontFamilies, QTextFormat::FontPointSize,     QTextFormat::FontPixelSize,
            QTextFormat::FontStretch,  QTextFormat::FontLetterSpacing, QTextFormat::FontWordSpacing,
            QTextFormat::FontWeight,   QTextFormat::FontItalic,        QTextFormat::ObjectType};
        // A format that sets one of these counts as changing the width, even if its value equals
        // that of the text's own font.
        const bool keeps =
            std::ranges::none_of(widthChanging, [&](auto property) { return format.hasProperty(property); });
        mFormatsKeepWidth[index] = keeps ? Verdict::yes : Verdict::no;
    }
    return mFormatsKeepWidth[index] == Verdict::yes;
}

double LazyDocumentLayout::lineWidth(const QTextBlockFormat& format) const
{
    const double page = document()->pageSize().width();
    const double indent =
        format.leftMargin() + format.indent() * document()->indentWidth() + format.rightMargin();
    // Without a page width nothing wraps. A page of 600 with a document margin of 4 and an indent
    // of 40 leaves 552.
    return page > 0 ? page - 2 * margin() - indent : unbounded;
}

QPointF LazyDocumentLayout::place(const QTextBlock& block, int number) const
{
    layOut(block, number);
    const QTextBlockFormat format = block.blockFormat();
    const QPointF topLeft(margin() + format.leftMargin() + format.indent() * document()->indentWidth(),
                          margin() + mTops.before(number));
    // Set anew at each call, since laying out a paragraph above moves this one without touching
    // its layout.
    block.layout()->setPosition(topLeft);
    return topLeft;
}

// A view that scrolls to a paragraph shows some of those around it, and they would move it on if
// they changed height later. No window shows more than a screen of them.
void LazyDocumentLayout::layOutAround(const QTextBlock& block, int number) const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double reach = screen ? screen->size().height() : 2048;
    double height = 0;
    // Goes up from the paragraph itself, and then down from the next, about one screen's height
    // each way. `layOut` returns known heights at once, so going over the same paragraphs again
    // costs little.
    for (auto [paragraph, n] = std::pair(block, number); paragraph.isValid() && height < reach;
         paragraph = paragraph.previous(), --n)
        height += layOut(paragraph, n);
    height = 0;
    // While Qt changes the text, it may ask before the paragraphs that it adds are counted.
    const int count = int(mParagraphs.size());
    for (auto [paragraph, n] = std::pair(block.next(), number + 1);
         paragraph.isValid() && n < count && height < reach; paragraph = paragraph.next(), ++n)
        height += layOut(paragraph, n);
}

double LazyDocumentLayout::layOut(const QTextBlock& block, int number) const
{
    Paragraph& paragraph = mParagraphs[number];
    if (paragraph.isLaidOut)
        return paragraph.height;
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(block.textDirection());
    option.setAlignment(format.alignment());
    if (!format.tabPositions().isEmpty())
        option.setTabs(format.tabPositions());

    QTextLayout& layout = *block.layout();
    layout.setTextOption(option);
    layout.beginLayout();
    const double width = lineWidth(format);
    double y = format.topMargin();
    // The first line alone has the indent, which also takes from its width.
    for (double indent = format.textIndent();; indent = 0) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width - indent);
        line.setPosition({indent, y});
        y += line.height();
    }
    layout.endLayout();

    const double height = y + format.bottomMargin();
    // The tree needs the difference, so this comes before the record is overwritten. An estimate
    // of 40 that turns out as 54 moves all later tops by 14.
    mTops.add(number, height - paragraph.height);
    paragraph = {height, true};
    return height;
}

double LazyDocumentLayout::margin() const
{
    return document()->documentMargin();
}

void LazyDocumentLayout::announceSize() const
{
    const QSizeF size = documentSize();
    if (size == mAnnouncedSize)
        return;
    // Stored before the signal, so that a receiver that asks for geometry, and so comes back here,
    // finds the size unchanged and does not set off another round.
    mAnnouncedSize = size;
    Q_EMIT const_cast<LazyDocumentLayout*>(this)->documentSizeChanged(size);
}
