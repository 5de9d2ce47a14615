/*
 * Gives tests of the editor a document of their own and ways to act on it within the test's
 * process: events are sent straight to a widget, and menu items are found by title and triggered.
 * SetUp waits until the new document's window is active, because the language then takes the
 * current document as `d`.
 */
#include "tests/app/support/editor_fixture.h"

#include "gui/windows/menus/main_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

QAction* findItemIn(const QMenu& menu, const QString& title)
{
    for (QAction* item : menu.actions()) {
        // Drops the ampersand and what follows a tab, so "&Find\tCtrl+F" matches "Find".
        if (item->text().remove('&').section('\t', 0, 0) == title)
            return item;
        if (QAction* found = item->menu() ? findItemIn(*item->menu(), title) : nullptr)
            return found;
    }
    return nullptr;
}

} // namespace

QAction* findMenuItem(const QString& title)
{
    return findItemIn(mainMenu(), title);
}

void pressKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, modifiers, text);
        QApplication::sendEvent(&widget, &event);
    }
}

void typeText(QWidget& widget, const QString& text)
{
    // Qt's key codes for letters are their capitals' code points, so "a" is sent as Key_A with the
    // text "a".
    for (QChar unit : text)
        pressKey(widget, unit == '\n' ? int(Qt::Key_Return) : unit.toUpper().unicode(), {}, unit);
}

void EditorFixture::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(RunningApplication::SetUp());
    mDocument = &openUntitledDocument();
    ASSERT_TRUE(runUntil([this] { return mDocument->isActiveWindow(); }));
    ASSERT_EQ(evaluate("d = CocoaDocument.current; d.title"), "Untitled");
}

void EditorFixture::TearDown()
{
    closeOtherDocuments();
    RunningApplication::TearDown();
}

void EditorFixture::setMarkedText(QString marked)
{
    marked.replace('|', "<>");
    // The end is one less because "<" is taken out before it: "a<b>c" gives start 1 and end 2,
    // which selects "b".
    const int start = int(marked.indexOf('<')), end = int(marked.indexOf('>')) - 1;
    view().setPlainText(marked.remove('<').remove('>'));
    view().setSelectedRange({start, end - start});
}

QString EditorFixture::markedText() const
{
    const TextRange selection = view().selectedRange();
    // The end mark goes in first, as a mark at the start would shift the end.
    return view().text().insert(selection.end(), '>').insert(selection.location, '<').replace("<>", "|");
}

void EditorFixture::choose(const QString& menuItem)
{
    QAction* item = findMenuItem(menuItem);
    ASSERT_TRUE(item) << menuItem.toStdString();
    item->trigger();
}

void EditorFixture::closeOtherDocuments()
{
    // Each closeWindow has to shorten the list, or the loop would not end.
    while (documents().size() > 1)
        documents().back()->closeWindow();
}

QWidget* EditorFixture::modalWidget()
{
    return QApplication::activeModalWidget();
}
