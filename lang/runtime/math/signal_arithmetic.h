// Element-wise arithmetic on Signals, in single precision. A suffix gives the operands' shapes: `x` is a
// Signal and `f` a number. Unless said otherwise the result is a new Signal, as long as the shortest
// operand; making it may collect, so the operands must be reachable. No class is checked here.
#pragma once

#include "foundation/numbers/operators.h"
#include "lang/runtime/classes/class.h"

struct VMGlobals;

// Null unless the slot holds a Signal, or an instance of a subclass.
inline KroObject* signalOrNull(kroslot slot)
{
    return isKindOfSlot(slot, class_signal) && slot.asObject()->obj_format == obj_float ? slot.asObject()
                                                                                        : nullptr;
}

// A subclass does not count.
inline bool IsSignal(kroslot slot)
{
    return slot.isObject() && slot.asObject()->classptr == class_signal;
}

// Of `size` elements, which the caller writes.
KroObject* newKroSignal(VMGlobals* g, int size);

// These answer null for an operator that Signals lack.
KroObject* signal_unary(VMGlobals* g, UnaryOp op, const KroObject* a);
KroObject* signal_binary_xx(VMGlobals* g, BinaryOp op, const KroObject* a, const KroObject* b);
KroObject* signal_binary_xf(VMGlobals* g, BinaryOp op, const KroObject* a, float x);
KroObject* signal_binary_fx(VMGlobals* g, BinaryOp op, float x, const KroObject* b);

// 1 where the test holds, else 0.
KroObject* signal_negative(VMGlobals* g, const KroObject* a);
KroObject* signal_positive(VMGlobals* g, const KroObject* a);
KroObject* signal_strictly_positive(VMGlobals* g, const KroObject* a);

// Negates every other element, keeping the last: ring modulation at half the sample rate.
KroObject* signal_nyqring(VMGlobals* g, const KroObject* a);

KroObject* signal_clip_f(VMGlobals* g, KroObject* a, float lo, float hi);
KroObject* signal_clip_x(VMGlobals* g, const KroObject* a, const KroObject* lo, const KroObject* hi);
KroObject* signal_wrap_x(VMGlobals* g, const KroObject* a, const KroObject* lo, const KroObject* hi);
KroObject* signal_fold_x(VMGlobals* g, const KroObject* a, const KroObject* lo, const KroObject* hi);

// These three change `a` and answer it.
KroObject* signal_wrap_f(VMGlobals* g, KroObject* a, float lo, float hi);
KroObject* signal_fold_f(VMGlobals* g, KroObject* a, float lo, float hi);
KroObject* signal_fill(KroObject* a, float x);

// Compares as floats do: 0 equals -0, and a NaN equals nothing.
bool signal_equal_xx(VMGlobals* g, const KroObject* a, const KroObject* b);
