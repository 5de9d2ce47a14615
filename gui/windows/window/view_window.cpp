#include "gui/windows/window/view_window.h"

#include "gui/views/host/disposal.h"
#include "gui/views/tree/scroll_view.h"
#include "gui/windows/host/scroll_widget.h"
#include "gui/windows/menus/main_menu.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/screen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMenu>
#include <QWindow>

namespace {

// The instance variables of the window object that say whether it wants a message.
enum WindowSlot { drawHookSlot = 6, becomeKeyActionSlot = 10, resignKeyActionSlot = 11 };

constexpr const char* drawHookMessage = "callDrawHook";

// The display stamps its events with the monotonic clock, in milliseconds that wrap.
uint32_t eventTimeNow()
{
    return uint32_t(QDeadlineTimer::current().deadline());
}

struct ModalRun {
    kroslot window;
    QEventLoop* loop;
};
std::vector<ModalRun> gModalRuns; // the innermost last

bool gIsFullScreen = false;

Qt::WindowFlags flagsOf(WindowStyle style)
{
    if (!style.hasBorders)
        return Qt::Window | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style.isClosable)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    return flags.setFlag(Qt::WindowMaximizeButtonHint, style.isResizable);
}

} // namespace

ViewWindow::ViewWindow(KroObject* object, QZTopView& topView, QZRect bounds, WindowStyle style)
    : QWidget(nullptr, flagsOf(style)), mWindowObj(object), mStyle(style)
{
    object->slots()[0] = slot();
    setAttribute(Qt::WA_QuitOnClose, false);
    if (auto* scrolling = dynamic_cast<QZScrollTopView*>(&topView)) {
        mScrollArea = new ScrollWidget(*this, HostWidget::Ground::windowColor, this);
        mHost = &mScrollArea->content();
        scrolling->setScrollArea(*mScrollArea);
    } else {
        mHost = new HostWidget(*this, HostWidget::Ground::windowColor);
        mHost->setParent(this);
        mHost->setQZTopView(&topView);
    }
    setContentBounds(bounds);
    mHost->setFocus();
}

void ViewWindow::closeWindow()
{
    if (std::exchange(mIsClosed, true))
        return;
    gIsFullScreen = false;
    for (ViewWindow* other : liveNatives<ViewWindow>()) {
        if (other->mSheetParent == slot())
            other->closeWindow();
    }
    for (const ModalRun& run : gModalRuns) {
        if (run.window == slot())
            run.loop->quit();
    }
    sendToObject("closed");
    releaseLanguageSide();
    hide();
    disposeLater(std::unique_ptr<ViewWindow>(this));
}

void ViewWindow::closeSilently()
{
    releaseLanguageSide();
    closeWindow();
}

void ViewWindow::releaseLanguageSide()
{
    const std::lock_guard lock(gLangMutex);
    // The object may have been given another window since.
    if (KroObject* object = mWindowObj.object(); object && object->slots()[0] == slot())
        object->slots()[0] = o_nil;
    mWindowObj.reset();
    if (QZTopView* view = mHost->topView())
        view->destroy();
    retire();
}

void ViewWindow::closeEvent(QCloseEvent* event)
{
    event->setAccepted(mShouldClose && mStyle.isClosable);
    if (event->isAccepted())
        closeWindow();
}

void ViewWindow::sendToObject(const char* selector, std::optional<int> conditionSlot)
{
    enterLanguage(OSAccess::Allowed, [=, handle = slot()](LanguageEntry& entry) {
        const auto* window = findNative<ViewWindow>(handle);
        const KroObject* object = window ? window->mWindowObj.object() : nullptr;
        if (!object || window->mHalted.contains(selector))
            return;
        if (conditionSlot && !(*conditionSlot < object->size && !object->slots()[*conditionSlot].isNil()))
            return;
        entry.send(object, selector);
        // Only the draw hook runs again on its own, at every repaint.
        auto* after = findNative<ViewWindow>(handle);
        if (after && entry.wasHalted() && selector == std::string_view(drawHookMessage))
            after->mHalted.add(selector,
                               {"the window \"" + after->windowTitle().toStdString() + "\"", "window"});
    });
}

void ViewWindow::resumeHalted()
{
    mHalted.resume();
    if (QZTopView* view = mHost->topView())
        view->resumeHalted();
}

void ViewWindow::callDrawHook()
{
    sendToObject(drawHookMessage, drawHookSlot);
}

void ViewWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        mActivationTime = eventTimeNow();
        sendToObject("didBecomeKey", becomeKeyActionSlot);
    } else if (event->type() == QEvent::ActivationChange) {
        sendToObject("didResignKey", resignKeyActionSlot);
    } else if (event->type() == QEvent::WindowStateChange && isMinimized() && gIsFullScreen) {
        enterLanguage(OSAccess::Allowed,
                      [](LanguageEntry& entry) { entry.send(entry.process(), "exitFullScreen"); });
    }
}

// Keys come here when the widget that had them has gone.
void ViewWindow::keyPressEvent(QKeyEvent* event)
{
    if (mHost->isVisible())
        mHost->setFocus();
    QCoreApplication::sendEvent(mHost, event);
}

// The window manager holds the activating press back, so it is older than the activation when it arrives.
bool ViewWindow::admitsPress(const QInputEvent& press) const
{
    constexpr uint32_t longestHold = 10'000;
    const bool activates = !isActiveWindow() || mActivationTime - uint32_t(press.timestamp()) < longestHold;
    return mAcceptsClickThrough || !activates;
}

QZRect ViewWindow::contentBounds() const
{
    return fromQtScreenRect(geometry());
}

void ViewWindow::setContentBounds(QZRect bounds)
{
    place(toQtScreenRect(bounds));
}

void ViewWindow::place(QRect geometry)
{
    if (!(mStyle.hasBorders && mStyle.isResizable) && !isFullScreen())
        setFixedSize(geometry.size());
    setGeometry(geometry);
    fitContent();
}

void ViewWindow::fitContent()
{
    if (mScrollArea)
        mScrollArea->setAreaFrame(fromQt(rect()));
    else
        mHost->setGeometry(rect());
}

void ViewWindow::toFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void ViewWindow::becomeFullScreen()
{
    gIsFullScreen = true;
    if (isFullScreen())
        return;
    mGeometryBeforeFullScreen = geometry();
    setFixedSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); // lifts the limits
    showFullScreen();
}

void ViewWindow::endFullScreen()
{
    gIsFullScreen = false;
    if (!isFullScreen())
        return;
    showNormal();
    if (mGeometryBeforeFullScreen.isValid())
        place(mGeometryBeforeFullScreen);
}

// Qt takes a window's modality only as it appears. The menus' keys, which stop the sound, must go on working
// although their own windows are blocked.
void ViewWindow::showModally(Qt::WindowModality modality)
{
    const QRect before = geometry();
    hide();
    setWindowModality(modality);
    addActions(mainMenu().actions());
    setGeometry(before);
    toFront();
}

void ViewWindow::runAsModal()
{
    const kroslot handle = slot();
    showModally(Qt::ApplicationModal);
    QEventLoop loop;
    gModalRuns.push_back({handle, &loop});
    loop.exec();
    gModalRuns.pop_back();
    // This window may have been freed by now.
    if (auto* window = findNative<ViewWindow>(handle))
        window->closeWindow();
}

void ViewWindow::runAsModalSheet(ViewWindow& parent)
{
    // A window cannot hang from itself, nor from one of its own sheets.
    for (const ViewWindow* above = &parent; above; above = findNative<ViewWindow>(above->mSheetParent)) {
        if (above == this)
            return;
    }
    mSheetParent = parent.slot();
    // The window manager keeps only a dialog above its parent.
    setWindowFlag(Qt::Dialog);
    parent.createWinId();
    createWinId();
    windowHandle()->setTransientParent(parent.windowHandle());
    const QRect parentPlace = parent.geometry();
    place({QPoint(parentPlace.x() + (parentPlace.width() - width()) / 2, parentPlace.y()), size()});
    showModally(Qt::WindowModal);
}

void ViewWindow::endSheet()
{
    if (!mSheetParent.isNil())
        deferToWindow(slot(), &ViewWindow::closeWindow);
}

void deferToWindow(kroslot window, std::function<void(ViewWindow&)> operation)
{
    deferToMainThread([window, operation = std::move(operation)] {
        if (auto* open = findNative<ViewWindow>(window))
            operation(*open);
    });
}

void abortModal()
{
    if (!gModalRuns.empty())
        gModalRuns.back().loop->quit();
}

void closeAllViewWindows()
{
    for (ViewWindow* window : liveNatives<ViewWindow>())
        window->closeWindow();
    // Those that were opened by an answer to "closed" go without being told, or it might never end.
    for (ViewWindow* window : liveNatives<ViewWindow>())
        window->closeSilently();
}
