/*
 * Reads and writes the drag variables of the language's view class, so that a drag inside the
 * program and one from outside leave their object in the same place. All access goes through
 * withDragVariables, which enters the language and finds the slots.
 */
#include "gui/views/host/dragged_object.h"

#include "lang/runtime/interpreter/argument.h"
#include "lang/runtime/interpreter/entry.h"
#include "lang/runtime/objects/elements.h"

namespace {

// Offsets from the class's first variable, so the order must match the language's declaration.
enum DragVariable { draggedObject, draggedText, numDragVariables };

// The task is not run when the class is missing or has fewer than two variables. The slots are
// valid only inside the task.
template <class Task>
void withDragVariables(Task task)
{
    enterLanguageNow(OSAccess::Denied, [&](LanguageEntry& entry) {
        VMGlobals* g = entry.globals();
        const KroClass* viewClass = getsym("QZView")->classobj;
        if (viewClass && numClassVars(viewClass) >= numDragVariables)
            task(g, g->classvars->slots() + viewClass->classVarIndex.asInt());
    });
}

} // namespace

std::optional<DragDescription> describeDraggedObject()
{
    std::optional<DragDescription> description;
    withDragVariables([&](VMGlobals*, const kroslot* variables) {
        // Filled only inside the task, so that the answer stays empty without a library.
        description.emplace();
        description->text = Argument(variables[draggedText]).asString();
        description->label = nameOf(classOfSlot(variables[draggedObject]));
    });
    return description;
}

void setDraggedText(std::string_view text)
{
    withDragVariables([text](VMGlobals* g, kroslot* variables) {
        g->gc->Store(g->classvars, variables[draggedObject], toSlot(g, text));
    });
}

void setDraggedFiles(std::span<const std::string> paths)
{
    withDragVariables([paths](VMGlobals* g, kroslot* variables) {
        // Made with room for all paths. A single path still gives an Array, and no paths an empty
        // one.
        KroObject* array = newKroArray(g->gc, int(paths.size()), 0, false);
        for (const std::string& path : paths)
            objAddIndexedSlot(array, toSlot(g, path));
        g->gc->Store(g->classvars, variables[draggedObject], kroslot::object(array));
    });
}
