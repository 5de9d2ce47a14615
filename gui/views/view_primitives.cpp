/*
 * Carries calls from the language to the native views. Each primitive runs through onMainThread,
 * reads its arguments from the PrimitiveCall and either returns a failure code or answers a value.
 * Handlers that need nothing but an existing view go through withView, which unwraps the receiver
 * first; prNew instead picks a maker from the view registry and binds the new view to the
 * receiver. initQZViewPrimitives has to run before prNew can find a maker.
 */
#include "gui/views/view_primitives.h"

#include "gui/views/gui_primitive.h"
#include "gui/views/tree/top_view.h"
#include "gui/views/view_registry.h"
#include "lang/runtime/interpreter/language_lock.h"

namespace {

bool isKindOfClassNamed(Argument value, std::string_view className)
{
    return value.asKindOf(getsym(className)->classobj);
}

int readParent(Argument value, QZContainerView** parent)
{
    // The class is tested before unwrapping, so that a wrong argument gives primWrongType, while a
    // container object without a native view gives primFailed.
    if (!isKindOfClassNamed(value, "QZContainerView"))
        return primWrongType;
    auto* view = wrappedNative<QZView>(value);
    if (!view)
        return primFailed;
    *parent = dynamic_cast<QZContainerView*>(view);
    return *parent ? primOk : primWrongType;
}

int prNew(PrimitiveCall& call)
{
    // An object that is of both kinds counts as a child and must bring a parent. This agrees with
    // the registry, where the maker for QZScrollView is not a root.
    const bool isRoot = isKindOfClassNamed(call.receiver(), "QZTopView")
                        && !isKindOfClassNamed(call.receiver(), "QZScrollView");
    QZContainerView* parent = nullptr;
    // For a root, argument 1 is not looked at and parent stays null.
    if (int failure = isRoot ? primOk : readParent(call.arg(1), &parent))
        return failure;
    QZRect bounds;
    if (int failure = slotGetQZRect(call.arg(2), &bounds))
        return failure;

    KroObject* object = call.receiver().asInstance(1);
    const KroClass* viewClass = call.arg(3).asClass();
    if (!object || !viewClass)
        return primWrongType;
    // Making the view binds it to this object, so an immutable one is refused before anything is
    // made.
    if (object->isImmutable())
        return primImmutable;
    const QZViewMaker* maker = findViewMaker(nameOf(viewClass));
    if (!maker)
        return primFailed;
    // isRoot comes from the receiver and the maker from argument 3, so the two can disagree.
    // Without this test a child maker could be run with a null parent.
    if (maker->isRoot != isRoot)
        return primWrongType;
    return MakeQZView(*maker, parent, object, bounds) ? primOk : primFailed;
}

int prSetProperty(PrimitiveCall& call)
{
    const KroSymbol* name = call.arg(1).asSymbol();
    auto* view = wrappedNative<QZView>(call.receiver());
    if (!name || !view)
        return name ? primFailed : primWrongType;
    // A reference, so that the slot's content after setProperty is the answer, and a failure
    // leaves nil in it.
    kroslot& value = call.argsFrom(2).front();
    if (int failure = view->setProperty(name->text(), {call.globals(), value})) {
        value = o_nil;
        return failure;
    }
    return call.answer(value);
}

int prGetProperty(PrimitiveCall& call)
{
    const KroSymbol* name = call.arg(1).asSymbol();
    auto* view = wrappedNative<QZView>(call.receiver());
    if (!name || !view)
        return name ? primFailed : primWrongType;
    kroslot& target = call.argsFrom(2).front();
    const int failure = view->getProperty(name->text(), {call.globals(), target});
    // A failure becomes a nil answer here, whereas prSetProperty returns the failure code.
    return call.answer(failure ? o_nil : target);
}

// The handler is a template argument, so each instance is a plain function of the form that the
// primitive table takes.
template <int (*handler)(QZView&, PrimitiveCall&)>
int withView(PrimitiveCall& call)
{
    auto* view = wrappedNative<QZView>(call.receiver());
    return view ? handler(*view, call) : primFailed;
}

int prFindByID(QZView& view, PrimitiveCall& call)
{
    int id = 0;
    if (int failure = call.read(id))
        return failure;
    const QZView* found = view.findViewByID(id);
    return call.answer(found ? found->object() : nullptr);
}

int prFocus(QZView& view, PrimitiveCall& call)
{
    view.makeFocus(call.arg(1).isTrue());
    return primOk;
}

int prHasFocus(QZView& view, PrimitiveCall& call)
{
    return call.answer(view.isFocus());
}

int prRefresh(QZView& view, PrimitiveCall&)
{
    view.resumeHalted();
    view.refresh();
    return primOk;
}

int prRemove(QZView& view, PrimitiveCall&)
{
    view.destroy();
    return primOk;
}

int prRefreshInRect(QZView& view, PrimitiveCall& call)
{
    QZRect rect;
    if (slotGetQZRect(call.arg(1), &rect))
        return primFailed;
    view.resumeHalted();
    view.refreshInRect(rect);
    return primOk;
}

} // namespace

void initQZViewPrimitives()
{
    registerQZViewClasses();
    // The number counts the receiver: _QZView_New has 4, the receiver and arguments 1 to 3.
    definePrimitives({
        {"_QZView_New", onMainThread<prNew>, 4},
        {"_QZView_SetProperty", onMainThread<prSetProperty>, 3},
        {"_QZView_GetProperty", onMainThread<prGetProperty>, 3},
        {"_QZView_FindByID", onMainThread<withView<prFindByID>>, 2},
        {"_QZView_Focus", onMainThread<withView<prFocus>>, 2},
        {"_QZView_HasFocus", onMainThread<withView<prHasFocus>>, 1},
        {"_QZView_Refresh", onMainThread<withView<prRefresh>>, 1},
        {"_QZView_Remove", onMainThread<withView<prRemove>>, 1},
        {"_QZView_RefreshInRect", onMainThread<withView<prRefreshInRect>>, 2},
    });
}

void destroyAllViews()
{
    const std::lock_guard lock(gLangMutex);
    for (QZTopView* view : liveNatives<QZTopView>()) {
        // Top views that have a parent are passed over, so destroy is called on roots only.
        if (!view->parent())
            view->destroy();
    }
}
