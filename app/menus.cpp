/*
 * Builds the main menu from lists of items and finds the document or text view that a command is
 * for. The small functions that return a Command wrap an action so that its target is looked up
 * when the item is chosen, not when the menu is built; without a target the document and view
 * commands do nothing. addMenu turns each list into Qt actions. keyDocument and keyTextView settle
 * what counts as the target, for these commands and for other callers.
 */
#include "app/menus.h"

#include "app/application.h"
#include "app/controller.h"
#include "app/documents/document_controller.h"
#include "app/documents/file_dialogs.h"
#include "app/documents/post_window.h"
#include "app/editor/commands.h"
#include "app/editor/text_dialogs.h"
#include "app/find/advanced_find.h"
#include "app/find/text_finder.h"
#include "app/formats/syntax_colors.h"
#include "app/halt_keys.h"
#include "app/help/help_commands.h"
#include "app/panels/go_to_panel.h"
#include "gui/windows/menus/main_menu.h"
#include "gui/windows/window/view_window.h"
#include "lang/runtime/post/post.h"

#include <QApplication>
#include <QMenu>

namespace {

using Command = std::function<void()>;

// The fields stand in the order in which the lists below fill them. Empty keys give an item
// without a shortcut.
struct Item {
    const char* title = nullptr; // none for a separator
    QKeySequence keys;
    Command command;
    // Brings the item's look up to date, when its menu opens.
    void (*validate)(QAction&) = nullptr;
};

// Its null title is what addMenu tests for.
const Item separator;

// The window in front changes between commands, so a view found in advance could be the wrong one
// or be gone.
Command toView(std::function<void(QZTextView&)> command)
{
    return [command] {
        if (QZTextView* view = keyTextView())
            command(*view);
    };
}

Command toDocument(std::function<void(MyDocument&)> command)
{
    return [command] {
        if (MyDocument* document = keyDocument())
            command(*document);
    };
}

// Only the pointer is kept, so the selector must live as long as the menu; a string literal does.
// The same holds for the other functions here that take plain C strings.
Command toProcess(const char* selector)
{
    return [selector] { QZVirtualMachine::sharedInstance().sendMain(selector); };
}

// For a command whose key also halts what runs: the halt comes first, and so never falls on the command.
Command toProcessAfterHalt(const char* selector)
{
    return [selector] {
        catchUpWithHaltKeys();
        QZVirtualMachine::sharedInstance().sendMain(selector);
    };
}

Command withSelection(const char* selector)
{
    return toView([selector](QZTextView& view) { view.delegate().sendSelection(selector); });
}

Command wrapIn(const char* opening, const char* closing)
{
    return toView([=](QZTextView& view) { wrapParensBegin(view, opening, closing); });
}

// The finder is first asked for when a command runs, not while the menus are being built.
Command toFinder(void (TextFinder::*command)())
{
    return [command] { (TextFinder::sharedInstance().*command)(); };
}

void showAdvancedFind()
{
    RUDAdvancedFindController::sharedInstance().showAdvancedFindWindow();
}

void showHelpForSelection()
{
    const QZTextView* view = keyTextView();
    // An empty topic leads to the start page, so the key also does something useful where there is
    // no text view.
    showHelpFor(view ? view->currentlySelectedText() : QString());
}

void closeKeyWindow()
{
    if (QWidget* window = QApplication::activeWindow())
        window->close();
}

void toggleEditModeOfKeyWindow()
{
    // The cast gives null for another kind of window and also when no window is active, so both
    // cases get the message.
    if (auto* window = dynamic_cast<ViewWindow*>(QApplication::activeWindow()))
        window->toggleUIEditMode();
    else
        post("This command is for the view window in front.\n");
}

void showClassBrowser()
{
    // A document sends the request along with its selection; without one the language's main
    // process gets it alone.
    if (MyDocument* document = keyDocument())
        document->sendSelection("showClassBrowser");
    else
        QZVirtualMachine::sharedInstance().sendMain("showClassBrowser");
}

void validateToggleRich(QAction& item)
{
    const MyDocument* document = keyDocument();
    // The title names what the command would do next, not the present state. Without a document it
    // is the one that the item was created with.
    item.setText(!document || document->isRichText() ? "&Make Plain Text" : "&Make Rich Text");
}

void validateToggleSplit(QAction& item)
{
    const MyDocument* document = keyDocument();
    // Qt shows a check only on a checkable action. Choosing the item also flips the check by
    // itself, so the state is read from the document again at each opening.
    item.setCheckable(true);
    item.setChecked(document && document->isSplit());
}

// The list lives only during the call, so whatever an action needs later must be copied out of it.
void addMenu(const char* title, std::initializer_list<Item> items)
{
    QMenu* menu = mainMenu().addMenu(title);
    for (const Item& item : items) {
        if (!item.title) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.title, item.keys, item.command);
        // Lets the key work in whichever of the program's windows is active, not only in the one
        // that holds the menu.
        action->setShortcutContext(Qt::ApplicationShortcut);
        // The lambda copies the two pointers and does not refer to the item, which is gone by the
        // time the menu opens. A shortcut runs its command without this update, so a command must
        // not rely on it.
        if (const auto validate = item.validate)
            QObject::connect(menu, &QMenu::aboutToShow, action, [=] { validate(*action); });
    }
}

