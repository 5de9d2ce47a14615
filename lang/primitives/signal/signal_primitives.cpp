// The primitives of Signal and Wavetable. The receiver may be any array of floats.
#include "foundation/numbers/wavetable.h"
#include "foundation/streams/c_locale.h"
#include "lang/primitives/arrays/array_elements.h"
#include "lang/primitives/groups.h"
#include "lang/primitives/signal/edits.h"
#include "lang/primitives/signal/transforms.h"
#include "lang/runtime/math/signal_arithmetic.h"
#include "lang/runtime/post/post.h"

namespace {

// Gives null for a receiver that is not an array of floats; the callers turn that into
// primWrongType before they touch any samples.
KroObject* receiverFloats(PrimitiveCall call)
{
    return call.receiver().withFormat(obj_float);
}

// The measure is a template argument, so each one becomes a plain function that fits the primitive
// table.
template <float (*measure)(Samples)>
int prMeasure(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* signal = receiverFloats(call);
    return signal ? call.answer(measure(signal->elements<float>())) : primWrongType;
}

// Calls `edit` with the receiver's samples and with the arguments, read as the types given.
template <auto edit, class... Parameters>
int prEdit(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* signal = receiverFloats(call);
    // The parameters are by-value copies that serve as storage: `read` fills them from the
    // language's arguments in order, and a nonzero result means that one did not fit. The edit
    // runs after all have been read, so a bad argument leaves the samples untouched.
    const auto readAndEdit = [&](Parameters... values) {
        if (!signal || call.read(values...))
            return primWrongType;
        edit(signal->elements<float>(), values...);
        return primOk;
    };
    // The default values exist to give the lambda its variables; `read` replaces them.
    return readAndEdit(Parameters()...);
}

// Nil stands for the first or the last sample.
using Bound = std::optional<int>;

template <auto edit, class... Rest>
void editRange(Samples samples, Bound start, Bound end, Rest... rest)
{
    // A nil end becomes the size, one past the last index, which the edit's own clamping brings
    // back. With 8 samples, nil and nil give 0 to 8, treated as 0 to 7.
    edit(samples, start.value_or(0), end.value_or(samples.size()), rest...);
}

// The same as prEdit, for an edit whose first two arguments are the ends of a range.
template <auto edit, class... Rest>
constexpr PrimitiveHandler prEditRange = prEdit<editRange<edit, Rest...>, Bound, Bound, Rest...>;

// The source is borrowed from the argument, without a copy, so it may be the receiver itself. The
// index may be negative or beyond the target, since the mix limits itself to the overlap.
template <void (*mix)(Samples target, Samples source, int index)>
int prMix(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* target = receiverFloats(call);
    KroObject* source = signalOrNull(call.arg(1));
    const auto index = call.arg(2).asInt();
    if (!target || !source || !index)
        return primWrongType;
    mix(target->elements<float>(), source->elements<float>(), *index);
    return primOk;
}

int prSignalFill(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    KroObject* signal = receiverFloats(call);
    const auto value = call.arg(1).asFloat();
    // The fill is evaluated after both checks have passed, so a wrong value changes nothing.
    return signal && value ? call.answer(signal_fill(signal, *value)) : primWrongType;
}

KroObject* signal_rotate(VMGlobals* g, const KroObject* signal, int places)
{
    KroObject* result = rotated(g, signal, places);
    // The receiver may be another kind of float array, but the answer is marked as a Signal.
    result->classptr = class_signal;
    return result;
}

int prSignalRotate(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* signal = receiverFloats(call);
    const auto places = call.arg(1).asInt();
    return signal && places ? call.answer(signal_rotate(g, signal, *places)) : primWrongType;
}

std::string describeEnds(std::span<const float> samples)
{
    // An empty span has no front or back to read.
    if (samples.empty())
        return "[none]";
    // A NaN would print with its sign.
    const auto plain = [](float sample) { return kroslot::foreignFloat(sample).asFloat(); };
    // `%g` writes the decimal separator of the current locale, so this scope has to last until the
    // text is formatted.
    const CLocaleScope locale;
    // Each number takes at most 12 characters, such as -1.17549e-38, so the whole text needs 30
    // and the final NUL.
    char text[64];
    std::snprintf(text, sizeof text, "[%g .. %g]", plain(samples.front()), plain(samples.back()));
    return text;
}

int prSignalString(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* signal = receiverFloats(call);
    return signal ? call.answer(nameOf(signal->classptr) + describeEnds(signal->elements<float>()))
                  : primWrongType;
}

int prSignalAsWavetable(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* signal = receiverFloats(call);
    if (!signal)
        return primWrongType;
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8 and is
    // refused. Zero passes too.
    if (signal->size & (signal->size - 1)) {
        error("Signal size not a power of two.\n");
        return primFailed;
    }
    // A wavetable holds two floats for each sample, so 512 samples need 1024.
    KroObject* wavetable = newKroSignal(g, 2 * signal->size);
    // The object is made as a Signal, so its class is changed before it is answered.
    wavetable->classptr = class_wavetable;
    SignalAsWavetable(signal->data<float>(), wavetable->data<float>(), signal->size);
    return call.answer(wavetable);
}

int prWavetableAsSignal(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* wavetable = receiverFloats(call);
    if (!wavetable)
        return primWrongType;
    // The reverse of the doubling above: 1024 floats give 512 samples. The conversion is told the
    // size of the new signal, not that of the wavetable.
    KroObject* signal = newKroSignal(g, wavetable->size / 2);
    WavetableAsSignal(wavetable->data<float>(), signal->data<float>(), signal->size);
    return call.answer(signal);
}

// These names bind the templates to their edits. The types listed after an edit must follow the
// order of the language's arguments, because they decide how each is read.
constexpr PrimitiveHandler prSignalPeak = prMeasure<signal_findpeak>;
constexpr PrimitiveHandler prSignalNormalize = prEditRange<signal_normalize_range>;
constexpr PrimitiveHandler prSignalNormalizeTransferFn = prEdit<signal_normalize_transfer_fn>;
constexpr PrimitiveHandler prSignalIntegral = prMeasure<signal_integral>;
constexpr PrimitiveHandler prSignalReverse = prEditRange<signal_reverse_range>;
constexpr PrimitiveHandler prSignalInvert = prEditRange<signal_invert_range>;
constexpr PrimitiveHandler prSignalScale = prEdit<signal_scale, float>;
constexpr PrimitiveHandler prSignalOffset = prEdit<signal_offset, float>;
constexpr PrimitiveHandler prSignalOverDub = prMix<signal_overdub>;
constexpr PrimitiveHandler prSignalOverWrite = prMix<signal_overwrite>;
// The two bounds come from prEditRange, so just the start and end levels are listed here.
constexpr PrimitiveHandler prSignalFade = prEditRange<signal_fade_range, float, float>;
// The phase is read as a double, to match the precision in which the edit advances it.
constexpr PrimitiveHandler prSignalAddHarmonic = prEdit<signal_add_harmonic, float, float, double>;
constexpr PrimitiveHandler prSignalAddChebyshev = prEdit<signal_add_chebyshev, float, float>;

} // namespace

