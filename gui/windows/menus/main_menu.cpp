#include "gui/windows/menus/main_menu.h"

#include <QActionEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

class MirroringMenuBar final : public QMenuBar {
public:
    explicit MirroringMenuBar(QWidget* parent) : QMenuBar(parent)
    {
        setNativeMenuBar(false);
        addActions(mainMenu().actions());
        mainMenu().installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* change = watched == &mainMenu() ? dynamic_cast<QActionEvent*>(event) : nullptr;
        if (!change)
            return QMenuBar::eventFilter(watched, event);
        if (event->type() == QEvent::ActionAdded)
            insertAction(change->before(), change->action());
        else if (event->type() == QEvent::ActionRemoved)
            removeAction(change->action());
        return false;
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
