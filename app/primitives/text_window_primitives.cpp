// Documents as the language opens, finds, names, places and closes them.
#include "app/documents/document_controller.h"
#include "app/documents/post_window.h"
#include "app/editor/commands.h"
#include "app/primitives/document_access.h"
#include "app/primitives/groups.h"
#include "gui/views/slot_conversions.h"
#include "lang/compiler/scoped_value.h"
#include "lang/runtime/interpreter/main_thread_queue.h"
#include "lang/runtime/post/post.h"
#include "platform/desktop/graphics/qt_conversions.h"
#include "platform/desktop/screen.h"

#include <QDir>

// Finds the document at once but only queues the action, which then runs after the primitive has
// returned. The queued closure copies `action`, because the caller's function object is gone by
// the time it runs. The action returns nothing, so the primitive's result tells only whether the
// lookup succeeded, not how the action went.
int deferToDocument(PrimitiveCall& call, std::function<void(MyDocument&)> action)
{
    return withDocument(call, [&](MyDocument& document) {
        deferToMainThread([&document, action] { action(document); }, &document);
    });
}

namespace {

// Tests whether bind() may write slot 0 of the receiver. The primitives that make or open a
// document call this first, so that a receiver which cannot be bound leaves no new window behind.
int checkBindable(Argument receiver)
{
    const KroObject* object = receiver.asInstance(1);
    if (!object)
        return primWrongType;
    return object->isImmutable() ? primImmutable : primOk;
}

// A document keeps the object that it has, and the answer is then nil.
int bind(PrimitiveCall& call, MyDocument* document)
{
    // A null document comes out as primFailed before the receiver is looked at, so callers may
    // pass the result of a list lookup straight in.
    if (int failure = document ? checkBindable(call.receiver()) : primFailed)
        return failure;
    if (document->getQZObject())
        return call.answerNil();
    // The link is made in both directions: the document learns its object, and slot 0 of the
    // object takes the document's slot value.
    document->setQZObject(call.receiver().asObject());
    return call.store(call.receiver().asObject(), 0, document->slot());
}

int prNumberOfOpenTextWindows(PrimitiveCall& call)
{
    // With no document open this fails rather than answering 0.
    return documents().isEmpty() ? primFailed : call.answer(documents().size());
}

int prGetByIndex(PrimitiveCall& call)
{
    const auto index = call.arg(1).asInteger();
    // value() gives null for an index outside the list, which bind() turns into primFailed: with 3
    // documents open, index 3 or -1 fails so. An index that is no integer is primWrongType
    // instead.
    return index ? bind(call, documents().value(*index)) : primWrongType;
}

int prGetLastIndex(PrimitiveCall& call)
{
    // An empty list needs no test of its own: the index is then -1, value() gives null and bind()
    // fails.
    return bind(call, documents().value(documents().size() - 1));
}

int prGetIndexOfListener(PrimitiveCall& call)
{
    // Without a post window this fails; a post window that is not in the list gives indexOf()'s
    // -1.
    return postWindow() ? call.answer(documents().indexOf(postWindow())) : primFailed;
}

int prNewTextWindow(PrimitiveCall& call)
{
    // The text is argument 2 and must be a string. The title, argument 1, is optional: anything
    // but a string leaves the title that the document was opened with.
    const auto text = call.arg(2).asString();
    if (int failure = text ? checkBindable(call.receiver()) : primWrongType)
        return failure;

    // Stays true until the function returns, so it covers the opening, the filling and the binding
    // of the document.
    const ScopedValue quiet(docCreatedFromLang, true);
    MyDocument& document = openUntitledDocument();
    document.textView().replace({0, 0}, toQt(*text));
    // Without this, the user's first undo could take away the text that the document was created
    // with.
    document.textView().document()->clearUndoRedoStacks();
    if (const auto title = call.arg(1).asString())
        document.setTitle(toQt(*title));
    if (call.arg(3).isTrue())
        setPostWindow(&document);
    return bind(call, &document);
}

int prOpenTextFile(PrimitiveCall& call)
{
    const auto name = call.arg(1).asString();
    if (!name)
        return primWrongType;
    if (name->empty())
        return primFailed;
    // Start and length are arguments 2 and 3. They are read before the file is opened, so that a
    // wrong type opens no window.
    int start = 0, length = 0;
    if (int failure = call.readFrom(2, start, length))
        return failure;
    if (int failure = checkBindable(call.receiver()))
        return failure;

    // A relative name counts from the current directory, and `..` is resolved: in /home/u,
    // "../a.txt" becomes /home/a.txt.
    const QString path = QDir::cleanPath(QDir().absoluteFilePath(toQt(*name)));
    const ScopedValue quiet(docCreatedFromLang, true);
    MyDocument* document = openDocument(path);
    if (!document) {
        post("Can't open Document '%s'\n", qUtf8Printable(path));
        return primFailed;
    }
    // The selection is set before bind(), so a document that already has an object, for which the
    // answer is nil, still shows the requested range.
    selectRangeStart(document->activeTextView(), start, length);
    return bind(call, document);
}

int prToFront(PrimitiveCall& call)
{
    const ScopedValue quiet(docCreatedFromLang, true);
    return withDocument(call, [](MyDocument& document) { document.bringToFront(); });
}

int prUnfocusedFront(PrimitiveCall& call)
{
    // raise() changes the stacking order only, and docCreatedFromLang is left alone here, unlike
    // in prToFront().
    return withDocument(call, [](MyDocument& document) { document.raise(); });
}

int prClose(PrimitiveCall& call)
{
    // Queued, so that the window does not close while the primitive is still working with the
    // document.
    return deferToDocument(call, &MyDocument::closeWindow);
}

int prGetName(PrimitiveCall& call)
{
    return withDocument(call,
                        [&](MyDocument& document) { return call.answer(document.title().toStdString()); });
}

int prGetFileName(PrimitiveCall& call)
{
    return withDocument(call, [&](MyDocument& document) {
        // An empty file name is answered as nil, so the language never gets an empty string here.
        return document.fileName().isEmpty() ? call.answerNil()
                                             : call.answer(document.fileName().toStdString());
    });
}

// The setter is a template argument, so each instance is a plain function that fits the primitive
// table: one body serves both the title and the file name.
template <void (MyDocument::*set)(const QString&)>
int prSetText(PrimitiveCall& call)
{
    const auto text = call.arg(1).asString();
    if (!text)
        return primWrongType;
    return withDocument(call, [&](MyDocument& document) { (document.*set)(toQt(*text)); });
}

template <bool (MyDocument::*get)() const>
int prGetFlag(PrimitiveCall& call)
{
    return withDocument(call, [&](MyDocument& document) { return call.answer((document.*get)()); });
}

int prRemoveUndo(PrimitiveCall& call)
{
    // Clears Qt's modified flag; the undo steps stay in the document.
    return withTextView(call, [](QZTextView& view) { view.document()->setModified(false); });
}

int prSetPromptToSave(PrimitiveCall& call)
{
    return withDocument(call, [&](MyDocument& document) { document.setPromptToSave(call.arg(1).isTrue()); });
}

int prUsesAutoInOutdent(PrimitiveCall& call)
{
    return withDocument(call, [&](MyDocument& document) {
        // Each view of the document keeps this setting for itself, so all of them are told.
        for (QZTextView* view : document.textViews())
            view->setUsesAutoInOutdent(call.arg(1).isTrue());
    });
}

int prDefaultUsesAutoInOutdent(PrimitiveCall& call)
{
    // Sets a global and looks up no document, so the receiver plays no part.
    defaultDocumentUseAutoInOutDent = call.arg(1).isTrue();
    return primOk;
}

int prSetEditable(PrimitiveCall& call)
{
    return withDocument(call, [&](MyDocument& document) {
        // Only an explicit false makes the views read-only; nil or a number leaves them editable.
        for (QZTextView* view : document.textViews())
            view->setReadOnly(call.arg(1).isFalse());
    });
}

int prAlwaysOnTop(PrimitiveCall& call)
{
    return withDocument(call, [&](MyDocument& document) { setAlwaysOnTop(document, call.arg(1).isTrue()); });
}

int prIsAlwaysOnTop(PrimitiveCall& call)
{
    return withDocument(call, [&](MyDocument& document) { return call.answer(isAlwaysOnTop(document)); });
}

int prGetBounds(PrimitiveCall& call)
{
    return withDocument(call, [&](MyDocument& document) {
        // The rectangle passed as argument 1 is filled in place and then answered itself. The
        // bounds include the window's frame, as prSetBounds() expects them.
        const int failure = setSlotRect(call.arg(1), fromQtScreenRect(document.frameGeometry()));
        return failure ? failure : call.answer(call.arg(1));
    });
}

int prSetBounds(PrimitiveCall& call)
{
    // Read now and captured by value, because the queued action runs when the call and its
    // arguments are no longer at hand.
    QZRect bounds;
    if (int failure = slotGetQZRect(call.arg(1), &bounds))
        return failure;
    return deferToDocument(call, [bounds](MyDocument& document) {
        const QRect frame = toQtScreenRect(bounds);
        // resize() takes the size without the frame, so the frame's share is subtracted. If
        // 800x600 is wanted and the frame adds 8x30, the window is resized to 792x570. move() does
        // place the frame's corner, so it needs no such correction.
        document.resize(frame.size() - (document.frameSize() - document.size()));
        document.move(frame.topLeft());
    });
}

template <void (MyDocument::*set)(QZColor)>
int prSetColor(PrimitiveCall& call)
{
    QZColor color;
    // Nil means no change, and succeeds without looking up the document.
    if (call.arg(1).isNil())
        return primOk;
    if (int failure = slotColorVal(call.arg(1), &color))
        return failure;
    return withDocument(call, [&](MyDocument& document) { (document.*set)(color); });
}

template <QZColor (MyDocument::*get)() const>
int prGetColor(PrimitiveCall& call)
{
    if (call.arg(1).isNil())
        return primOk;
    // The colour is written into the object that the caller passed, and the status of that write
    // is the primitive's result.
    return withDocument(call,
                        [&](MyDocument& document) { return setSlotColor(call.arg(1), (document.*get)()); });
}

} // namespace

