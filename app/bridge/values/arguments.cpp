/*
 * Turns the elements of a language array into the arguments of an invocation, each steered by the
 * type code of its parameter. The walk goes through the parameters in order; the kind of the
 * element picks a converter, and the converter checks that kind against the code. The answer keeps
 * a mismatch apart from a failure: a mismatch is reported at the end of the walk under the name of
 * the kind, while a failure hands its result code straight up. Bytes that are copied for an
 * argument are kept by the invocation, because the local buffers end with their converter.
 */
#include "app/bridge/bundle_api.h"
#include "app/bridge/objects/invocation.h"
#include "app/bridge/values/conversions.h"
#include "app/bridge/values/plain_values.h"
#include "app/bridge/values/wrappers.h"
#include "gui/views/slot_conversions.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"
#include "platform/desktop/graphics/qt_conversions.h"

namespace {

// A plain value, a failure, or neither when the element is of the wrong kind for the parameter.
struct Converted {
    // An optional that holds an invalid variant is a real answer, namely nil for an object or
    // pointer. An empty optional means that the element does not fit.
    std::optional<QVariant> value;
    int failure = primOk;
};

template <class Value>
Converted valueIf(bool fits, const Value& value)
{
    return fits ? Converted{QVariant::fromValue(value)} : Converted{};
}

Converted failed(int failure)
{
    return {std::nullopt, failure};
}

Converted failedWith(const char* message)
{
    postText(message);
    return failed(primFailed);
}

// For "@" the slot decides: 3 stays an int and 3.5 becomes a double. For "f" and "d" alike the
// plain value is a double.
Converted fromNumber(Argument number, std::string_view code)
{
    if (isIntegerCode(code) || (code == "@" && number.slot().isInt()))
        return {*number.asInt()};
    return valueIf(code == "f" || code == "d" || code == "@", *number.asDouble());
}

Converted fromBoolean(bool value, std::string_view code)
{
    return isIntegerCode(code) ? Converted{int(value)} : valueIf(code == "B" || code == "@", value);
}

// The reader runs only if the code fits, so an unfit element answers as a mismatch, which gets a
// message, and not with a reader's failure code.
template <class Value>
Converted fromFields(Argument element, bool fits, int (*read)(kroslot, Value*))
{
    Value value;
    if (int failure = fits ? read(element, &value) : primOk)
        return failed(failure);
    return valueIf(fits, toQt(value));
}

Converted fromString(Argument string, std::string_view code, Invocation& invocation)
{
    if (code == "*" || code == "^v" || code == "^c") {
        // The size includes the terminating zero, so "abc" is kept as 4 bytes. The copy is needed
        // because this string ends with the block.
        const std::string text(*string.asString());
        return valueIf(true, invocation.keepCopy(std::as_bytes(std::span(text.c_str(), text.size() + 1))));
    }
    const QString text = toQt(*string.asString());
    return code == "@" ? Converted{text} : valueIf(code == ":", BridgeSelector{text.toUtf8()});
}

// Empty for what is no array of numbers.
std::string_view pointerCodeOf(Argument element)
{
    constexpr std::pair<ObjectFormat, std::string_view> codes[] = {
        {obj_int8, "^c"}, {obj_int16, "^s"}, {obj_int32, "^i"}, {obj_float, "^f"}, {obj_double, "^d"}};
    for (const auto& [format, code] : codes) {
        if (element.withFormat(format))
            return code;
    }
    // The empty answer lets convert go on and try the element as an ordinary Array.
    return {};
}

// An immediate call works on the array itself, and so may fill it.
Converted fromRawArray(Argument element, std::string_view code, Invocation& invocation)
{
    // "^v" takes an array of any listed format. Otherwise the format must match exactly: an int32
    // array fits "^i" but not "^f", which would read its bytes as another type.
    if (code != "^v" && code != pointerCodeOf(element))
        return {};
    KroObject* array = element.asObject();
    const std::span bytes(array->data<std::byte>(), size_t(array->size) * array->elementSize());
    // By the time a deferred call runs, the language may have changed or dropped the array, and an
    // immutable array must not be written to by the callee. Both therefore get a copy.
    const bool needsCopy = invocation.isDeferred() || array->isImmutable();
    return valueIf<void*>(true, needsCopy ? invocation.keepCopy(bytes) : bytes.data());
}

// A missing element counts as 0.
template <class Number>
bool readElement(std::span<const kroslot> elements, size_t index, Number& number)
{
    // A missing element leaves the number as the caller set it up, so the caller must initialise
    // it.
    return index >= elements.size() || Argument(elements[index]).read(number);
}

// For a range, [5] gives location 5 and length 0. Elements after the second are ignored, and one
// that cannot be read as a number fails the whole pair.
template <class Structure, class Number>
Converted fromPair(std::span<const kroslot> elements)
{
    Number first = 0, second = 0;
    if (!readElement(elements, 0, first) || !readElement(elements, 1, second))
        return failed(primFailed);
    return valueIf(true, Structure{first, second});
}

bool readTime(std::span<const kroslot> elements, BridgeTime& time)
{
    constexpr double countLimit = 0x1p63;
    double count = 0;
    // Beyond these limits the cast to int64_t would be undefined. The test is negated so that NaN,
    // for which every comparison is false, is refused too.
    if (!readElement(elements, 0, count) || !(std::abs(count) < countLimit))
        return false;
    time.count = int64_t(count);
    return readElement(elements, 1, time.scale) && readElement(elements, 2, time.flags);
}

Converted fromTime(std::span<const kroslot> elements)
{
    // The flags may be left out, but the count and the scale may not.
    if (elements.size() < 2)
        return failedWith("wrong number of elements in Array : 2 elements expected\n");
    BridgeTime time;
    return readTime(elements, time) ? valueIf(true, time) : failed(primFailed);
}

Converted fromTimeRange(std::span<const kroslot> elements)
{
    if (elements.size() < 2)
        return failedWith("wrong number of elements in Array: expected 2 elements\n");
    BridgeTime times[2];
    // Both elements must be Arrays themselves, as in [[0, 600], [1200, 600]]. The first bad one
    // ends the conversion with a failure code.
    for (size_t i = 0; i < std::size(times); ++i) {
        const KroObject* array = Argument(elements[i]).asArray();
        if (!array)
            return failed(primWrongType);
        if (array->size < 2)
            return failedWith("wrong number of elements in sub Array: expected 2 elements\n");
        if (!readTime(array->elements(), times[i]))
            return failed(primFailed);
    }
    return valueIf(true, BridgeTimeRange{times[0], times[1]});
}

// Wrappers become a block of pointers to their objects.
Converted fromWrappers(std::span<const kroslot> elements, Invocation& invocation)
{
    std::vector<QObject*> objects;
    for (kroslot element : elements) {
        // A single element that is no wrapper makes the whole Array a mismatch.
        if (!asWrapper(element))
            return {};
        objects.push_back(invocation.keep(wrappedObject(element)));
    }
    return valueIf(true, invocation.keepCopy(std::as_bytes(std::span(objects))));
}

Converted fromArray(std::span<const kroslot> elements, std::string_view code, Invocation& invocation)
{
    // These codes are compared whole, without isStructure, because they come from typeCodeOf,
    // which hands out these very constants.
    if (code == sizeCode)
        return fromPair<QSizeF, float>(elements);
    if (code == rangeCode)
        return fromPair<BridgeRange, int32_t>(elements);
    if (code == timeCode)
        return fromTime(elements);
    if (code == timeRangeCode)
        return fromTimeRange(elements);
    return code == "^@" || code == "^v" ? fromWrappers(elements, invocation) : Converted{};
}

struct Row {
    const char* kind; // as the message about a mismatch names it; null for no message
    Converted converted;
};

// The first test that matches decides. If its converter finds that the code does not fit, no later
// test is tried.
Row convert(Argument element, std::string_view code, Invocation& invocation)
{
    if (element.slot().isNumber())
        return {"Integer", fromNumber(element, code)};
    // A wrapper whose object is gone passes as none, since objectValue turns null into the invalid
    // variant.
    if (asWrapper(element))
        return {"QZNSObject", valueIf(code == "@", objectValue(wrappedObject(element)))};
    if (element.slot().isBoolean())
        return {element.isTrue() ? "Boolean True" : "Boolean False", fromBoolean(element.isTrue(), code)};
    if (element.isNil())
        return {"Nil", valueIf(code == "@" || code[0] == '^', QVariant())};
    if (element.asKindOf(s_rect->classobj))
        return {"Rect", fromFields(element, code == rectCode, slotGetQZRect)};
    if (element.asKindOf(s_color->classobj))
        return {"Color", fromFields(element, code == "@", slotColorVal)};
    if (element.asString())
        return {"String", fromString(element, code, invocation)};
    if (element.asKindOf(s_point->classobj))
        return {nullptr, fromFields(element, code == pointCode, slotGetPoint)};
    if (!pointerCodeOf(element).empty())
        return {nameOf(element.asObject()->classptr), fromRawArray(element, code, invocation)};
    if (const KroObject* array = element.asArray())
        return {"Array", fromArray(array->elements(), code, invocation)};
    return {nullptr, failedWith("ERROR: bad argument type or Nil argument !\n")};
}

} // namespace

// The caller must supply at least arity() elements, as they are indexed without a check. Arguments
// added before a failure stay in the invocation, so it is complete only when the answer is primOk.
int nsinvocationSetArguments(std::span<const kroslot> elements, Invocation& invocation)
{
    for (int i = 0; i < invocation.arity(); ++i) {
        const std::string_view code = typeCodeOf(invocation.method().parameters[i]);
        const auto [kind, converted] = convert(elements[i], code, invocation);
        if (converted.failure)
            return converted.failure;
        // A value can fit the code and still be refused by addArgument. It is then reported like
        // any other mismatch.
        if (converted.value && invocation.addArgument(*converted.value))
            continue;

        // The kind is "Integer" for every number, so a float is told apart here to get a message
        // of its own.
        if (elements[i].isFloat())
            post("wrong type (Float / Double) at arg: %i expected float\n", i);
        else if (kind)
            post("wrong type (%s) at arg: %i expected %c \n", kind, i, code[0]);
        return primWrongType;
    }
    return primOk;
}
