// The intrinsic classes and a collector, without a class library.
#pragma once

#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/memory/pools.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/objects/object_world.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <new>

// Tests build a small world in order: the constructor sets up pools and classes, define() adds
// methods, and start() builds the method table and the collector. Until start() has run gc is
// null, so newArray(), store(), enter() and leave() must come after it.
class BareWorld {
public:
    BareWorld()
    {
        kro_init_mem_pools();
        resetObjectWorld();
    }

    // A method with `this` as its only argument.
    static KroMethod* define(KroClass* cls, std::string_view selector)
    {
        KroMethod* method = newKroMethod();
        method->name = kroslot::symbol(getsym(selector));
        method->ownerClass = kroslot::object(cls);
        method->code = kroslot::object(newKroInt8Array(nullptr, 1, objConstant, false));
        method->prototypeFrame = o_onenilarray;
        method->argNames = o_argnamethis;
        method->raw.numArgs = method->raw.posArgs = method->raw.numtemps = 1;
        // In bytes: the fixed slots plus one for `this`, the same count that enter() sets as the
        // frame's size.
        method->raw.frameSize = (frameFixedSlots + 1) * sizeof(kroslot);
        addMethod(cls, method);
        return method;
    }

    // Numbers the classes, builds the method table and makes the collector.
    void start(bool stress = false)
    {
        define(class_interpreter, "functionCompileContext");
        buildClassTree();
        // Numbering restarts at zero so that a second world in the same process does not continue
        // from the first.
        gNumClasses = 0;
        indexClassTree(class_object);
        setSelectorFlags();
        buildBigMethodMatrix();

        constexpr size_t chunkSize = 131072;
        gCollectorStress = stress;
        gc =
            new (kro_pool_runtime->Alloc(sizeof(KroGC))) KroGC(g, kro_pool_runtime, class_process, chunkSize);
    }

    // An Array of nils.
    KroObject* newArray(int size, bool collect = false)
    {
        return instantiateObject(gc, class_array, size, true, collect);
    }

    // The stack pointer rests on the last pushed slot, so it moves before the write.
    KroObject* push(KroObject* object)
    {
        *++g->sp = kroslot::object(object);
        return object;
    }

    void store(KroObject* object, int index, const KroObject* value)
    {
        // Goes through the collector instead of assigning the slot, so that it learns of the new
        // reference.
        gc->Store(object, object->slots()[index], kroslot::objectOrNil(value));
    }

    // Makes a frame for the method the current one.
    KroFrame* enter(KroMethod* method, bool collect = false)
    {
        KroFrame* frame = gc->NewFrame(method->raw.frameSize, 0, obj_slot, collect);
        frame->size = frameFixedSlots + method->raw.numtemps;
        // Covers the fixed slots too, so it has to come before the fields below are set.
        nilSlots(frame->slots(), frame->size);
        frame->method = kroslot::object(method);
        // The outermost frame has o_zero as its caller.
        frame->caller = g->frame ? kroslot::object(g->frame) : o_zero;
        frame->ip = kroslot::rawPointer(nullptr);
        return g->frame = frame;
    }

    void leave()
    {
        KroFrame* frame = g->frame;
        // The caller is read before the frame is freed, and nothing may still refer to the frame
        // afterwards.
        g->frame = frame->callerFrame();
        gc->Free(frame);
    }

    VMGlobals* const g = gMainVMGlobals;
    KroGC* gc = nullptr;
};
