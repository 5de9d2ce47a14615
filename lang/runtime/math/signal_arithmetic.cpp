/*
 * Runs an operator over Signals as a loop in which the operator is a compile-time constant.
 * signal_unary and the three signal_binary functions test hasSignalForm and then call through
 * unaryForms or binaryForms, tables indexed by the operator's number. The loops there hand a
 * formula to mapElements, which allocates the result and fills it. Clipping and the sign tests use
 * mapElements directly, while signal_wrap_f, signal_fold_f and signal_fill write into their
 * operand and allocate nothing.
 */
#include "lang/runtime/math/signal_arithmetic.h"

#include "foundation/numbers/float_operators.h"
#include "lang/runtime/objects/creation.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The one loop: a new Signal whose element i is `formula` of the operands' elements i.
template <class Formula, class... Signals>
KroObject* mapElements(VMGlobals* g, Formula formula, const Signals*... operands)
{
    const int size = std::min({operands->size...});
    KroObject* result = newKroSignal(g, size);
    float* out = result->data<float>();
    for (int i = 0; i < size; ++i)
        out[i] = formula(operands->template data<float>()[i]...);
    return result;
}

KroObject* copyOf(VMGlobals* g, const KroObject* a)
{
    KroObject* result = newKroSignal(g, a->size);
    std::ranges::copy(a->elements<float>(), result->data<float>());
    return result;
}

constexpr bool hasSignalForm(UnaryOp op)
{
    using enum UnaryOp;
    // The ranges follow the enum's order, so an operator inserted or moved between two ends
    // changes what Signals support. formsOf reads this at compile time to fill the tables, and the
    // entry points read it again before a call.
    return op == neg || op == abs || (op >= sign && op <= reciprocal) || (op >= log && op <= tanh)
           || op == distort || op == softclip;
}

constexpr bool hasSignalForm(BinaryOp op)
{
    using enum BinaryOp;
    return op <= divide || op == min || op == max || (op >= ring1 && op <= wrap2);
}

// Several of these differ from a Float's formula at NaN, at a negative bound or in the last bit.
template <BinaryOp op>
float binaryElement(float p, float q)
{
    // clang-format off
    switch (op) {
    // Signals do not floor an integer division: 7 and 2 give 3.5.
    case BinaryOp::intDiv:
    case BinaryOp::divide:   return p / q;
    // A NaN on either side fails the comparison, so min and max then answer q.
    case BinaryOp::min:      return p < q ? p : q;
    case BinaryOp::max:      return p > q ? p : q;
    case BinaryOp::absdif:   return std::abs(p - q);
    case BinaryOp::thresh:   return p < q ? 0 : p;
    case BinaryOp::amclip:   return q <= 0 ? 0 : p * q;
    case BinaryOp::scaleneg: return p < 0 ? p * q : p;
    case BinaryOp::clip2:    return p > q ? q : p < -q ? -q : p;
    // What clip2 cuts off: with q 2, 5 gives 3, -5 gives -3 and 1 gives 0.
    case BinaryOp::excess:   return p > q ? p - q : p < -q ? p + q : 0;
    case BinaryOp::fold2:    return qz_fold(p, -q, q);
    case BinaryOp::wrap2:    return qz_wrap(p, -q, q);
    default:                 return polynomialBinary(op, p, q);
    }
    // clang-format on
}

// Whether `op x` leaves every element as it is. Those are copied, which also keeps the sign of a zero.
constexpr bool isIdentity(BinaryOp op, float x)
{
    using enum BinaryOp;
    if (op == add || op == sub)
        return x == 0;
    return (op == mul || op == intDiv || op == divide || op == amclip) && x == 1;
}

template <UnaryOp op>
KroObject* unary(VMGlobals* g, const KroObject* a)
{
    return mapElements(
        g, [g](float p) { return floatUnary(op, p, *g->rgen); }, a);
}

template <BinaryOp op>
KroObject* signalWithSignal(VMGlobals* g, const KroObject* a, const KroObject* b)
{
    return mapElements(
        g, [](float p, float q) { return binaryElement<op>(p, q); }, a, b);
}

template <BinaryOp op>
KroObject* signalWithNumber(VMGlobals* g, const KroObject* a, float x)
{
    // The shortcut still answers a new Signal, so later changes to the result do not reach `a`.
    if (isIdentity(op, x))
        return copyOf(g, a);
    // Dividing once and multiplying in the loop can differ in the last bit from p / q, the form
    // used between two Signals. ring4 squares x once in the same way: p 2 and x 3 give 2 * 2 * 3 -
    // 2 * 9 = -6.
    if constexpr (op == BinaryOp::intDiv || op == BinaryOp::divide)
        return mapElements(
            g, [reciprocal = 1 / x](float p) { return p * reciprocal; }, a);
    else if constexpr (op == BinaryOp::ring4)
        return mapElements(
            g, [x, square = x * x](float p) { return p * p * x - p * square; }, a);
    else
        return mapElements(
            g, [x](float p) { return binaryElement<op>(p, x); }, a);
}

template <BinaryOp op>
KroObject* numberWithSignal(VMGlobals* g, float x, const KroObject* b)
{
    // These four commute, so the loop with the number on the right serves. For min and max the
    // number is then q in both orders, and replaces a NaN element either way.
    if constexpr (op == BinaryOp::add || op == BinaryOp::mul || op == BinaryOp::min || op == BinaryOp::max)
        return signalWithNumber<op>(g, b, x);
    else
        return mapElements(
            g, [x](float q) { return binaryElement<op>(x, q); }, b);
}

