// The call chain as language objects. Frames are freed by hand when their calls return, so the language
// gets a DebugFrame for each: a snapshot that it may keep.
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/primitive_call.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

struct KroDebugFrame : KroObject {
    kroslot functionDef;
    kroslot args; // an Array, or nil when there are none
    kroslot vars;
    kroslot caller;
    kroslot context;
    kroslot address; // of the FunctionDef, as a raw pointer
};

// Makes one DebugFrame for each frame, however many ways lead to it. Nothing collects meanwhile, so the
// new objects need neither a root nor the barrier.
class Snapshot {
public:
    Snapshot(KroGC* gc, KroClass* debugFrameClass) : mGC(gc), mClass(debugFrameClass) {}

    kroslot take(const KroFrame* top)
    {
        const kroslot result = MakeDebugFrame(top);
        while (!mUnfilled.empty()) {
            const KroFrame* frame = mUnfilled.back();
            mUnfilled.pop_back();
            fill(mDebugFrames[frame], frame);
        }
        return result;
    }

private:
    // Nil for no frame.
    kroslot MakeDebugFrame(const KroFrame* frame)
    {
        if (!frame)
            return o_nil;
        KroDebugFrame*& debugFrame = mDebugFrames[frame];
        if (!debugFrame) {
            debugFrame = static_cast<KroDebugFrame*>(instantiateObject(mGC, mClass, 0, false, false));
            mUnfilled.push_back(frame);
        }
        return kroslot::object(debugFrame);
    }

    void fill(KroDebugFrame* debugFrame, const KroFrame* frame)
    {
        const KroBlock* def = frame->method.asObject<KroBlock>();
        debugFrame->functionDef = frame->method;
        debugFrame->args = arrayOrNil(frame->vars(), def->raw.posArgs);
        debugFrame->vars = arrayOrNil(frame->vars() + def->raw.posArgs, def->raw.numVars);
        debugFrame->caller = MakeDebugFrame(frame->callerFrame());
        debugFrame->context = MakeDebugFrame(frame->context.objectOrNull<KroFrame>());
        debugFrame->address = kroslot::rawPointer(def);
    }

    kroslot arrayOrNil(const kroslot* values, int count)
    {
        if (count == 0)
            return o_nil;
        KroObject* array = newKroArray(mGC, count, 0, false);
        std::copy_n(values, count, array->slots());
        array->size = count;
        return kroslot::object(array);
    }

    KroGC* mGC;
    KroClass* mClass;
    std::unordered_map<const KroFrame*, KroDebugFrame*> mDebugFrames;
    std::vector<const KroFrame*> mUnfilled;
};

} // namespace

int prGetBackTrace(VMGlobals* g, int numArgsPushed)
{
    KroClass* cls = getsym("DebugFrame")->classobj;
    if (!cls || isIndexable(cls) || numInstVars(cls) < slotCountOf<KroDebugFrame>)
        return primFailed;
    PrimitiveCall(g, numArgsPushed).answer(Snapshot(g->gc, cls).take(g->frame));
    g->gc->CollectIfDue();
    return primOk;
}
