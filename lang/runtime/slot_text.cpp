/*
 * Turns a value into text by its tag, and an object further by its class. Each of the four styles
 * has a function that builds a std::string, which `deliver` then cuts to the caller's buffer.
 * Objects pass through `objectText`, which catches a null pointer, and `Shown`, which works out
 * once what the object is. `instanceOrNull` checks class and size before the fields of a class,
 * method or FunctionDef are read, so a damaged one gives "?" or a plainer text. The last functions
 * copy and compare Strings and texts with a length byte.
 */
#include "lang/runtime/slot_text.h"

#include "foundation/streams/c_locale.h"
#include "foundation/streams/utf8.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/post/post.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr std::string_view notAString = "not a string";
constexpr std::string_view ellipsis = "...";

// Cuts the result at 255 characters. The C locale keeps the decimal separator a point, whatever
// locale the program has set.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...)
{
    const CLocaleScope locale;
    char text[slotTextSize];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// `buffer` must have room for `slotTextSize` bytes: up to 255 of text, then the terminator.
void deliver(std::string_view text, char* buffer)
{
    buffer[text.copy(buffer, slotTextSize - 1)] = 0;
}

// A NaN prints without its sign.
double printable(double value)
{
    return std::isnan(value) ? std::fabs(value) : value;
}

std::string addressText(const void* address)
{
    // What `%p` prints for null differs between C libraries, so null has a text of its own.
    return address ? formatted("%p", address) : "0x0";
}

// For the kinds that have only one value.
const char* constantName(kroslot slot)
{
    return slot.isNil() ? "nil" : slot.isTrue() ? "true" : "false";
}

// Fourteen digits hide rounding noise: 0.1 + 0.2 prints as 0.3. A whole float looks like an
// Integer, 2.0 as 2.
std::string numberText(kroslot number)
{
    return number.isInt() ? formatted("%d", number.asInt()) : formatted("%.14g", printable(number.asFloat()));
}

// NaN has no literal, so its source is the division that makes it.
std::string floatSource(double value)
{
    if (std::isnan(value))
        return "(0 / 0)";
    const CLocaleScope locale;
    // The fixed form serves only if it reads back as the same value. 0.5 gives 0.500000, but 1e-7
    // would give 0.000000, so it gets 17 significant digits, which are enough for any double. A
    // text that fills the buffer, as for 1e300, may have been cut and is not used.
    const std::string fixed = formatted("%f", value);
    const bool fits = fixed.size() < slotTextSize - 1;
    return fits && std::strtod(fixed.c_str(), nullptr) == value ? fixed : formatted("%.17g", value);
}

std::string charSource(int code)
{
    // Codes 9 to 13 pick their letter by position, so 10 takes the second, n. A code without a
    // printable form is written as a number: 0 gives 0.asAscii.
    if (code >= '\t' && code <= '\r')
        return formatted("$\\%c", "tnvfr"[code - '\t']);
    if (code == '\\')
        return "$\\\\";
    return code >= ' ' && code <= '~' ? formatted("$%c", code) : formatted("%d.asAscii", code);
}

// Names and texts may have come from a peer, so what could steer a terminal is written as \xHH.
std::string quotedSymbol(const KroSymbol* symbol)
{
    // With the dots and quotes this makes 245 characters, so `formatted` does not cut off the
    // closing quote. Escapes are added afterwards and can still make the text longer than
    // `deliver` lets through.
    constexpr int maxLength = 240;
    if (symbol && symbol->length > maxLength)
        return printableText(formatted("'%.*s...'", maxLength, symbol->name));
    return printableText(formatted("'%s'", symbol ? symbol->name : "?"));
}

// A String of `limit` characters or more is cut so that it, the dots and a terminator fit in `limit`.
std::string quotedString(const KroObject* string, size_t limit)
{
    // With a limit of 32, a text of 31 characters stays whole and one of 32 is cut to 28. The
    // quotes are not counted in the limit.
    const std::string_view text = string->text();
    if (text.size() < limit)
        return printableText(formatted("\"%.*s\"", int(text.size()), text.data()));
    return printableText(formatted("\"%.*s...\"", int(limit - ellipsis.size() - 1), text.data()));
}

// This walks the superclasses, because the class tree is numbered only when a compilation ends.
template <class Layout>
const Layout* instanceOrNull(kroslot slot, const KroClass* cls)
{
    const auto* object = slot.objectOrNull<Layout>();
    // The size test keeps reads of `Layout`'s fields inside the object, even if its class promises
    // more slots than it has.
    const bool matches = object && isSubclassOf(object->classptr, cls) && object->size >= slotCountOf<Layout>;
    return matches ? object : nullptr;
}

const char* symbolName(kroslot slot)
{
    return slot.symbolOrNull() ? slot.asSymbol()->name : "?";
}

} // namespace