// An operator's loops; null where Signals lack the operator.
struct UnaryForms {
    KroObject* (*x)(VMGlobals*, const KroObject*) = nullptr;
};

struct BinaryForms {
    KroObject* (*xx)(VMGlobals*, const KroObject*, const KroObject*) = nullptr;
    KroObject* (*xf)(VMGlobals*, const KroObject*, float) = nullptr;
    KroObject* (*fx)(VMGlobals*, float, const KroObject*) = nullptr;
};

template <UnaryOp op>
constexpr UnaryForms formsOf()
{
    if constexpr (hasSignalForm(op))
        return {unary<op>};
    return {};
}

template <BinaryOp op>
constexpr BinaryForms formsOf()
{
    if constexpr (hasSignalForm(op))
        return {signalWithSignal<op>, signalWithNumber<op>, numberWithSignal<op>};
    return {};
}

template <class Op, size_t... number>
constexpr auto formsByNumber(std::index_sequence<number...>)
{
    // Entry n belongs to Op(n), so lookups by size_t(op) rely on the enum counting from 0 without
    // gaps.
    return std::array{formsOf<Op(number)>()...};
}

constexpr auto unaryForms = formsByNumber<UnaryOp>(std::make_index_sequence<numUnaryOps>());
constexpr auto binaryForms = formsByNumber<BinaryOp>(std::make_index_sequence<numBinaryOps>());

// The lower bound is tested first, which shows when the bounds cross.
float clipElement(float a, float lo, float hi)
{
    // With lo 3 and hi 1, 2 gives 3 and 5 gives 1. A NaN fails both tests and passes through.
    return a < lo ? lo : a > hi ? hi : a;
}

} // namespace

KroObject* newKroSignal(VMGlobals* g, int size)
{
    KroObject* signal = newEmptyArray(g->gc, class_signal, obj_float, size, 0, true);
    // The collector hands out objects of size 0, so the length has to be set here.
    signal->size = size;
    return signal;
}

KroObject* signal_unary(VMGlobals* g, UnaryOp op, const KroObject* a)
{
    // The test keeps a null entry from being called, here and in the three functions below.
    return hasSignalForm(op) ? unaryForms[size_t(op)].x(g, a) : nullptr;
}

KroObject* signal_binary_xx(VMGlobals* g, BinaryOp op, const KroObject* a, const KroObject* b)
{
    return hasSignalForm(op) ? binaryForms[size_t(op)].xx(g, a, b) : nullptr;
}

KroObject* signal_binary_xf(VMGlobals* g, BinaryOp op, const KroObject* a, float x)
{
    return hasSignalForm(op) ? binaryForms[size_t(op)].xf(g, a, x) : nullptr;
}

KroObject* signal_binary_fx(VMGlobals* g, BinaryOp op, float x, const KroObject* b)
{
    return hasSignalForm(op) ? binaryForms[size_t(op)].fx(g, x, b) : nullptr;
}

KroObject* signal_negative(VMGlobals* g, const KroObject* a)
{
    return mapElements(
        g, [](float p) { return float(p < 0); }, a);
}

KroObject* signal_positive(VMGlobals* g, const KroObject* a)
{
    // -0 counts as positive here, and a NaN gives 0, as in the other two tests.
    return mapElements(
        g, [](float p) { return float(p >= 0); }, a);
}

KroObject* signal_strictly_positive(VMGlobals* g, const KroObject* a)
{
    return mapElements(
        g, [](float p) { return float(p > 0); }, a);
}

KroObject* signal_nyqring(VMGlobals* g, const KroObject* a)
{
    KroObject* result = copyOf(g, a);
    float* out = result->data<float>();
    // Counting down from the second last element settles which half is negated: size 5 changes 3
    // and 1, size 4 changes 2 and 0. Sizes 0 and 1 skip the loop.
    for (int i = result->size - 2; i >= 0; i -= 2)
        out[i] = -out[i];
    return result;
}

KroObject* signal_clip_f(VMGlobals* g, KroObject* a, float lo, float hi)
{
    return mapElements(
        g, [lo, hi](float p) { return clipElement(p, lo, hi); }, a);
}

KroObject* signal_clip_x(VMGlobals* g, const KroObject* a, const KroObject* lo, const KroObject* hi)
{
    return mapElements(g, clipElement, a, lo, hi);
}

KroObject* signal_wrap_x(VMGlobals* g, const KroObject* a, const KroObject* lo, const KroObject* hi)
{
    return mapElements(g, qz_wrap<float>, a, lo, hi);
}

KroObject* signal_fold_x(VMGlobals* g, const KroObject* a, const KroObject* lo, const KroObject* hi)
{
    return mapElements(g, qz_fold<float>, a, lo, hi);
}

KroObject* signal_wrap_f(VMGlobals*, KroObject* a, float lo, float hi)
{
    for (float& element : a->elements<float>())
        element = qz_wrap(element, lo, hi);
    return a;
}

KroObject* signal_fold_f(VMGlobals*, KroObject* a, float lo, float hi)
{
    for (float& element : a->elements<float>())
        element = qz_fold(element, lo, hi);
    return a;
}

KroObject* signal_fill(KroObject* a, float x)
{
    std::ranges::fill(a->elements<float>(), x);
    return a;
}

bool signal_equal_xx(VMGlobals*, const KroObject* a, const KroObject* b)
{
    // The lengths are compared too, so Signals of different sizes are unequal even when one starts
    // with the other.
    return std::ranges::equal(a->elements<float>(), b->elements<float>());
}
