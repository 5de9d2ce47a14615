// How the text-window primitives reach the document of their receiver.
#pragma once

#include "app/documents/document.h"
#include "gui/views/gui_primitive.h"

// Runs `action`, which answers a result code or nothing. Fails when the document has gone.
template <class Action>
int withDocument(PrimitiveCall& call, Action action)
{
    auto* document = wrappedNative<MyDocument>(call.receiver());
    if (!document)
        return primFailed;
    if constexpr (std::is_void_v<decltype(action(*document))>) {
        action(*document);
        return primOk;
    } else {
        return action(*document);
    }
}

// The same with its active text view.
template <class Action>
int withTextView(PrimitiveCall& call, Action action)
{
    return withDocument(call, [&](MyDocument& document) { return action(document.activeTextView()); });
}

// Does `action` at the next deferred-task tick, unless the document has closed by then.
int deferToDocument(PrimitiveCall& call, std::function<void(MyDocument&)> action);