std::string methodName(const KroMethod* method)
{
    // The owner is checked before its name is read; if it is no class, the text becomes
    // "?:selector". `method` itself must be non-null and already checked.
    const auto* owner = instanceOrNull<KroClass>(method->ownerClass, class_class);
    return formatted("%s:%s", owner ? symbolName(owner->name) : "?", symbolName(method->name));
}

namespace {

// What a FunctionDef that is not closed lies in.
std::string homeName(const KroBlock* def)
{
    // Far deeper than source can nest, so only a chain that leads round in a circle is cut short.
    constexpr int maxNesting = 10000;
    // Each step goes out to the enclosing FunctionDef. The outermost one reached may itself be a
    // Method, which is why that is tested after the loop.
    for (int level = 0; level < maxNesting; ++level) {
        const auto* outer = instanceOrNull<KroBlock>(def->context, class_fundef);
        if (!outer)
            break;
        def = outer;
    }
    const auto* method = instanceOrNull<KroMethod>(kroslot::object(def), class_method);
    return method ? "Method " + methodName(method) : "closed FunctionDef";
}

std::string functionDefName(const KroBlock* def)
{
    // A FunctionDef nested in a closed one has a context, so it reads "FunctionDef in closed
    // FunctionDef".
    return def->context.isNil() ? "FunctionDef - closed" : "FunctionDef in " + homeName(def);
}

kroslot methodOfFrame(const KroObject* frame)
{
    // A frame without slots has no method to read, and counts as one whose method is nil.
    return frame->size > 0 ? static_cast<const KroFrame*>(frame)->method : o_nil;
}

std::string frameName(const KroObject* frame)
{
    const auto* method = instanceOrNull<KroMethod>(methodOfFrame(frame), class_method);
    return formatted("Frame (%" PRIXPTR ") of %s", reinterpret_cast<uintptr_t>(frame),
                     method ? methodName(method).c_str() : "Function");
}

// For display and one word. The description calls `frameName` directly, so there a frame with a
// nil method keeps its address and reads "of Function".
std::string frameNameIfAny(const KroObject* frame)
{
    return methodOfFrame(frame).isNil() ? "Frame (null method)" : frameName(frame);
}

// An object, told apart as all three styles need it. Subclasses count only for `cls`.
struct Shown {
    // `slot` must hold a non-null object, because `is` reads its class.
    explicit Shown(kroslot slot)
        : object(slot.asObject()),
          cls(instanceOrNull<KroClass>(slot, class_class)),
          method(is(class_method) ? instanceOrNull<KroMethod>(slot, class_method) : nullptr),
          def(is(class_fundef) ? instanceOrNull<KroBlock>(slot, class_fundef) : nullptr)
    {
    }

    bool is(const KroClass* exactClass) const { return object->classptr == exactClass; }

