// The primitives that send a message: to an object, or to a class in order to make one.

#include "app/bridge/objects/boxes.h"
#include "app/bridge/objects/classes.h"
#include "app/bridge/objects/invocation.h"
#include "app/bridge/primitives/handlers.h"
#include "app/bridge/values/conversions.h"
#include "app/bridge/values/plain_values.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/post/post.h"

#include <QWidget>

namespace bridge {
namespace {

// Where the two primitives that make an object have their arguments.
enum MakingArgument { classNameArg = 1, selectorArg, argumentsArg, deferArg };

int failWithNil(PrimitiveCall& call, int failure, const char* message = "")
{
    postText(message);
    // The answer is nil and the failure code is still returned, so the caller gets both.
    call.answerNil();
    return failure;
}

int failWith(const char* message)
{
    postText(message);
    return primFailed;
}

void warnClassDoesNotRespond(const QZClass& cls, const QByteArray& selector)
{
    post("Warning: NSClass: %s does not respond to: %s \n", classNameOf(cls), selector.constData());
}

void warnObjectDoesNotRespond(const QObject& object, const QByteArray& selector)
{
    post("Warning: %s does not respond to: %s \n", classNameOf(object), selector.constData());
}

Invocation::Timing timingFrom(Argument deferFlag)
{
    return deferFlag.isTrue() ? Invocation::Timing::Deferred : Invocation::Timing::Immediate;
}

// Null unless the method answered an object.
QObject* objectResult(const Invocation& invocation, const QVariant& result)
{
    // The declared result type decides, not the value: "@" is the code for an object.
    return typeCodeOf(invocation.method().result) == "@" ? asObject(result) : nullptr;
}

int convertResult(PrimitiveCall& call, const Invocation& invocation, const QVariant& result, kroslot& slot)
{
    const std::string_view code = typeCodeOf(invocation.method().result);
    if (ObjcTypeFillKroSlot(call.globals(), slot, code, result) == primOk)
        return primOk;
    post("ERROR: CocoaBridge returned object type: %c is not-of-type _C_ID !\n", code[0]);
    return primFailed;
}

// A message that makes an object needs exactly its number of arguments. The two texts are for arguments
// that are missing and that do not fit.
int setMakingArguments(PrimitiveCall& call, const QZClass& cls, Invocation& invocation, const char* ifMissing,
                       const char* ifUnfit)
{
    // A method without parameters never looks at the argument array, so whatever was passed there
    // is accepted.
    if (invocation.arity() == 0)
        return primOk;
    const KroObject* array = call.arg(argumentsArg).asArray();
    if (!array)
        return failWithNil(call, primFailed, ifMissing);
    // The setter below receives only a pointer to the elements, so the size has to be settled
    // here.
    if (array->size != invocation.arity()) {
        post("Warning: NSClass: %s numberOfArguments does not match: %i, provided: %i \n", classNameOf(cls),
             invocation.arity(), array->size);
        return failWithNil(call, primFailed);
    }
    const int failure = nsinvocationSetArguments(array->elements(), invocation);
    return failure ? failWithNil(call, failure, ifUnfit) : primOk;
}

int defer(Invocation invocation)
{
    // The invocation is moved and not copied, because its arguments may point into its own byte
    // buffers. A move leaves those buffers where they are, while a copy would have new ones. The
    // shared pointer then lets the closure be copied freely.
    deferToMainThread(
        [invocation = std::make_shared<Invocation>(std::move(invocation))] { invocation->invoke(); });
    // Success means only that the call is queued. Its result is dropped when it runs.
    return primOk;
}

// The wrapper stays unbound, but the pool keeps what is made.
int deferMaking(Invocation invocation)
{
    deferToMainThread([invocation = std::make_shared<Invocation>(std::move(invocation))] {
        // After an exception there is no result, and an empty value stands in for it. addToPool
        // adds nothing for null, so a failed making leaves no entry.
        addToPool(objectResult(*invocation, invocation->invoke().value_or(QVariant())));
    });
    return primOk;
}

// An object binds the receiver; any other result is the answer.
int answerMade(PrimitiveCall& call, const Invocation& invocation, const QVariant& result)
{
    kroslot value;
    if (int failure = convertResult(call, invocation, result, value))
        return failure;
    // An object result may have been converted to a language object, which is answered like a
    // plain value. Only a raw pointer goes on to bind the receiver.
    if (typeCodeOf(invocation.method().result) != "@" || value.isObject())
        return call.answer(value);

    // The receiver is bound even when the pointer is null, so it loses its former object before
    // nil is answered.
    bindReceiver(call, value);
    QObject* object = objectOfPointer(value);
    if (!object)
        return call.answerNil();
    if (auto* widget = qobject_cast<QWidget*>(object))
        widget->setAttribute(Qt::WA_DeleteOnClose, false);
    return call.store(call.receiver().asObject(), classNameSlot, std::string_view(classNameOf(*object)));
}

} // namespace

int prAllocInit(PrimitiveCall& call)
{
    const auto className = nameFrom(call.arg(classNameArg)), selector = nameFrom(call.arg(selectorArg));
    if (!className || !selector)
        return primWrongType;
    if (className->isEmpty())
        return failWithNil(call, primFailed, "ERROR: CocoaBridge NSClass name invalid\n");
    QZClass* cls = findClass(*className);
    if (!cls)
        return failWithNil(call, primFailed, "ERROR: CocoaBridge Failed finding valid NSClass\n");
    if (selector->isEmpty())
        return failWithNil(call, primFailed, "ERROR: CocoaBridge Failed converting method to NSString\n");

    // Instance methods come first: "initWithFrame:" for a widget class is found here and will need
    // a new object. "defaultCenter" is a class method, found by the second lookup when the type
    // has no such method of its own.
    const std::optional<Method> instanceMethod = findInstanceMethod(cls->instanceType(), *selector);
    const std::optional<Method> method = instanceMethod ? instanceMethod : findClassMethod(*cls, *selector);
    if (!method) {
        warnClassDoesNotRespond(*cls, *selector);
        return call.answerNil();
    }
    Invocation invocation(*method, timingFrom(call.arg(deferArg)));
    // Arguments are settled before anything is made, so a mismatch leaves no unused object behind.
    if (int failure =
            setMakingArguments(call, *cls, invocation, "Warning: CocoaBridge mismatching arguments \n",
                               "ERROR: CocoaBridge failed setting arguments for Invocation\n"))
        return failure;

    // The target follows from which lookup succeeded: a fresh instance for an instance method, the
    // class itself for a class method.
    invocation.setTarget(instanceMethod ? cls->newInstance() : cls);
    if (invocation.isDeferred())
        return deferMaking(std::move(invocation));
    // An empty optional means that the method threw. A method without a result gives an empty
    // QVariant instead, which is not a failure.
    const std::optional<QVariant> result = invocation.invoke();
    return result ? answerMade(call, invocation, *result) : failWithNil(call, primFailed);
}

int prBundleAllocClassNamed(PrimitiveCall& call)
{
    const auto className = nameFrom(call.arg(classNameArg)), selector = nameFrom(call.arg(selectorArg));
    if (!className || !selector)
        return primWrongType;
    const auto* bundle = wrappedObject<QZBundle>(call.receiver());
    if (!bundle)
        return primFailed;
    const QZClass* cls = bundle->classNamed(*className);
    if (!cls) {
        post("class %s not found in bundle\n", className->constData());
        return failWithNil(call, primFailed);
    }
    if (selector->isEmpty())
        return failWithNil(call, primFailed);

    // Class methods are not tried here, so "new" or "alloc" works only if the type itself declares
    // it.
    const std::optional<Method> method = findInstanceMethod(cls->instanceType(), *selector);
    if (!method) {
        warnClassDoesNotRespond(*cls, *selector);
        return call.answerNil();
    }
    Invocation invocation(*method, timingFrom(call.arg(deferArg)));
    if (int failure = setMakingArguments(call, *cls, invocation, "Warning: mismatching arguments \n", ""))
        return failure;

    invocation.setTarget(cls->newInstance());
    if (invocation.isDeferred())
        return deferMaking(std::move(invocation));
    const std::optional<QVariant> result = invocation.invoke();
    // The invocation still holds the new instance at this point, which keeps it alive until the
    // pool has its own entry. A result that is no object binds the receiver to 0, and in each case
    // the receiver stops standing for the bundle.
    return result ? bindReceiver(call, addToPool(objectResult(invocation, *result)))
                  : failWithNil(call, primFailed);
}

int prAllocSend(PrimitiveCall& call)
{
    const auto className = nameFrom(call.arg(1)), selector = nameFrom(call.arg(2));
    // The class name must be a String, while the selector may also be a Symbol.
    if (!call.arg(1).asString() || !selector)
        return primWrongType;
    if (className->isEmpty())
        return primFailed;
    // An empty selector is accepted and does nothing, unlike an empty class name.
    if (selector->isEmpty())
        return primOk;

    QZClass* cls = findClass(*className);
    // Only the class's own selectors pass, and those take no arguments, so perform is called
    // without any.
    if (cls && !findClassMethod(*cls, *selector)) {
        warnClassDoesNotRespond(*cls, *selector);
        return primFailed;
    }
    // What the class answers is retained, so freeing the pool does not end it.
    return bindReceiver(call, retain(asObject(perform(cls, *selector))));
}

int prInvoke(PrimitiveCall& call)
{
    const KroObject* arguments = call.arg(2).asArray();
    if (!arguments)
        return primFailed;
    QObject* object = wrappedObject(call.receiver());
    if (!object)
        return failWith("ERROR: no valid NSObject to defer Invocation to !\n");
    const std::optional<QByteArray> selector = nameFrom(call.arg(1));
    if (!selector)
        return primWrongType;
    if (selector->isEmpty())
        return failWith("ERROR: Method argument is invalid !\n");

    // The receiver may stand for a class as well as for an instance, and the lookup follows
    // whichever it is.
    const std::optional<Method> method = findMethodOf(*object, *selector);
    if (!method) {
        warnObjectDoesNotRespond(*object, *selector);
        // An unknown selector is only warned about and counts as success, whereas prSendMessage
        // fails on it.
        return primOk;
    }
    Invocation invocation(*method, timingFrom(call.arg(3)));
    // Only too few arguments are refused: for two parameters an array of three passes. The setter
    // is given no length, so a shorter array must not reach it.
    if (arguments->size < invocation.arity())
        return primFailed;
    if (int failure = nsinvocationSetArguments(arguments->elements(), invocation))
        return failure;

    // The invocation holds the target from here on, so the object is not deleted if the method
    // itself empties the pool.
    invocation.setTarget(object);
    if (invocation.isDeferred())
        return defer(std::move(invocation));
    const std::optional<QVariant> result = invocation.invoke();
    if (!result)
        return failWithNil(call, primFailed);
    // Neither code has a value to convert, so the primitive succeeds without setting an answer.
    if (const std::string_view code = typeCodeOf(method->result); code == "v" || code == "?")
        return primOk;
    kroslot value;
    const int failure = convertResult(call, invocation, *result, value);
    return failure ? failure : call.answer(value);
}

int prSendMessage(PrimitiveCall& call)
{
    const std::optional<QByteArray> selector = nameFrom(call.arg(1));
    if (!selector)
        return primWrongType;
    QObject* object = wrappedObject(call.receiver());
    if (!object)
        return primFailed;
    if (selector->isEmpty())
        return primOk;

    const std::optional<Method> method = findMethodOf(*object, *selector);
    // This form of sending allows one argument at most. A selector with two colons is reported as
    // if the object did not know it, even when it does.
    if (!method || method->parameters.size() > 1) {
        warnObjectDoesNotRespond(*object, *selector);
        return primFailed;
    }
    Invocation invocation(*method);
    if (int failure = nsinvocationSetArguments(call.argsFrom(2), invocation))
        return failure;
    invocation.setTarget(object);
    // The call always runs at once, since no timing was given to the invocation.
    const std::optional<QVariant> result = invocation.invoke();
    if (!result)
        return primFailed;
    QObject* answered = objectResult(invocation, *result);
    // The receiver is rebound to the object that the method answers, and to nil for any other
    // result. After a message without a result it therefore no longer stands for the object it was
    // sent to, while an exception, handled above, leaves it bound.
    return bindReceiver(call, answered ? addToPool(answered) : o_nil);
}

} // namespace bridge
