/*
 * Loads a Designer form on the main thread and reports what its controls do to a language object.
 * A primitive queues the load; the loaded window then gets a panel object, which adds up the tags,
 * connects the controls and watches for the window's hiding. Each action sends "doAction" with a
 * tag, a value and a text, and closing sends "closed". A global list holds the open panels, and
 * being on it is what makes a panel count as open.
 */
#include "gui/windows/panels/user_panel.h"

#include "foundation/numbers/numeric.h"
#include "gui/views/gui_primitive.h"
#include "gui/windows/panels/panel_controls.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/interpreter/primitive_table.h"
#include "lang/runtime/memory/rooted.h"
#include "lang/runtime/post/post.h"
#include "platform/desktop/graphics/qt_conversions.h"

#include <QDir>
#include <QEvent>
#include <QRadioButton>
#include <QUiLoader>
#include <QXmlStreamReader>

namespace {

// Shared, because a handle itself may be copied only under the language lock.
using BoundObject = std::shared_ptr<const Rooted>;

constexpr const char* tagProperty = "tag";

int tagOf(const QWidget& widget)
{
    // A widget without the property, or with one that is no number, has the tag 0.
    return widget.property(tagProperty).toInt();
}

const char* classNameOf(const QWidget& widget)
{
    return widget.metaObject()->className();
}

class UserPanel;
std::vector<UserPanel*> gUserPanels;

// It belongs to its window, which deletes itself once it is closed.
class UserPanel : public QObject {
public:
    UserPanel(QWidget& window, BoundObject object)
        : QObject(&window), mWindow(window), mObject(std::move(object))
    {
        gUserPanels.push_back(this);
        setupUserPaneViews(window, 0);
        window.installEventFilter(this);
    }

    void close()
    {
        // Comes before the hiding, whose event then finds the panel off the list and does not
        // report the closing again.
        windowWillClose();
        mWindow.hide();
    }

private:
    void setupUserPaneViews(QWidget& widget, int baseTag)
    {
        // Added up in 64 bits and then wrapped. Inside a base of 100, a tag of 5 gives 105 and a
        // tag of -3 gives 100.
        const int tag = wrapToInt32(int64_t(baseTag) + std::max(tagOf(widget), 0));
        post("  view '%s' %d %d\n", classNameOf(widget), baseTag, tag);
        // The sum takes the place of the widget's own tag, so that an action can read it without a
        // walk up the parents. A second pass over the same widgets would add the tags twice.
        widget.setProperty(tagProperty, tag);
        // The widgets inside a control are its own affair, as are the bars of one that scrolls.
        if (widget.objectName().startsWith("qt_scrollarea_") && !widget.objectName().endsWith("viewport"))
            return;
        // The lambda may hold a bare reference, since the connection goes when the widget does.
        if (connectControl(widget, [this, &widget](const ControlReading& now) { panelAction(widget, now); }))
            return;
        for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            setupUserPaneViews(*child, tag);
    }

    // A radio button is one cell of the widget that holds it.
    void panelAction(const QWidget& control, ControlReading reading)
    {
        // The window lives on for a while after it is closed, and a control in it may still
        // report.
        if (!mObject)
            return;
        const bool isCell = qobject_cast<const QRadioButton*>(&control) && control.parentWidget();
        const QWidget& sender = isCell ? *control.parentWidget() : control;
        post("sender '%s' %d\n", classNameOf(sender), tagOf(sender));
        const QWidget* hitThing = &control;
        // For a button that is off, the holder itself is reported, with its own tag, the value 0
        // and no text.
        if (isCell && reading.value == 0) {
            post("  cell nil\n");
            hitThing = &sender;
            reading = {};
        }
        post("hitThing '%s' %d\n", classNameOf(*hitThing), tagOf(sender));
        const auto text = reading.text ? std::optional(reading.text->toStdString()) : std::nullopt;
        send(mObject, "doAction", tagOf(*hitThing), reading.value, text);
    }

    // A dialog can go without a close event, so it is the hiding that counts. Minimising is spontaneous.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            windowWillClose();
        return false;
    }

    void windowWillClose()
    {
        // Closing can be announced twice, by close() and by the hiding. Only the call that takes
        // the panel off the list goes on.
        if (std::erase(gUserPanels, this) == 0)
            return;
        // This can run inside the window's own event handling, so the window must not be deleted
        // on the spot.
        mWindow.deleteLater();
        // The object is cleared before the message is sent, so an action that comes up while
        // "closed" is handled does nothing.
        send(std::exchange(mObject, nullptr), "closed");
    }

    template <class... Arguments>
    static void send(const BoundObject& receiver, const char* selector, Arguments... arguments)
    {
        // Everything is captured by value: the copied pointer keeps the handle alive even if the
        // panel has let go of it.
        enterLanguage(OSAccess::Allowed, [=](LanguageEntry& entry) {
            if (*receiver)
                entry.send(receiver->get(), selector, arguments...);
        });
    }

    QWidget& mWindow;
    BoundObject mObject; // null once the window is closed
};

// Whether it is a sound Designer file that merely has no widget in it.
bool isEmptyForm(QFile& file)
{
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != u"ui")
        return false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"widget")
            return false;
        xml.skipCurrentElement();
    }
    // A file with broken XML does not count as empty, and goes on to the loader.
    return !xml.hasError();
}

void loadUserPanel(const QString& path, BoundObject object)
{
    const QFileInfo place(path);
    post("path '%s'\n", qUtf8Printable(place.absoluteFilePath()));
    QFile file(path);
    QWidget* window = nullptr;
    if (place.isFile() && file.open(QFile::ReadOnly)) {
        if (isEmptyForm(file))
            return post("UserPanel window outlet was not bound.\n");
        QUiLoader loader;
        // Relative paths in the form, as those of icons, start from the folder of the form.
        loader.setWorkingDirectory(place.absoluteDir());
        // The check above has read from the file, and the loader needs it from the beginning.
        file.seek(0);
        window = loader.load(&file);
    }
    if (!window)
        return post("loadNibFile failed\n");

    new UserPanel(*window, std::move(object));
    window->show();
    window->raise();
    window->activateWindow();
}

int prLoadUserPanel(PrimitiveCall& call)
{
    const auto path = call.arg(1).asString();
    if (!path)
        return primWrongType;
    // The load runs after this call, so it takes a converted path and a rooted handle along and
    // not the bare slot.
    deferToMainThread([path = toQt(*path), object = std::make_shared<const Rooted>(call.receiver().slot())] {
        loadUserPanel(path, object);
    });
    // Says only that the load is queued. A missing file shows up later, as a posted line.
    return primOk;
}

} // namespace

void initUserPanelPrimitives()
{
    definePrimitives({{"_LoadUserPanel", onMainThread<prLoadUserPanel>, 2}});
}

void closeAllUserPanels()
{
    // Each close() erases its panel from the vector, which would upset an iterator, so the loop
    // takes the front one until none is left.
    while (!gUserPanels.empty())
        gUserPanels.front()->close();
}
