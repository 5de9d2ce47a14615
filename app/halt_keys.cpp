#include "app/halt_keys.h"

#include "lang/io/language_host.h"
#include "lang/runtime/interpreter/halt.h"
#include "platform/desktop/input/busy_key_watch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <memory>

namespace {

constexpr uint32_t keySymbolF6 = 0xFFC3;

std::unique_ptr<BusyKeyWatch> gWatch;

// Every window that is shown takes part, since a press goes to whichever has the focus.
class ShownWindows : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            if (auto* widget = static_cast<QWidget*>(object); widget->isWindow())
                gWatch->watchWindow(widget->winId());
        }
        return false;
    }
};

} // namespace

void watchHaltKeys()
{
    if (QApplication::platformName() != "xcb")
        return;
    gWatch = std::make_unique<BusyKeyWatch>(keySymbolF6, [] { haltRunningCode(); });
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            gWatch->watchWindow(window->winId());
    qApp->installEventFilter(new ShownWindows(qApp));
}

void catchUpWithHaltKeys()
{
    if (gWatch)
        gWatch->catchUp();
    // A halt kept for a task of the application clock is taken at the clock's next tick, which must come
    // before a command that clears that clock.
    if (isHaltAwaited())
        tickLanguage();
}