    // Stays the first member: members are initialised in this order, and `is` needs it for
    // `method` and `def`.
    const KroObject* object;
    const KroClass* cls;
    const KroMethod* method;
    const KroBlock* def;
};

std::string displayObject(const Shown& shown)
{
    if (shown.cls)
        return formatted("class %s", symbolName(shown.cls->name));
    if (shown.method)
        return "Method " + methodName(shown.method);
    if (shown.def)
        return "a " + functionDefName(shown.def);
    // The empty text for other objects is what makes `postString` answer false.
    return shown.is(class_frame) ? frameNameIfAny(shown.object) : "";
}

// A Method or FunctionDef too small for its fields is null in `shown`, so it falls through to the
// last line, which needs only the object's header and its class.
std::string describeObject(const Shown& shown)
{
    constexpr size_t stringLimit = 48;
    const KroObject* object = shown.object;
    const void* address = object;
    if (shown.cls)
        return formatted("class %s (%p)", symbolName(shown.cls->name), address);
    if (shown.method)
        return formatted("instance of Method %s (%p)", methodName(shown.method).c_str(), address);
    if (shown.def)
        return "instance of " + functionDefName(shown.def);
    if (shown.is(class_string))
        return quotedString(object, stringLimit);
    if (shown.is(class_frame))
        return frameName(object);
    return formatted("instance of %s (%p, size=%d, set=%d)", symbolName(object->classptr->name), address,
                     object->size, object->obj_sizeclass);
}

std::string objectInOneWord(const Shown& shown)
{
    constexpr size_t stringLimit = 32;
    if (shown.cls || shown.is(class_frame))
        return displayObject(shown);
    if (shown.method)
        return methodName(shown.method);
    if (shown.def)
        return shown.def->context.isNil() ? "< closed FunctionDef >"
                                          : "< " + functionDefName(shown.def) + " >";
    if (shown.is(class_string))
        return quotedString(shown.object, stringLimit);
    // Only the size is shown, so an Array of three elements is [*3] and its contents are never
    // visited.
    if (shown.is(class_array))
        return formatted("[*%d]", shown.object->size);
    return formatted("<instance of %s>", symbolName(shown.object->classptr->name));
}

std::string objectText(kroslot slot, std::string (*style)(const Shown&))
{
    // `Shown` reads through the pointer, so null must be caught before it is built.
    return slot.asObject() ? style(Shown(slot)) : "NULL Object Pointer";
}

// Must not be given a Symbol or an object, which the default case would call "false";
// `asCompileString` turns them away first.
std::string source(kroslot slot)
{
    switch (slot.tag()) {
    case tagInteger:
        return numberText(slot);
    case tagFloat:
        return floatSource(slot.asFloat());
    case tagChar:
        return charSource(slot.asChar());
    case tagRawPointer:
        // A raw pointer has no literal, so this source evaluates to nil and the comment in it
        // tells the reader why.
        return "/*Ptr*/ nil";
    default:
        return constantName(slot);
    }
}

std::string display(kroslot slot)
{
    switch (slot.tag()) {
    case tagInteger:
    case tagFloat:
        return numberText(slot);
    case tagChar:
        // Character 0 also makes a text of length 1, so `postString` answers true for it.
        return std::string(1, char(slot.asChar()));
    case tagSymbol:
        return "";
    case tagRawPointer:
        return addressText(slot.asRawPointer());
    case tagObject:
        return objectText(slot, displayObject);
    default:
        return constantName(slot);
    }
}

std::string description(kroslot slot)
{
    switch (slot.tag()) {
    case tagInteger:
        return formatted("Integer %d", slot.asInt());
    case tagFloat:
        // `%f` rounds to six decimals; the slot's two words after it tell apart floats that look
        // equal.
        return formatted("Float %f   %08X %08X", printable(slot.asFloat()), slot.valueWord(), slot.tagWord());
    case tagChar:
        return printableText(formatted("Character %d '%c'", slot.asChar(), slot.asChar()));
    case tagSymbol:
        return "Symbol " + quotedSymbol(slot.asSymbol());
    case tagRawPointer:
        return "RawPointer " + addressText(slot.asRawPointer());
    case tagObject:
        return objectText(slot, describeObject);
    default:
        return constantName(slot);
    }
}

std::string oneWord(kroslot slot)
{
    switch (slot.tag()) {
    case tagChar:
        return printableText(formatted("$%c", slot.asChar()));
    case tagSymbol:
        return quotedSymbol(slot.asSymbol());
    case tagRawPointer:
        return "ptr" + display(slot);
    case tagObject:
        return objectText(slot, objectInOneWord);
    default:
        return display(slot);
    }
}

bool isString(const KroObject* object)
{
    return object && object->classptr == class_string;
}

std::string_view afterLengthByte(const unsigned char* text)
{
    return {reinterpret_cast<const char*>(text + 1), text[0]};
}

// `dst` needs one byte more than `maxLength`. A length byte counts to 255 at most, so longer texts
// are cut there, and a negative `maxLength` stores an empty text.
void storeWithLengthByte(std::string_view text, unsigned char* dst, int maxLength)
{
    dst[0] = text.copy(reinterpret_cast<char*>(dst + 1), std::clamp(maxLength, 0, UCHAR_MAX));
}

} // namespace

int asCompileString(kroslot slot, char* buffer)
{
    if (slot.isSymbol() || slot.isObject())
        return primFailed;
    deliver(source(slot), buffer);
    return primOk;
}

bool postString(kroslot slot, char* buffer)
{
    const std::string text = display(slot);
    deliver(text, buffer);
    return !text.empty();
}

void slotString(kroslot slot, char* buffer)
{
    deliver(description(slot), buffer);
}

void slotOneWord(kroslot slot, char* buffer)
{
    deliver(oneWord(slot), buffer);
}

void dumpKroSlot(kroslot slot)
{
    char text[slotTextSize];
    slotString(slot, text);
    post("   %s\n", text);
}

void stringFromKroString(const KroObject* string, char* dst, int maxLen)
{
    std::string text(isString(string) ? string->text() : notAString);
    // Leaves space for the dots and the terminator. With `maxLen` 10, six characters stay whole,
    // and seven or more become the first six and dots.
    const size_t room = std::max(maxLen - int(ellipsis.size()) - 1, 0);
    if (isString(string) && text.size() > room)
        text = text.substr(0, room).append(ellipsis);
    snprintf(dst, maxLen, "%s", text.c_str());
}

void pstringFromKroString(const KroObject* string, unsigned char* dst, int maxLen)
{
    // `maxLen` includes the length byte, so 32 allows 31 characters. The `n` of `pstrncpy` does
    // not include it: there 32 allows 32, and `dst` needs 33 bytes.
    storeWithLengthByte(isString(string) ? string->text() : notAString, dst, maxLen - 1);
}

void pstrncpy(unsigned char* dst, const unsigned char* src, int n)
{
    storeWithLengthByte(afterLengthByte(src), dst, n);
}

int pstrcmp(const unsigned char* a, const unsigned char* b)
{
    // Bytes compare as unsigned, and a text that the other one begins with sorts first. `compare`
    // may give any positive or negative number, hence the clamp to -1, 0 or 1.
    return std::clamp(afterLengthByte(a).compare(afterLengthByte(b)), -1, 1);
}
