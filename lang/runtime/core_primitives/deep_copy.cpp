// Copying and freezing all that can be reached from an object. Both first walk the whole graph, so a
// failure changes nothing.
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/core_primitives/function_defs.h"
#include "lang/runtime/core_primitives/graph_walker.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/symbol.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Code and the running machinery are shared by a graph and its copy. A copy of a definition would be
// code that the compiler has not made, and that the language could change.
bool isCopied(const KroObject* object)
{
    const KroClass* const shared[] = {class_class,  class_process, class_interpreter, class_func,
                                      class_fundef, class_thread,  class_frame};
    return std::ranges::none_of(shared, [object](const KroClass* cls) { return isKindOf(object, cls); });
}

// Keeps sharing and cycles. The copies are all new and nothing collects, so they need no barrier.
kroslot doDeepCopy(KroGC* gc, kroslot root)
{
    GraphWalker walker;
    walker.walk(root, isCopied);

    std::pmr::vector<KroObject*> copies(walker.memory());
    copies.reserve(walker.objects().size());
    for (const KroObject* object : walker.objects()) {
        copies.push_back(copyObject(gc, object, false));
        copies.back()->obj_flags &= ~objVisited;
    }

    const auto counterpart = [&copies](kroslot slot) {
        const KroObject* object = slot.objectOrNull();
        return object && GraphWalker::isNumbered(object)
                   ? kroslot::object(copies[GraphWalker::numberOf(object)])
                   : slot;
    };
    for (KroObject* copy : copies) {
        if (copy->hasSlots())
            std::ranges::transform(copy->elements(), copy->slots(), counterpart);
    }
    return counterpart(root);
}

bool needsFreezing(const KroObject* object)
{
    if (object->isPermanent())
        return false;
    const std::pair<const KroClass*, const char*> refusals[] = {
        {class_process, "cannot freeze Process.\n"}, {class_interpreter, "cannot freeze Interpreter.\n"},
        {class_method, "cannot freeze Methods.\n"},  {class_thread, "cannot freeze Threads.\n"},
        {class_frame, "cannot freeze Frames.\n"},
    };
    for (const auto& [cls, message] : refusals) {
        if (isKindOf(object, cls))
            throw std::runtime_error(message);
    }
    if (isKindOf(object, class_func) && !isClosedFunction(object))
        throw std::runtime_error("open Function can not be frozen.\n");
    // A Function runs only a definition as immutable as the compiler makes it, so freezing must not make
    // one out of anything else.
    if (isKindOf(object, class_fundef) && !object->isImmutable())
        throw std::runtime_error("cannot freeze a FunctionDef that no compiler made.\n");
    return true;
}

void doDeepFreeze(KroGC* gc, kroslot root)
{
    GraphWalker walker;
    walker.walk(root, needsFreezing);
    for (KroObject* object : walker.objects())
        gc->BecomePermanent(object);
}

// What `rehashAll` follows: the elements of an Array and the variables of a plain object, of what is
// mutable, but nothing of the running machinery or of a server.
const KroClass* gServerClass = nullptr;

bool holdsTables(const KroObject* object)
{
    const KroClass* const closed[] = {class_process, class_interpreter, class_func,
                                      class_thread,  class_frame,       gServerClass};
    return !object->isImmutable() && (object->obj_format == obj_notindexed || isKindOf(object, class_array))
           && std::ranges::none_of(closed,
                                   [object](const KroClass* cls) { return cls && isKindOf(object, cls); });
}

int report(const std::exception& exception)
{
    error("%s", exception.what());
    return primFailed;
}

} // namespace

int prDeepCopy(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    try {
        call.answer(doDeepCopy(g->gc, call.receiver()));
    } catch (const std::exception& exception) {
        return report(exception);
    }
    g->gc->CollectIfDue();
    return primOk;
}

// The Sets and Dictionaries that `rehashAll` repairs, each once.
int prObjectHashedParts(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const KroClass* hashed = getsym("HashedCollection")->classobj;
    if (!hashed)
        return primFailed;
    gServerClass = getsym("Server")->classobj;
    const auto isTable = [hashed](const KroObject* object) { return isKindOf(object, hashed); };
    KroObject* result;
    {
        GraphWalker walker;
        walker.walk(call.receiver(), holdsTables);
        // Counted first, into an Array of that size; nothing may collect while the walker marks.
        result = newKroArray(g->gc, std::ranges::count_if(walker.objects(), isTable), 0, false);
        for (KroObject* object : walker.objects())
            if (isTable(object))
                result->slots()[result->size++] = kroslot::object(object);
    }
    call.answer(result);
    g->gc->CollectIfDue();
    return primOk;
}

int prDeepFreeze(VMGlobals* g, int numArgsPushed)
{
    try {
        doDeepFreeze(g->gc, PrimitiveCall(g, numArgsPushed).receiver());
    } catch (const std::exception& exception) {
        return report(exception);
    }
    return primOk;
}
