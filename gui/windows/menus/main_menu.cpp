#include "gui/windows/menus/main_menu.h"

#include <QActionEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

class MirroringMenuBar final : public QMenuBar {
public:
    explicit MirroringMenuBar(QWidget* parent) : QMenuBar(parent)
    {
        setNativeMenuBar(false);
        for (QAction* entry : mainMenu().actions())
            addEntry(nullptr, entry);
        mainMenu().installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &mainMenu()) {
            if (isEscape(*event))
                QMetaObject::invokeMethod(this, &MirroringMenuBar::giveBackKeys, Qt::QueuedConnection);
            return QMenuBar::eventFilter(watched, event);
        }
        const auto* change = dynamic_cast<QActionEvent*>(event);
        if (change && event->type() == QEvent::ActionAdded)
            addEntry(change->before(), change->action());
        else if (change && event->type() == QEvent::ActionRemoved)
            removeAction(change->action());
        return false;
    }

private:
    void addEntry(QAction* before, QAction* entry)
    {
        insertAction(before, entry);
        if (QMenu* menu = entry->menu())
            menu->installEventFilter(this);
    }

    static bool isEscape(const QEvent& event)
    {
        return event.type() == QEvent::KeyPress
               && static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
    }

    // Qt leaves the bar with the keys once Escape has closed its menu, so that letters typed next would
    // choose menus; one more Escape gives them back to the widget that had them.
    void giveBackKeys()
    {
        if (!hasFocus())
            return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QMenuBar::keyPressEvent(&escape);
    }
};

} // namespace

QMenu& mainMenu()
{
    static auto* menu = new QMenu;
    return *menu;
}

QMenu* findTopMenu(const QString& title)
{
    for (const QAction* entry : mainMenu().actions()) {
        if (entry->text().remove('&') == title)
            return entry->menu();
    }
    return nullptr;
}

QMenuBar* newMenuBar(QWidget* parent)
{
    return new MirroringMenuBar(parent);
}
