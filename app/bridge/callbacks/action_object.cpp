/*
 * Turns what happens in Qt into messages to one language object. Control signals and delegate
 * signals come in through a SignalTap, close events through an event filter, and notifications
 * through a slot. Selectors registered with addSelector go out as doDelegateAction, while others
 * run the slot of that name on this object. Whatever is sent to the language passes through
 * callBack, which checks that the object is still there when the callback finally runs.
 */
#include "app/bridge/callbacks/action_object.h"

#include "app/bridge/callbacks/signal_tap.h"
#include "app/bridge/objects/invocation.h"
#include "app/bridge/values/conversions.h"
#include "app/bridge/values/plain_values.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/post/post.h"
#include "platform/desktop/system_log.h"

#include <QEvent>

namespace {

// What the bridge notes on other objects.
constexpr const char* actionTapProperty = "bridgeActionTap";
// Notes the delegate on the object itself, for objects that have no delegate property of their
// own. delegateOf reads it back.
constexpr const char* delegateProperty = "bridgeDelegate";

// The order of the names decides. A QSpinBox has both valueChanged and editingFinished, and so
// fires on valueChanged.
QMetaMethod actionSignalOf(const QObject& control)
{
    for (const char* name : {"clicked", "valueChanged", "editingFinished"}) {
        if (const QMetaMethod signal = findSignal(control, name); signal.isValid())
            return signal;
    }
    return {};
}

// Nil when the message has no arguments.
kroslot argumentArray(VMGlobals* g, const std::vector<std::string>& codes, const QVariantList& values)
{
    if (codes.empty())
        return o_nil;
    KroObject* array = instantiateObject(g->gc, class_array, std::ssize(codes), true, false);
    // A signature may name more arguments than arrived. value(i) then gives an invalid variant
    // instead of reading past the end of the list.
    for (int i = 0; i < array->size; ++i)
        ObjcTypeFillKroSlot(g, array->slots()[i], codes[i], values.value(i));
    // Tells the collector about the objects that the loop has just stored in the array.
    g->gc->GCWriteAll(array);
    return kroslot::object(array);
}

} // namespace

bool QZCocoaToLangAction::hasAction(const QObject& control)
{
    return actionSignalOf(control).isValid();
}

// The control must have passed hasAction, because the signal is not checked again here.
void QZCocoaToLangAction::becomeTargetOf(QObject& control, const QByteArray& selector)
{
    // The earlier tap may belong to another action object. It must go first, or the control would
    // fire at both targets. With no earlier tap this deletes null, which does nothing.
    delete control.property(actionTapProperty).value<Guarded>().data();
    // The selector is looked up at each firing, not now, so adding or removing it later changes
    // the route without a new connection.
    const auto fire = [this, selector, sender = objectValue(&control)](const QVariantList&) {
        if (mSelectorArray.contains(selector))
            forwardInvocation(selector, {sender});
        else
            perform(this, selector, {sender});
    };
    // The tap is a child of this action, so the connection ends when the action is deleted.
    auto* tap = new SignalTap(control, actionSignalOf(control), *this, fire);
    control.setProperty(actionTapProperty, objectValue(tap));
}

bool QZCocoaToLangAction::takesDelegate(const QObject& object)
{
    return hasSignals(object) || findMethodOf(object, "setDelegate:");
}

// The object's own delegate property comes first. If it has none, or it is null, the note that
// becomeDelegateOf left on the object counts.
QObject* QZCocoaToLangAction::delegateOf(QObject& object)
{
    QObject* delegate = perform(&object, "delegate").value<Guarded>();
    if (!delegate)
        delegate = object.property(delegateProperty).value<Guarded>();
    // One of ours that has been freed only waits for its deletion.
    return qobject_cast<QZCocoaToLangAction*>(delegate) && !isHeld(delegate) ? nullptr : delegate;
}

void QZCocoaToLangAction::becomeDelegateOf(QObject& object)
{
    // addSelector looks for signals on this object, so selectors added before this point get no
    // tap.
    mDelegator = &object;
    object.setProperty(delegateProperty, objectValue(this));
    object.installEventFilter(this);
    // Does nothing for an object without such a setter. The note and the event filter serve that
    // case.
    perform(&object, "setDelegate:", {objectValue(this)});
}

bool QZCocoaToLangAction::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close)
        windowWillClose(watched);
    // False lets the event travel on to the window. The callback learns of the close before the
    // window has handled it, and cannot stop it.
    return false;
}

void QZCocoaToLangAction::addSelector(const QByteArray& selector, std::string_view typeCodes)
{
    // Parsed before the map is touched, so a bad signature leaves an earlier entry for the
    // selector as it was.
    const std::optional<Signature> signature = parseSignature(typeCodes);
    if (!signature)
        return post("ERROR: CocoaBridge Failed Creating valid signature for delegate !\n");

    // Assigning over an existing entry also destroys its tap, so adding a selector twice does not
    // make its signal call back twice.
    Forwarded& forwarded = mSelectorArray[selector] = {*signature};
    const QMetaMethod signal = mDelegator ? findSignal(*mDelegator, nameOfSelector(selector)) : QMetaMethod();
    if (signal.isValid()) {
        const auto forward = [this, selector](const QVariantList& values) {
            forwardInvocation(selector, values);
        };
        // The map entry owns the tap, so removeSelector ends the listening too. The parent does
        // not delete it a second time, because the map is destroyed before the QObject base and a
        // deleted child leaves its parent's list.
        forwarded.tap = std::make_unique<SignalTap>(*mDelegator, signal, *this, forward);
    }
}

