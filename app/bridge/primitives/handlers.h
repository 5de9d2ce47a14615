// The handlers of the bridge's primitives. Their table has already checked the thread and the receiver.
#pragma once

#include "app/bridge/values/wrappers.h"
#include "gui/views/gui_primitive.h"

namespace bridge {

int prAllocInit(PrimitiveCall& call);
int prAllocSend(PrimitiveCall& call);
int prBundleAllocClassNamed(PrimitiveCall& call);
int prInvoke(PrimitiveCall& call);
int prSendMessage(PrimitiveCall& call);

int prBundleAllocPrincipalClass(PrimitiveCall& call);
int prDataToArray(PrimitiveCall& call);
int prDealloc(PrimitiveCall& call);
int prDumpPool(PrimitiveCall& call);
int prFreePool(PrimitiveCall& call);
int prGetClass(PrimitiveCall& call);
int prGetClassName(PrimitiveCall& call);
int prIsSubclassOfClass(PrimitiveCall& call);
int prLoadBundle(PrimitiveCall& call);
int prStringToKroString(PrimitiveCall& call);

int prDelegateAddSelector(PrimitiveCall& call);
int prDelegateRemoveSelector(PrimitiveCall& call);
int prRegisterNotification(PrimitiveCall& call);
int prSetActionForControl(PrimitiveCall& call);
int prSetDelegate(PrimitiveCall& call);

// Nothing unless the value is a String or a Symbol.
inline std::optional<QByteArray> nameFrom(Argument value)
{
    const std::optional<std::string_view> text = value.asText();
    return text ? std::optional(QByteArray(text->data(), qsizetype(text->size()))) : std::nullopt;
}

// Makes the receiver stand for that pointer.
inline int bindReceiver(PrimitiveCall& call, kroslot pointer)
{
    return call.store(call.receiver().asObject(), pointerSlot, pointer);
}

} // namespace bridge
