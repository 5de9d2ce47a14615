#include "app/help/class_tree.h"

#include "app/documents/document.h"
#include "app/formats/syntax_colors.h"
#include "app/formats/text_runs.h"
#include "app/help/help_files.h"
#include "lang/runtime/classes/layouts.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/symbols/symbol.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBlock>

namespace {

// As wide as the lines of the pages themselves.
constexpr int longestLine = 84;
const QString continuation = "//     ";

struct ClassPlace {
    QString name;
    QStringList superclasses; // the nearest first
    QStringList subclasses;   // by name
};

QString nameOf(const KroClass& cls)
{
    return QString::fromUtf8(cls.name.asSymbol()->text());
}

ClassPlace placeOf(const KroClass& cls)
{
    ClassPlace place{nameOf(cls), {}, {}};
    for (const KroSymbol* above = cls.superclass.symbolOrNull(); above && above->classobj;
         above = above->classobj->superclass.symbolOrNull())
        place.superclasses += QString::fromUtf8(above->text());
    if (const KroObject* below = cls.subclasses.objectOrNull()) {
        for (const kroslot& each : std::span(below->slots(), size_t(below->size))) {
            // The metaclasses, below Class, are no part of the tree that a user sees.
            const KroClass& subclass = *each.asObject<KroClass>();
            if (!(subclass.name.asSymbol()->flags & symMetaclass))
                place.subclasses += nameOf(subclass);
        }
    }
    place.subclasses.sort();
    return place;
}

// The page's own name, and the names of the links beside it that lead to it.
QStringList namesOfPage(const QString& path)
{
    const QFileInfo page(path);
    QStringList names{topicOfPath(path)};
    for (const QFileInfo& entry : page.dir().entryInfoList(QDir::Files, QDir::Name)) {
        if (entry.isSymLink() && QFileInfo(entry.symLinkTarget()) == page)
            names += topicOfPath(entry.filePath());
    }
    return names;
}

// Only the classes whose help this very page is: a user's file of the same name is left alone.
QStringList classesOfPage(const QString& path)
{
    QStringList classes;
    for (const QString& name : namesOfPage(path)) {
        const auto found = pathOfHelpFileFor(name);
        if (found && QFileInfo(*found) == QFileInfo(path))
            classes += name;
    }
    return classes;
}

struct Link {
    int start, end;
    QString target;
};

// The text of the lines, and the links in it.
class TreeText {
public:
    void addLine(const ClassPlace& place)
    {
        if (!mText.isEmpty())
            mText += '\n';
        mLineStart = int(mText.size());
        mText += "// " + place.name;
        for (const QString& name : place.superclasses)
            addLinked(" : ", name);
        if (place.subclasses.isEmpty()) {
            mText += "; no subclasses";
            return;
        }
        mText += "; subclasses: ";
        for (qsizetype i = 0; i < place.subclasses.size(); ++i)
            addLinked(i == 0 ? "" : ", ", place.subclasses[i]);
    }

    const QString& text() const { return mText; }
    const std::vector<Link>& links() const { return mLinks; }

private:
    void addLinked(const QString& before, const QString& name)
    {
        if (mText.size() - mLineStart + before.size() + name.size() > longestLine) {
            mText += before.trimmed() + '\n';
            mLineStart = int(mText.size());
            mText += continuation;
        } else {
            mText += before;
        }
        // A class of the user's own may have no page, and a link would only warn of that.
        if (pathOfHelpFileFor(name))
            mLinks.push_back({int(mText.size()), int(mText.size() + name.size()), "QZ://" + name});
        mText += name;
    }

    QString mText;
    int mLineStart = 0;
    std::vector<Link> mLinks;
};

void insertBelowFirstLine(QTextDocument& text, const TreeText& tree)
{
    const int start = text.begin().length();
    const bool undoes = text.isUndoRedoEnabled();
    const bool edited = text.isModified();
    text.setUndoRedoEnabled(false);
    QTextCursor cursor(text.begin());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText('\n' + tree.text(), QTextCharFormat());
    colorizeRange(text, start, start + int(tree.text().size()));
    for (const Link& link : tree.links()) {
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(link.target);
        format.setFontUnderline(true);
        cursorOver(text, start + link.start, start + link.end).mergeCharFormat(format);
    }
    text.setUndoRedoEnabled(undoes);
    text.setModified(edited);
}

// The classes of these names, in this order. None when the library has not compiled.
std::vector<ClassPlace> placesOf(const QStringList& classNames)
{
    std::vector<ClassPlace> places;
    const auto read = [&] {
        for (const QString& name : classNames) {
            const KroSymbol* symbol = findsym(name.toStdString());
            if (symbol && symbol->classobj)
                places.push_back(placeOf(*symbol->classobj));
        }
    };
    // A page that the language opens is shown while it holds the lock.
    if (gLangMutex.heldByThisThread()) {
        if (compiledOK)
            read();
    } else {
        enterLanguageNow(OSAccess::Denied, [&](LanguageEntry&) { read(); });
    }
    return places;
}

} // namespace

void showClassTree(MyDocument& page)
{
    TreeText tree;
    for (const ClassPlace& place : placesOf(classesOfPage(page.fileName())))
        tree.addLine(place);
    QTextDocument& text = *page.textView().document();
    if (tree.text().isEmpty() || text.begin().next().text() == tree.text().section('\n', 0, 0))
        return;
    insertBelowFirstLine(text, tree);
}
