/*
 * Implements the FFT primitives of Signal in both directions with one routine, steered by a table
 * of functions and messages. It checks the parts and the cosine table, creates the resulting
 * Complex, transforms a zero-padded copy of the input in interleaved form, and splits that copy
 * into the two Signals of the answer. The receiver and the arguments are not modified.
 */
#include "lang/primitives/signal/transforms.h"

#include "lang/primitives/signal/fft.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/math/signal_arithmetic.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int numParts = 2; // real and imaginary

// What differs between the two directions. The last message is a format that takes the actual and
// the expected size, in that order.
struct Direction {
    void (*complexTransform)(float* pairs, int order);
    void (*realTransform)(float* samples, int order); // null when there is none
    const char* badImaginaryPart;
    const char* noCosineTable;
    const char* wrongTableSize;
};

constexpr Direction forward{
    ffts,
    rffts,
    "Signal::fft imaginary part wrong type or length.\n",
    "Signal::fft must be provided a table containing 1/4 cycle of a cosine.\n",
    "Signal::fft cosine table wrong size (%d), expected %d.\n",
};

constexpr Direction inverse{
    iffts,
    nullptr,
    "Signal::ifft imaginary part wrong type or length.\n",
    "Signal::ifft must be provided a table containing 1/4 cycle of a cosine.\n",
    "Signal::ifft cosine table wrong size (%d), expected %d.\n",
};

// Only the size matters: the transforms compute their own coefficients.
bool checkCosineTable(const Direction& direction, const KroObject* table, int length)
{
    // A quarter cycle with both ends included: a length of 1024 asks for 257 points.
    const int expected = length / 4 + 1;
    if (!table)
        error("%s", direction.noCosineTable);
    else if (table->size != expected)
        error(direction.wrongTableSize, table->size, expected);
    return table && table->size == expected;
}

// A Complex of two Signals of `length` unwritten elements. Null when the library has no such class.
KroObject* newSpectrum(VMGlobals* g, int length)
{
    KroClass* complexClass = s_complex->classobj;
    // The slots below are written by index, so a class with fewer than two instance variables
    // cannot be used.
    if (!complexClass || numInstVars(complexClass) < numParts)
        return nullptr;
    KroObject* spectrum = instantiateObject(g->gc, complexClass, 0, false, true);
    for (int part = 0; part < numParts; ++part) {
        KroObject* signal = newEmptyArray(g->gc, class_signal, obj_float, numParts * length, 0, false);
        signal->size = length;
        // The reference goes in through the collector's Store, as the spectrum is an object that
        // it manages.
        g->gc->Store(spectrum, spectrum->slots()[part], kroslot::object(signal));
    }
    return spectrum;
}

// `imaginary` is null for the real transform.
std::vector<float> transformedPairs(const Direction& direction, const KroObject* real,
                                    const KroObject* imaginary, int length)
{
    // The length is a power of two, so its trailing zeros are its logarithm: 1024 gives 10.
    const int order = std::countr_zero(unsigned(length));
    // The vector starts as zeros, which provides the padding when the signal is shorter than
    // `length`.
    std::vector<float> pairs(numParts * length);
    if (!imaginary) {
        std::ranges::copy(real->elements<float>(), pairs.begin());
        // This writes the first `length` floats and leaves the rest zero. For 8 samples the answer
        // therefore has the terms 0 to 3, with the half-rate term as the imaginary part of element
        // 0, and zeros in elements 4 to 7.
        direction.realTransform(pairs.data(), order);
        return pairs;
    }
    for (int i = 0; i < real->size; ++i) {
        pairs[numParts * i] = real->data<float>()[i];
        pairs[numParts * i + 1] = imaginary->data<float>()[i];
    }
    direction.complexTransform(pairs.data(), order);
    return pairs;
}

int answerTransform(PrimitiveCall call, const Direction& direction)
{
    const KroObject* real = call.receiver().withFormat(obj_float);
    if (!real)
        return primWrongType;
    const kroslot second = call.arg(1);
    // A Float of zero in place of the imaginary part selects the real transform. An Integer 0 does
    // not, and neither does anything in the inverse direction, which has no real transform.
    const bool isReal = direction.realTransform && second.isFloat() && second.asFloat() == 0;
    const KroObject* imaginary = signalOrNull(second);
    // The sizes must match because the interleaving loop reads both parts up to the size of the
    // real one.
    if (!isReal && (!imaginary || imaginary->size != real->size)) {
        error("%s", direction.badImaginaryPart);
        return primFailed;
    }
    // Rounds up to a power of two: 1000 samples become 1024. An empty signal gives 1, and the next
    // test refuses it after the table has been checked.
    const int length = int(std::bit_ceil(unsigned(real->size)));
    if (!checkCosineTable(direction, call.arg(2).asKindOf(class_floatarray), length) || real->size == 0)
        return primFailed;
    KroObject* spectrum = newSpectrum(call.globals(), length);
    if (!spectrum)
        return primFailed;

    const std::vector<float> pairs = transformedPairs(direction, real, imaginary, length);
    // Undoes the interleaving: element 3 takes its real part from float 6 and its imaginary part
    // from float 7.
    for (int part = 0; part < numParts; ++part) {
        float* elements = spectrum->slots()[part].asObject()->data<float>();
        for (int i = 0; i < length; ++i)
            elements[i] = pairs[numParts * i + part];
    }
    return call.answer(spectrum);
}

} // namespace

int prSignal_FFT(VMGlobals* g, int numArgsPushed)
{
    return answerTransform(PrimitiveCall(g, numArgsPushed), forward);
}

int prSignal_IFFT(VMGlobals* g, int numArgsPushed)
{
    return answerTransform(PrimitiveCall(g, numArgsPushed), inverse);
}