// clang-format off
void addFileMenu()
{
    // An ampersand marks the letter that picks the item from the keyboard. Standard keys follow
    // the platform's own bindings, while those in quotes are fixed.
    addMenu("&File", {
        {"&New", QKeySequence::New, openUntitledDocument},
        {"&Open...", QKeySequence::Open, [] { askWhatToOpen(frontDocument(), openDocument); }},
        separator,
        {"&Close", {"Ctrl+W"}, closeKeyWindow},
        {"&Save", QKeySequence::Save, toDocument([](MyDocument& document) { document.save(); })},
        {"Save &As...", {"Ctrl+Shift+S"}, toDocument([](MyDocument& document) { document.saveAs(); })},
        separator,
        {"&Print...", QKeySequence::Print, toView(askToPrint)},
        {"P&references", {}, toProcess("preferences")},
        separator,
        {"&Quit", {"Ctrl+Q"}, quitApplication},
    });
}

void addEditMenu()
{
    // Undo and redo test for a read-only view here, so its text is not changed through its
    // history.
    addMenu("&Edit", {
        {"&Undo", QKeySequence::Undo, toView([](QZTextView& view) { if (!view.isReadOnly()) view.undo(); })},
        {"&Redo", {"Ctrl+Shift+Z"}, toView([](QZTextView& view) { if (!view.isReadOnly()) view.redo(); })},
        separator,
        {"Cu&t", QKeySequence::Cut, toView(&QZTextView::cut)},
        {"&Copy", QKeySequence::Copy, toView(&QZTextView::copy)},
        {"&Paste", QKeySequence::Paste, toView(&QZTextView::paste)},
        {"Select &All", QKeySequence::SelectAll, toView(&QZTextView::selectAll)},
        separator,
        {"&Find...", {"Ctrl+F"}, toFinder(&TextFinder::orderFrontFindPanel)},
        {"Find &Next", {"Ctrl+G"}, toFinder(&TextFinder::findNext)},
        {"Find Pre&vious", {"Ctrl+Shift+G"}, toFinder(&TextFinder::findPrevious)},
        {"Use Selection for F&ind", {"Ctrl+E"}, toFinder(&TextFinder::takeFindStringFromSelection)},
        {"Use Selection for R&eplace", {}, toFinder(&TextFinder::takeReplaceStringFromSelection)},
        {"Advanced Find...", {"Ctrl+Shift+F"}, showAdvancedFind},
        separator,
        {"&Jump to Selection", {}, toFinder(&TextFinder::jumpToSelection)},
        {"Go to &Line...", {"Ctrl+L"}, [] { GoToPanel::sharedInstance().orderFrontGotoLinePanel(); }},
        {"&Balance Brackets", {"Ctrl+M"}, toView(balanceParens)},
        {"Complete &Word", {"Ctrl+Space"}, toView(&QZTextView::complete)},
    });
}

