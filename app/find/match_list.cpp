/*
 * Lists matches as rows under a heading for each document, and tells which place the selected row
 * stands for. addDocument works out the line and column of each match, and the row turns these
 * into its text and the range to embolden. The painter reads both through the item's data,
 * shortens the text to the width of the list and moves the bold range to fit.
 */
#include "app/find/match_list.h"

#include "app/documents/document.h"
#include "platform/desktop/graphics/font.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace {

constexpr float rowFontSize = 11;
constexpr int lineNumberWidth = 44;
// The matched characters within a row's text.
constexpr int matchRole = Qt::UserRole;

class MatchRow : public QTreeWidgetItem {
public:
    MatchRow(MatchList::Place where, int lineNumber, const QString& line, int column)
        : place(std::move(where)), mPrefix(QString::number(lineNumber) + '\t'), mLine(line), mColumn(column)
    {
    }

    // The text is put together on demand, since many matches may share one long line.
    QVariant data(int column, int role) const override
    {
        // The sole tab left is the one after the line number, which aligns the texts. One
        // character replaces another, so columns stay valid.
        if (role == Qt::DisplayRole)
            return mPrefix + QString(mLine).replace('\t', ' ');
        if (role == matchRole)
            return QVariant::fromValue(TextRange{int(mPrefix.size()) + mColumn, place.range.length});
        return QTreeWidgetItem::data(column, role);
    }

    const MatchList::Place place;

private:
    QString mPrefix, mLine;
    int mColumn;
};

// Shortens a row in its middle, and shows the matched characters in bold.
class MatchPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool isSelected = option.state & QStyle::State_Selected;
        if (isSelected)
            painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(option.palette.color(isSelected ? QPalette::HighlightedText : QPalette::Text));

        const QString whole = index.data().toString();
        // Leaves room for the tab after the number, which the layout below widens to its stop.
        const QString shown =
            option.fontMetrics.elidedText(whole, Qt::ElideMiddle, option.rect.width() - lineNumberWidth);
        QTextOption tabs;
        tabs.setTabStopDistance(lineNumberWidth);
        QTextLayout layout(shown, option.font);
        layout.setTextOption(tabs);
        layout.setFormats({boldPart(whole, shown, index.data(matchRole).value<TextRange>())});
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        layout.draw(painter, option.rect.topLeft());
    }

private:
    // Maps the match from the whole text to the shortened one. If 20 characters become 5, an
    // ellipsis and the last 5, gap is 5 and dropped is 9: a match from 16 to 18 moves to 7 to 9.
    // One wholly inside the dropped part shrinks to nothing at the ellipsis.
    static QTextLayout::FormatRange boldPart(const QString& whole, const QString& shown, TextRange match)
    {
        const int gap = int(std::ranges::mismatch(shown, whole).in1 - shown.begin());
        const int dropped = int(whole.size() - shown.size());
        const auto shownIndex = [=](int index) {
            return index <= gap ? index : std::max(gap, index - dropped);
        };
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        return {shownIndex(match.location), shownIndex(match.end()) - shownIndex(match.location), bold};
    }
};

} // namespace

MatchList::MatchList()
{
    setHeaderHidden(true);
    // Spares the view from measuring every row of a long list.
    setUniformRowHeights(true);
    setFont(Font::find("Helvetica", rowFontSize)->native());
    setItemDelegate(new MatchPainter(this));
    QPalette colors = palette();
    colors.setColor(QPalette::Base, colors.color(QPalette::AlternateBase));
    setPalette(colors);
}

// The matches must come in ascending order, since the line only moves forward.
void MatchList::addDocument(MyDocument& document, const std::vector<Match>& matches)
{
    const QStringList lines = document.textView().text().split('\n');
    auto* heading = new QTreeWidgetItem(QStringList{document.title()});
    int line = 0, lineStart = 0;
    for (const Match& match : matches) {
        while (match.range.location > lineStart + lines[line].size())
            lineStart += int(lines[line++].size()) + 1;
        heading->addChild(new MatchRow({&document, document.title(), match.range}, line + 1, lines[line],
                                       match.range.location - lineStart));
    }
    addTopLevelItem(heading);
    // An item can be expanded only once it is in the tree.
    heading->setExpanded(true);
}

// Null without a selection or for a heading, which is no MatchRow. The place belongs to its row,
// so the pointer is good until the list is cleared.
const MatchList::Place* MatchList::selectedPlace() const
{
    const auto* row = dynamic_cast<const MatchRow*>(selectedItems().value(0));
    return row ? &row->place : nullptr;
}
