// Values as Strings, and Strings to the post window.
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/slot_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

int prObjectString(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    if (const KroSymbol* symbol = call.receiver().asSymbol())
        return call.answer(symbol->text());
    char text[slotTextSize];
    return postString(call.receiver(), text) ? call.answer(std::string_view(text)) : primFailed;
}

int prAsCompileString(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    if (const KroSymbol* symbol = call.receiver().asSymbol())
        return call.answer('\'' + std::string(symbol->text()) + '\'');
    char text[slotTextSize];
    if (int failure = asCompileString(call.receiver(), text))
        return failure;
    return call.answer(std::string_view(text));
}

namespace {

// The text of a number as the Printer writes it, or its source as the SourcePrinter does, into room for
// at least `slotTextSize` bytes; answers its length. Integers, the common case, are written without the
// general formatting.
size_t numberText(kroslot number, bool asSource, char* text)
{
    if (number.isInt())
        return size_t(std::to_chars(text, text + slotTextSize, number.asInt()).ptr - text);
    if (asSource)
        asCompileString(number, text);
    else
        postString(number, text);
    return std::strlen(text);
}

} // namespace

// The text given, followed by the texts of an Array's elements with commas between them, as the Printer
// writes them (or their sources, as the SourcePrinter does), when every element is an Integer or a Float;
// nil otherwise. A message for each would cost many times as much. The length is counted first, so that
// the text is written once, straight into the String that holds it: in place while its capacity lasts,
// else in one copy with room for it all.
int prArrayAppendNumbersText(VMGlobals* g, int numArgsPushed)
{
    constexpr std::string_view separator = ", ";
    const PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = call.receiver().asArray();
    KroObject* text = call.arg(1).withFormat(obj_char);
    const bool asSource = call.arg(2).asBool().value_or(false);
    if (!array || !text
        || !std::ranges::all_of(array->elements(), [](kroslot item) { return item.isNumber(); }))
        return call.answerNil();
    char piece[slotTextSize];
    int64_t length = text->size;
    for (kroslot item : array->elements())
        length += int64_t(numberText(item, asSource, piece));
    length += std::max<int64_t>(array->size - 1, 0) * std::ssize(separator);
    if (length > std::numeric_limits<int32_t>::max())
        return call.answerNil();

    if (length > text->capacity() || text->isImmutable()) {
        KroObject* copy = newKroStringN(g->gc, length, 0, true);
        std::ranges::copy(text->text(), copy->data<char>());
        copy->size = text->size;
        text = copy;
    }
    char* end = text->data<char>() + text->size;
    for (kroslot item : array->elements()) {
        if (end != text->data<char>() + text->size)
            end = std::ranges::copy(separator, end).out;
        end = std::ranges::copy_n(piece, std::ptrdiff_t(numberText(item, asSource, piece)), end).out;
    }
    text->size = int32_t(length);
    return call.answer(text);
}

// As "%g" with that precision, whatever the locale.
int prFloat_AsStringPrec(VMGlobals* g, int numArgsPushed)
{
    constexpr int maxPrecision = 240; // leaves room for a sign, a point and an exponent
    const PrimitiveCall call(g, numArgsPushed);
    double value = 0;
    int precision = 0;
    if (int failure = call.readAll(value, precision))
        return failure;
    if (std::isnan(value)) // whatever its sign
        return call.answer(std::string_view("nan"));
    char text[slotTextSize];
    const char* end = std::to_chars(text, std::end(text), value, std::chars_format::general,
                                    qz_clip(precision, 0, maxPrecision))
                          .ptr;
    return call.answer(std::string_view(text, end));
}

int prClassString(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    return call.answer(std::string_view(nameOf(classOfSlot(call.receiver()))));
}

int prPostString(VMGlobals* g, int numArgsPushed)
{
    const std::optional<std::string_view> text = PrimitiveCall(g, numArgsPushed).receiver().asString();
    if (!text)
        return primWrongType;
    postText(*text);
    return primOk;
}

// In one piece, so that no other thread's text comes between the line and its end. A NUL ends the text,
// but not the line.
int prPostLine(VMGlobals* g, int numArgsPushed)
{
    const std::optional<std::string_view> text = PrimitiveCall(g, numArgsPushed).receiver().asString();
    if (!text)
        return primWrongType;
    postText(std::string(text->substr(0, text->find('\0'))) + '\n');
    return primOk;
}