void addFormatMenu()
{
    // The last title is only a start: validateToggleRich replaces it whenever the menu opens, and
    // the command switches in both directions.
    addMenu("F&ormat", {
        {"Colour &Syntax", {"F9"}, toView(SyntaxColorize)},
        {"&Comment", {"Ctrl+/"}, toView(commentCode)},
        {"U&ncomment", {"Ctrl+Shift+/"}, toView(uncommentCode)},
        {"Shift &Right", {"Ctrl+]"}, toView(shiftRight)},
        {"Shift &Left", {"Ctrl+["}, toView(shiftLeft)},
        separator,
        {"Wrap in ( )", {}, wrapIn("(", ")")},
        {"Wrap in [ ]", {}, wrapIn("[", "]")},
        {"Wrap in { }", {}, wrapIn("{", "}")},
        {"Wrap in /* */", {}, wrapIn("/*", "*/")},
        separator,
        {"&Font...", {}, toView(askForFont)},
        {"&Text Colour...", {}, toView(askForTextColor)},
        {"&Bold", QKeySequence::Bold, toView(toggleBold)},
        {"&Italic", QKeySequence::Italic, toView(toggleItalic)},
        {"&Underline", QKeySequence::Underline, toView(toggleUnderline)},
        {"&Make Plain Text", {}, toDocument(&MyDocument::toggleRich), validateToggleRich},
    });
}

void addLanguageMenu()
{
    // The keys of Stop and Hard Stop are tied to halt_keys.cpp, which watches for F6 and lets
    // Shift pass but not Ctrl, Alt or Meta. A new key for either must be changed there too, or its
    // press would no longer halt code that keeps the main thread busy.
    addMenu("&Language", {
        // The key is only shown: text views see to it themselves, and other windows need it.
        {"&Evaluate\tShift+Return", {}, toView([](QZTextView& view) { view.delegate().executeSelection(); })},
        {"&Run", {"F5"}, toProcess("run")},
        {"&Stop", {"F6"}, toProcessAfterHalt("stop")},
        {"&Hard Stop", {"Shift+F6"}, toProcessAfterHalt("hardStop")},
        separator,
        {"Re&compile Library", {"F7"}, [] { QZVirtualMachine::sharedInstance().compileLibrary(); }},
        separator,
        {"&Open Class Code", {"F12"}, withSelection("openCodeFile")},
        {"&Implementations", {"F2"}, withSelection("methodTemplates")},
        {"Re&ferences", {"Shift+F2"}, withSelection("methodReferences")},
        {"Class &Browser", {}, showClassBrowser},
    });
}

void addWindowMenu()
{
    // Split carries a check mark, which validateToggleSplit brings up to date. The commands on a
    // document act on the one that keyDocument gives when they are chosen.
    addMenu("&Window", {
        {"&Split", {}, toDocument(&MyDocument::toggleSplitWindow), validateToggleSplit},
        separator,
        {"Show &Post Window", {"Ctrl+\\"}, postWindowToFront},
        {"&Clear Post Window", {"Ctrl+Shift+K"}, clearPostWindow},
        {"&Become Post Window", {}, toDocument([](MyDocument& document) { setPostWindow(&document); })},
        separator,
        {"&New View Window", {}, toProcess("newQZWindow")},
        {"Switch &Edit Mode", {"Ctrl+Shift+E"}, toggleEditModeOfKeyWindow},
    });
}

void addHelpMenu()
{
    // The two linking commands change the document in front, whereas the first two items only open
    // pages.
    addMenu("&Help", {
        {"&Quzari Help", {}, [] { showHelpFor("Help"); }},
        {"&Help for Selection", {"F1"}, showHelpForSelection},
        {"&List Help Pages", {}, toProcess("showHelpBrowser")},
        {"&Search Help for Selection", {}, toProcess("showHelpSearch")},
        separator,
        {"Lin&k Selection to Help", {}, toDocument(createLink)},
        {"&Convert [Topics] to Links", {}, toDocument(replaceOldStyleHelpLinksWithHyperLinks)},
    });
}
// clang-format on

} // namespace

// The order of the calls is the order of the menus in the bar. A second call would add them all
// again.
void buildMainMenu()
{
    addFileMenu();
    addEditMenu();
    addFormatMenu();
    addLanguageMenu();
    addWindowMenu();
    addHelpMenu();
}

MyDocument* keyDocument()
{
    QWidget* window = QApplication::activeWindow();
    // When a window that is no document is active, such as a view window, the answer is null, so a
    // command does not fall on a document behind it. The front document stands in only when no
    // window of the program is active.
    return window ? dynamic_cast<MyDocument*>(window) : frontDocument();
}

QZTextView* keyTextView()
{
    // The focus comes first, so a text view counts even in a window that is no document. Otherwise
    // the key document's active view is taken, which for a split document need not be its main
    // one.
    if (auto* focused = dynamic_cast<QZTextView*>(QApplication::focusWidget()))
        return focused;
    MyDocument* document = keyDocument();
    return document ? &document->activeTextView() : nullptr;
}