bool QZCocoaToLangAction::respondsToSelector(const QByteArray& selector) const
{
    // This object's own slots count as well as the added selectors.
    return mSelectorArray.contains(selector) || findMethodOf(*this, selector);
}

QVariant QZCocoaToLangAction::forwardInvocation(const QByteArray& selector, const QVariantList& arguments)
{
    QVariantList values;
    std::ranges::transform(arguments, std::back_inserter(values), plainValue);
    const auto found = mSelectorArray.find(selector);
    // A selector that was never added, such as "doAction:", runs the slot of that name here. If
    // there is none, the answer is an invalid variant.
    if (found == mSelectorArray.end())
        return perform(this, selector, values);

    // Shared, because a deferred callback outlives this call.
    const auto answer = std::make_shared<QVariant>();
    // The signature is copied into the callback, since the map entry may be gone by the time a
    // deferred one runs.
    callBack([=, signature = found->second.signature](LanguageEntry& entry, KroObject* receiver) {
        const kroslot array = argumentArray(entry.globals(), signature.arguments, values);
        const kroslot result = entry.send(receiver, "doDelegateAction", selector.toStdString(), array);
        *answer = returnValueFrom(result, signature.result);
    });
    // Still invalid if the callback was deferred or had no receiver. A late result is written to
    // the shared variant, but nobody reads it.
    return *answer;
}

void QZCocoaToLangAction::callBack(Callback callback)
{
    // The checks are made when the callback runs, not when it is queued. The action may be
    // deleted, let go or emptied in between.
    enterLanguage(OSAccess::Allowed,
                  [self = QPointer(this), callback = std::move(callback)](LanguageEntry& entry) {
                      if (isHeld(self) && self->getQZObject())
                          callback(entry, self->getQZObject());
                  });
}

void QZCocoaToLangAction::doActionWith(std::string_view code, const QVariant& value)
{
    // Only the view of the code is captured, not its text. The text must outlast a deferred
    // callback, as a string literal does.
    callBack([code, value](LanguageEntry& entry, KroObject* receiver) {
        kroslot argument;
        ObjcTypeFillKroSlot(entry.globals(), argument, code, value);
        entry.send(receiver, "doAction", argument);
    });
}

void QZCocoaToLangAction::doAction(QObject*)
{
    // The sender is not asked for anything. The language object gets 1 at every firing.
    doActionWith("i", 1);
}

void QZCocoaToLangAction::doFloatAction(QObject* sender)
{
    doActionWith("f", perform(sender, "floatValue"));
}

void QZCocoaToLangAction::doIntAction(QObject* sender)
{
    doActionWith("i", perform(sender, "intValue"));
}

void QZCocoaToLangAction::doStateAction(QObject* sender)
{
    doActionWith("i", perform(sender, "state"));
}

void QZCocoaToLangAction::doQZObjectAction(QObject* sender)
{
    // The sender chooses the type of its answer. An object goes out as "@", any other value under
    // the code of its own type.
    const QVariant value = perform(sender, "valueWith:", {objectValue(this)});
    doActionWith(isObjectValue(value) ? "@" : typeCodeOf(value.metaType()), value);
}

void QZCocoaToLangAction::doFloatArrayAction(QObject* sender)
{
    std::vector<float> numbers;
    const std::optional<Method> getter = sender ? findMethodOf(*sender, "floatArray") : std::nullopt;
    // The result is read below through a bare pointer, so the getter must be declared to return
    // floats. Any other getter, or none, leaves the list empty, and doAction is still sent with an
    // empty array.
    if (getter && typeCodeOf(getter->result) == "^f") {
        const int count = perform(sender, "arraySize").toInt();
        const auto* first = static_cast<const float*>(perform(sender, "floatArray").value<void*>());
        // Copied now, because the sender's buffer may have changed or gone before a deferred
        // callback runs.
        if (first && count > 0)
            numbers.assign(first, first + count);
    }
    callBack([numbers](LanguageEntry& entry, KroObject* receiver) {
        KroObject* array = newKroDoubleArray(entry.globals()->gc, std::ssize(numbers), 0, false);
        // The size is set by hand before the copy, which widens each float to a double.
        array->size = int(numbers.size());
        std::ranges::copy(numbers, array->data<double>());
        entry.send(receiver, "doAction", array);
    });
}

void QZCocoaToLangAction::windowWillClose(QObject*)
{
    // Sent without an argument, unlike the actions of controls.
    callBack([](LanguageEntry& entry, KroObject* receiver) { entry.send(receiver, "doAction"); });
}

// The two pointers are good for the length of the callback, or for as long as the pool holds their objects.
void QZCocoaToLangAction::notificationReceived(QZNotification* notification)
{
    if (!notification)
        return;
    const std::string name = notification->name().toStdString();
    // The callback holds both objects, so they outlive a wait in the queue.
    callBack([name, note = hold(notification), object = hold(notification->object())](LanguageEntry& entry,
                                                                                      KroObject* receiver) {
        // Without an object a null raw pointer is passed, so the receiver still gets three
        // arguments.
        entry.send(receiver, "doNotificationAction", name, note->slot(),
                   object ? object->slot() : kroslot::rawPointer(nullptr));
    });
}

void QZCocoaToLangAction::keyDown(QObject*)
{
    post("keyDown in cocoaToLang \n");
}

void QZCocoaToLangAction::mouseDown(QObject*)
{
    post("doMouse \n");
}

void QZCocoaToLangAction::dummy()
{
    systemLog("Dummy");
}
