#include "gui/windows/menus/menu_item_primitives.h"

#include "gui/views/gui_primitive.h"
#include "gui/views/gui_symbols.h"
#include "gui/windows/menus/main_menu.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/memory/rooted.h"
#include "lang/runtime/post/post.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/input/key_translation.h"

#include <QMenu>
#include <QThread>

namespace {

// It lives until the language removes it. After a recompilation it stays in its menu and calls nothing.
class QZNSMenuItem final : public QAction, public NativeObject {
public:
    explicit QZNSMenuItem(KroObject* object) : mMenuItemObj(object)
    {
        setShortcutContext(Qt::ApplicationShortcut);
        connect(this, &QAction::triggered, this, &QZNSMenuItem::doAction);
    }

    void addSubmenu()
    {
        mSubmenu = std::make_unique<QMenu>();
        setMenu(mSubmenu.get());
    }

    void setState(bool on)
    {
        setCheckable(on);
        setChecked(on);
    }

    // From any thread, under the language lock.
    void remove()
    {
        retire();
        mMenuItemObj.reset();
        if (QThread::currentThread() == thread()) {
            for (QObject* holder : associatedObjects()) {
                if (auto* menu = qobject_cast<QMenu*>(holder))
                    menu->removeAction(this);
            }
        }
        deleteLater();
    }

private:
    void doAction()
    {
        // Qt has toggled the mark, which only the language may change.
        setChecked(isCheckable());
        enterLanguageNow(OSAccess::Allowed, [this](LanguageEntry& entry) {
            if (mMenuItemObj)
                entry.send(mMenuItemObj.get(), s_doaction, 1);
        });
    }

    Rooted mMenuItemObj;
    std::unique_ptr<QMenu> mSubmenu;
};

QMenu* menuOf(Argument parent)
{
    if (parent.isNil())
        return &mainMenu();
    if (const KroSymbol* name = parent.asSymbol())
        return name->text() == "Help" ? findTopMenu("Help") : nullptr;
    const QZNSMenuItem* item = wrappedNative<QZNSMenuItem>(parent);
    return item ? item->menu() : nullptr;
}

// Binds a new item to the receiver, and puts it where the first two arguments say.
template <class SetUp>
int addItem(PrimitiveCall& call, SetUp setUp)
{
    KroObject* object = call.receiver().asInstance(1);
    QMenu* menu = menuOf(call.arg(1));
    std::optional<int32_t> index;
    if (!object || call.readFrom(2, index))
        return primWrongType;

    auto item = std::make_unique<QZNSMenuItem>(object);
    if (int failure = call.store(object, 0, item->slot()))
        return failure;
    QZNSMenuItem& bound = *item.release();
    setUp(bound);
    if (!menu)
        return primWrongType;
    menu->insertAction(index ? menu->actions().value(std::max(*index, 0)) : nullptr, &bound);
    return primOk;
}

template <class Change>
int changeItem(PrimitiveCall& call, Change change)
{
    auto* item = wrappedNative<QZNSMenuItem>(call.receiver());
    if (!item)
        return primFailed;
    change(*item);
    return primOk;
}

int prNewMenuItem(PrimitiveCall& call)
{
    const auto title = call.arg(3).asString();
    if (!title)
        return primWrongType;
    return addItem(call, [&](QZNSMenuItem& item) {
        if (call.arg(4).isTrue())
            item.addSubmenu();
        // A single ampersand would mark a key.
        item.setText(toQt(*title).replace('&', "&&"));
    });
}

int prNewMenuSeparator(PrimitiveCall& call)
{
    return addItem(call, [](QZNSMenuItem& item) { item.setSeparator(true); });
}

int prRemoveMenuItem(PrimitiveCall& call)
{
    return changeItem(call, [&](QZNSMenuItem& item) {
        item.remove();
        call.store(call.receiver().asObject(), 0, o_nil);
    });
}

int prEnableMenuItem(PrimitiveCall& call)
{
    return changeItem(call, [&](QZNSMenuItem& item) { item.setEnabled(call.arg(1).isTrue()); });
}

int prSetMenuItemState(PrimitiveCall& call)
{
    return changeItem(call, [&](QZNSMenuItem& item) { item.setState(call.arg(1).isTrue()); });
}

QKeySequence keySequenceOf(const QString& key, int modifiers)
{
    if (key.isEmpty())
        return {};
    if (key.front().isUpper())
        modifiers |= shiftModifier;
    return QKeyCombination(toQtModifiers(modifiers), Qt::Key(key.front().toUpper().unicode()));
}

void collectHoldersOf(const QMenu& menu, const QKeySequence& keys, const QAction* taker,
                      QList<QAction*>& holders)
{
    for (QAction* action : menu.actions()) {
        if (action != taker && !keys.isEmpty() && action->shortcut() == keys)
            holders += action;
        if (action->menu())
            collectHoldersOf(*action->menu(), keys, taker, holders);
    }
}

// A key that a user's item takes chooses that item: whatever held the key gives it up, and keeps its entry
// in the menu and any button of its own. One line says which command gave it up.
void takeKey(QAction& taker, const QKeySequence& keys)
{
    QList<QAction*> holders;
    collectHoldersOf(mainMenu(), keys, &taker, holders);
    for (QAction* holder : holders) {
        holder->setShortcut({});
        post("%s now chooses '%s': '%s' gave the key up.\n",
             keys.toString(QKeySequence::NativeText).toUtf8().constData(),
             taker.text().remove('&').toUtf8().constData(), holder->text().remove('&').toUtf8().constData());
    }
}

int prSetMenuItemKeyboardEquivalent(PrimitiveCall& call)
{
    auto* item = wrappedNative<QZNSMenuItem>(call.receiver());
    if (!item)
        return primFailed;
    const auto key = call.arg(1).asString();
    if (!key)
        return primWrongType;
    const int option = call.arg(2).isTrue() ? optionModifier : 0;
    const int control = call.arg(3).isTrue() ? controlModifier : 0;
    const QKeySequence keys = keySequenceOf(toQt(*key), commandModifier | option | control);
    takeKey(*item, keys);
    item->setShortcut(keys);
    return primOk;
}

} // namespace

void initMenuItemPrimitives()
{
    definePrimitives({
        {"_NewMenuItem", onMainThread<prNewMenuItem>, 5},
        {"_NewMenuSeparator", onMainThread<prNewMenuSeparator>, 3},
        {"_RemoveMenuItem", onAnyThread<prRemoveMenuItem>, 1},
        {"_EnableMenuItem", onMainThread<prEnableMenuItem>, 2},
        {"_SetMenuItemState", onMainThread<prSetMenuItemState>, 2},
        {"_SetMenuItemKeyboardEquivalent", onMainThread<prSetMenuItemKeyboardEquivalent>, 4},
    });
}