void initSignalPrimitives()
{
    // The number counts the receiver: _SignalPeak takes no argument and has 1, and _SignalFade has
    // 5 for its receiver, two bounds and two levels. It must agree with the arguments that the
    // handler reads. The two transforms at the end are defined apart from the handlers here.
    definePrimitives({
        {"_SignalPeak", prSignalPeak, 1},
        {"_SignalNormalize", prSignalNormalize, 3},
        {"_SignalNormalizeTransferFn", prSignalNormalizeTransferFn, 1},
        {"_SignalIntegral", prSignalIntegral, 1},
        {"_SignalReverse", prSignalReverse, 3},
        {"_SignalInvert", prSignalInvert, 3},
        {"_SignalRotate", prSignalRotate, 2},
        {"_SignalFill", prSignalFill, 2},
        {"_SignalScale", prSignalScale, 2},
        {"_SignalOffset", prSignalOffset, 2},
        {"_SignalOverDub", prSignalOverDub, 3},
        {"_SignalOverWrite", prSignalOverWrite, 3},
        {"_SignalFade", prSignalFade, 5},
        {"_SignalAddHarmonic", prSignalAddHarmonic, 4},
        {"_SignalAddChebyshev", prSignalAddChebyshev, 3},
        {"_SignalString", prSignalString, 1},
        {"_SignalAsWavetable", prSignalAsWavetable, 1},
        {"_WavetableAsSignal", prWavetableAsSignal, 1},
        {"_Signal_FFT", prSignal_FFT, 3},
        {"_Signal_IFFT", prSignal_IFFT, 3},
    });
}
