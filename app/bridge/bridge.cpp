/*
 * Binds the primitive names that language code calls to their handlers, and wraps each handler at
 * compile time in the checks it needs. A call goes through onMainThread, then the receiver check,
 * then for writers the immutability check, and only then reaches the handler. A failed check
 * answers an error code, and the handler never runs.
 */
#include "app/bridge/bridge.h"

#include "app/bridge/primitives/handlers.h"

namespace {

// The receiver must be a wrapper with that slot.
template <GUIHandler handler, WrapperSlot lastSlot>
int checkReceiver(PrimitiveCall& call)
{
    // Without a wrapper that has this slot, the call ends here with primWrongType.
    return asWrapper(call.receiver(), lastSlot) ? handler(call) : primWrongType;
}

// For a handler that writes to its receiver.
template <GUIHandler handler>
int checkWritable(PrimitiveCall& call)
{
    // This takes the receiver as an object without testing it, so it must run after checkReceiver.
    return call.receiver().asObject()->isImmutable() ? primImmutable : handler(call);
}

template <GUIHandler handler, WrapperSlot lastSlot = pointerSlot>
constexpr auto reading = onMainThread<checkReceiver<handler, lastSlot>>;

// The writable check is nested inside the receiver check, which gives the order that checkWritable
// depends on.
template <GUIHandler handler, WrapperSlot lastSlot = pointerSlot>
constexpr auto writing = reading<checkWritable<handler>, lastSlot>;

} // namespace

void initCocoaBridgePrimitives()
{
    using namespace bridge;

    s_nsObject = getsym("QZNSObject");
    releaseEverything();
    // The last two entries use onMainThread alone. Their handlers therefore get whatever receiver
    // the call had, unchecked.
    definePrimitives({
        {"_ObjC_AllocInit", writing<prAllocInit, classNameSlot>, 5},
        {"_ObjC_Dealloc", writing<prDealloc>, 1},
        {"_ObjC_Invoke", reading<prInvoke>, 4},
        {"_ObjC_GetClassName", reading<prGetClassName>, 2},
        {"_ObjC_SetActionForControl", reading<prSetActionForControl>, 3},
        {"_ObjC_SetDelegate", reading<prSetDelegate>, 2},
        {"_ObjC_AllocSend", writing<prAllocSend>, 4},
        {"_ObjC_GetClass", writing<prGetClass>, 2},
        {"_ObjC_SendMessage", writing<prSendMessage>, 3},
        {"_ObjC_LoadBundle", writing<prLoadBundle>, 2},
        {"_ObjcBundleAllocPrincipalClass", reading<prBundleAllocPrincipalClass>, 1},
        {"_ObjcBundleAllocClassNamed", writing<prBundleAllocClassNamed>, 5},
        {"_ObjC_RegisterNotification", reading<prRegisterNotification, delegateSlot>, 3},
        {"_ObjC_NSDataToQZArray", reading<prDataToArray>, 3},
        {"_ObjC_NSStringToKroString", reading<prStringToKroString>, 1},
        {"_ObjC_IsSubclassOfNSClass", reading<prIsSubclassOfClass>, 2},
        {"_ObjC_DelegateAddSelector", reading<prDelegateAddSelector>, 3},
        {"_ObjC_DelegateRemoveSelector", reading<prDelegateRemoveSelector>, 2},
        {"_ObjC_DumpPool", onMainThread<prDumpPool>, 1},
        {"_ObjC_FreePool", onMainThread<prFreePool>, 1},
    });
}
