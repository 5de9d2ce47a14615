#include "app/halt_keys.h"

#include "lang/io/language_host.h"
#include "lang/runtime/interpreter/halt.h"
#include "platform/desktop/input/busy_key_watch.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>
#include <memory>

namespace {

constexpr uint32_t keySymbolF6 = 0xFFC3;

std::unique_ptr<BusyKeyWatch> gWatch;

// Whether Qt's event is a press of the key, as the watch counts one.
bool isPressOfKey(const QEvent& event)
{
    // A shortcut's command runs right after its key's override event, and a key that is no shortcut comes
    // as a press; events that the program sends itself have no time on the display's clock.
    const bool fromDisplay =
        event.type() == QEvent::ShortcutOverride || (event.type() == QEvent::KeyPress && event.spontaneous());
    if (!fromDisplay)
        return false;
    const auto& press = static_cast<const QKeyEvent&>(event);
    return press.key() == Qt::Key_F6
           && !(press.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Every window that is shown takes part, since a press goes to whichever has the focus. A press that the
// main thread reads before the watch does halts from here, so that the key's command never runs first.
class HaltKeyEvents : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            if (auto* widget = static_cast<QWidget*>(object); widget->isWindow())
                gWatch->watchWindow(widget->winId());
        } else if (isPressOfKey(*event)) {
            gWatch->takePress(uint32_t(static_cast<const QKeyEvent*>(event)->timestamp()));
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
    qApp->installEventFilter(new HaltKeyEvents(qApp));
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