void initTextWindowPrimitives()
{
    using Doc = MyDocument;
    // The number counts the receiver too: a primitive that reads arguments 1 to 3 is entered with
    // 4. Raise it when a handler starts to read a further argument. Each handler is wrapped in
    // onMainThread, since they work on windows.
    definePrimitives({
        {"_NumberOfOpenTextWindows", onMainThread<prNumberOfOpenTextWindows>, 1},
        {"_TextWindow_GetByIndex", onMainThread<prGetByIndex>, 2},
        {"_TextWindow_GetLastIndex", onMainThread<prGetLastIndex>, 1},
        {"_TextWindow_GetIndexOfListener", onMainThread<prGetIndexOfListener>, 1},
        {"_NewTextWindow", onMainThread<prNewTextWindow>, 4},
        {"_OpenTextFile", onMainThread<prOpenTextFile>, 4},
        {"_TextWindow_ToFront", onMainThread<prToFront>, 1},
        {"_TextWindow_UnfocusedFront", onMainThread<prUnfocusedFront>, 1},
        {"_TextWindow_Close", onMainThread<prClose>, 1},
        {"_TextWindow_GetName", onMainThread<prGetName>, 1},
        {"_TextWindow_SetName", onMainThread<prSetText<&Doc::setTitle>>, 2},
        {"_TextWindow_GetFileName", onMainThread<prGetFileName>, 1},
        {"_TextWindow_SetFileName", onMainThread<prSetText<&Doc::setFileName>>, 2},
        {"_TextWindow_IsEdited", onMainThread<prGetFlag<&Doc::isDocumentEdited>>, 1},
        {"_TextWindow_RemoveUndo", onMainThread<prRemoveUndo>, 1},
        {"_TextWindow_PromptToSave", onMainThread<prGetFlag<&Doc::promptToSave>>, 1},
        {"_TextWindow_SetPromptToSave", onMainThread<prSetPromptToSave>, 2},
        {"_TextWindow_UsesAutoInOutdent", onMainThread<prUsesAutoInOutdent>, 2},
        {"_TextWindow_DefaultUsesAutoInOutdent", onMainThread<prDefaultUsesAutoInOutdent>, 2},
        {"_TextWindow_SetEditable", onMainThread<prSetEditable>, 2},
        {"_TextWindow_AlwaysOnTop", onMainThread<prAlwaysOnTop>, 2},
        {"_TextWindow_IsAlwaysOnTop", onMainThread<prIsAlwaysOnTop>, 1},
        {"_TextWindow_GetBounds", onMainThread<prGetBounds>, 2},
        {"_TextWindow_SetBounds", onMainThread<prSetBounds>, 2},
        {"_TextWindow_SetBackgroundColor", onMainThread<prSetColor<&Doc::setBackgroundColor>>, 2},
        {"_TextWindow_GetBackgroundColor", onMainThread<prGetColor<&Doc::backgroundColor>>, 2},
        {"_TextWindow_SetSelectedBackgroundColor", onMainThread<prSetColor<&Doc::setSelectedBackgroundColor>>,
         2},
        {"_TextWindow_GetSelectedBackgroundColor", onMainThread<prGetColor<&Doc::selectedBackgroundColor>>,
         2},
    });
}
