// The primitives that hook controls, delegates and notifications to language objects.

#include "app/bridge/callbacks/action_object.h"
#include "app/bridge/objects/classes.h"
#include "app/bridge/primitives/handlers.h"
#include "lang/runtime/post/post.h"

namespace bridge {
namespace {

constexpr int maxSelectorLength = 63;

// Callers must run this before newActionFor, which writes to the wrapper's slot directly and does
// not look at immutability itself.
int checkActionWrapper(Argument value)
{
    if (!asWrapper(value))
        return primWrongType;
    return value.asObject()->isImmutable() ? primImmutable : primOk;
}

// It belongs to the pool, and it and the wrapper know each other.
QZCocoaToLangAction& newActionFor(KroObject* wrapper)
{
    auto* action = new QZCocoaToLangAction;
    action->setQZObject(wrapper);
    // The pool's entry is what keeps the action object alive, because the slot owns nothing. An
    // action object that the wrapper named before is not removed from the pool here.
    wrapper->slots()[pointerSlot] = addToPool(owned(action));
    return *action;
}

// The first argument names a message of the receiver's action object.
template <class Edit>
int editSelector(PrimitiveCall& call, Edit edit)
{
    if (!call.arg(1).asString())
        return primWrongType;
    // A longer selector is cut, not refused. Adding and removing both pass through here, so a
    // selector cut when added is cut to the same text when removed.
    const QByteArray selector = nameFrom(call.arg(1))->left(maxSelectorLength);
    auto* action = wrappedObject<QZCocoaToLangAction>(call.receiver());
    if (!action || selector.isEmpty())
        return primFailed;
    edit(*action, selector);
    return primOk;
}

} // namespace

int prSetActionForControl(PrimitiveCall& call)
{
    const std::optional<QByteArray> selector = nameFrom(call.arg(2));
    // The selector is tested before the wrapper, and is dereferenced below only because a missing
    // one has returned here.
    if (int failure = selector ? checkActionWrapper(call.arg(1)) : primWrongType)
        return failure;
    QObject* control = wrappedObject(call.receiver());
    if (!control || selector->isEmpty())
        return primFailed;

    // A control without an action only causes a warning: no action object is made and the
    // primitive still succeeds.
    if (QZCocoaToLangAction::hasAction(*control))
        newActionFor(call.arg(1).asObject()).becomeTargetOf(*control, *selector);
    else
        post("Warning: %s does not respond to setAction:.\n", classNameOf(*control));
    return primOk;
}

int prSetDelegate(PrimitiveCall& call)
{
    if (int failure = checkActionWrapper(call.arg(1)))
        return failure;
    KroObject* wrapper = call.arg(1).asObject();
    QObject* object = wrappedObject(call.receiver());

    // All four outcomes succeed. Without an object, or with one that takes no delegate, the
    // wrapper still gets an action object, but nothing is attached to it. Only the last branch
    // connects the two.
    if (!object) {
        post("Warning: creating a special delegate %p\n", static_cast<void*>(&newActionFor(wrapper)));
    } else if (!QZCocoaToLangAction::takesDelegate(*object)) {
        newActionFor(wrapper);
        post("Warning: creating a void delegate\n");
    } else if (const QObject* delegate = QZCocoaToLangAction::delegateOf(*object)) {
        post("Warning: There is already a delegate for this NSObject (%s).\n", classNameOf(*delegate));
        // The existing delegate stays in place. The wrapper is cleared so that it does not go on
        // naming an earlier action object.
        wrapper->slots()[pointerSlot] = o_nil;
    } else {
        newActionFor(wrapper).becomeDelegateOf(*object);
        post("delegate created successfully for object %p of class %s\n", static_cast<void*>(object),
             classNameOf(*object));
    }
    return primOk;
}

int prDelegateAddSelector(PrimitiveCall& call)
{
    const std::optional<std::string_view> typeCodes = call.arg(2).asString();
    if (!typeCodes)
        return primWrongType;
    // Capturing by reference works because editSelector runs the lambda before it returns.
    return editSelector(
        call, [&](auto& action, const auto& selector) { action.addSelector(selector, *typeCodes); });
}

int prDelegateRemoveSelector(PrimitiveCall& call)
{
    return editSelector(call, [](auto& action, const auto& selector) { action.removeSelector(selector); });
}

int prRegisterNotification(PrimitiveCall& call)
{
    const std::optional<QByteArray> name = nameFrom(call.arg(1));
    const Argument observed = call.arg(2);
    const Argument delegateWrapper = call.receiver().asObject()->slots()[delegateSlot];
    const auto isWrapperOrNil = [](Argument value) { return value.isNil() || asWrapper(value); };
    if (!name || !isWrapperOrNil(observed) || !isWrapperOrNil(delegateWrapper))
        return primWrongType;
    QObject* object = wrappedObject(call.receiver());
    if (!object)
        return primFailed;

    // The object's own delegate comes first, and the wrapper in the receiver's delegate slot is
    // the fallback. That serves an object whose action object was made by prSetDelegate but never
    // attached.
    QObject* observer = QZCocoaToLangAction::delegateOf(*object);
    if (!observer)
        observer = wrappedObject(delegateWrapper);
    if (!observer) {
        std::puts("Error: Slot is nil");
        return primOk;
    }
    post("Registering Notification: %s\n", name->constData());
    // A nil argument gives a null source, which stands for notifications from any sender.
    QObject* source = wrappedObject(observed);
    if (!source)
        post("Listening to Notifications from any Object.\n");
    QZNotificationCenter::defaultCenter().addObserver(*observer, *name, source);
    return primOk;
}

} // namespace bridge
