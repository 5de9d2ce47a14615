// The primitives of String, which all work on bytes.
#include "foundation/files/folders.h"
#include "foundation/streams/utf8.h"
#include "lang/compiler/source/markup_strip.h"
#include "lang/primitives/c_text.h"
#include "lang/primitives/groups.h"
#include "lang/primitives/text/ascii.h"
#include "lang/primitives/text/number_text.h"
#include "lang/primitives/text/regexp.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/symbols/symbol_table.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The most bytes of a text that answerNumber converts. Digits beyond them do not count, nor does a
// number that only begins after them.
constexpr size_t maxNumberLength = 254;

// The bytes count as signed here, so those above ASCII come before it.
int memcmpi(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        // A NUL byte is compared like any other and does not end the loop, so both texts must hold
        // at least count bytes.
        const int left = toUpperCase(int8_t(a[i]));
        const int right = toUpperCase(int8_t(b[i]));
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

int compareText(std::string_view a, std::string_view b, bool ignoreCase)
{
    const size_t common = std::min(a.size(), b.size());
    // memcmp compares unsigned bytes, so with case respected the bytes above 127 come after ASCII,
    // the opposite of memcmpi's order.
    const int order =
        ignoreCase ? memcmpi(a.data(), b.data(), common) : std::memcmp(a.data(), b.data(), common);
    // When the common part is equal the shorter text comes first: "ab" against "abc" has a
    // difference of -1. The last step reduces it to -1, 0 or 1, since memcmp promises only a sign.
    const ptrdiff_t difference = order ? order : std::ssize(a) - std::ssize(b);
    return (difference > 0) - (difference < 0);
}

bool equalIgnoringCase(char a, char b)
{
    // Only ASCII letters are folded, so the bytes of other characters must match exactly.
    return toUpperCase(a) == toUpperCase(b);
}

// The two searches answer the text's size when there is no match.
size_t findFrom(std::string_view text, std::string_view what, bool ignoreCase, int offset)
{
    // Clipping keeps the start within the text, so neither search begins beyond its end. A
    // negative offset searches from the first byte.
    const size_t start = qz_clip(offset, 0, text.size());
    // find answers npos when nothing matches, which the minimum turns into the text's size.
    if (!ignoreCase)
        return std::min(text.find(what, start), text.size());
    return std::search(text.begin() + start, text.end(), what.begin(), what.end(), equalIgnoringCase)
           - text.begin();
}

// The last match that ends at or before `offset`.
size_t findUpTo(std::string_view text, std::string_view what, bool ignoreCase, int offset)
{
    // The sum is made in 64 bits because the largest offset plus one would overflow an int. In
    // "abcabc" with offset 4 the search covers "abcab", so the last "bc" is found at 1, not at 4.
    const auto end = text.begin() + qz_clip(int64_t(offset) + 1, 0, text.size());
    const auto match = ignoreCase
                           ? std::find_end(text.begin(), end, what.begin(), what.end(), equalIgnoringCase)
                           : std::find_end(text.begin(), end, what.begin(), what.end());
    // find_end answers the end of the searched part when nothing matches, and that may lie before
    // the end of the text.
    return match == end ? text.size() : match - text.begin();
}

template <auto search>
int answerPosition(PrimitiveCall call)
{
    const auto text = call.receiver().asString();
    const auto what = call.arg(1).asString();
    const auto offset = call.arg(3).asInt();
    if (!text || !offset)
        return primWrongType;
    // An empty string is refused before the search, because the two searches would treat it
    // differently. A match that is not empty starts before the end of the text, which is why the
    // test below can tell it from no match.
    if (!what || what->empty())
        return call.answerNil();
    const size_t position = search(*text, *what, call.arg(2).isTrue(), *offset);
    return position < text->size() ? call.answer(position) : call.answerNil();
}

// Each '%' takes the next of the Strings, and a backslash protects the byte after it.
void appendFormatted(KroObject* result, std::string_view format, std::span<const kroslot> strings)
{
    const auto append = [result](std::string_view text) {
        // Each piece is written at the current size, which then grows by its length. Nothing
        // checks the room here, so the caller must have reserved enough.
        result->size += int(text.copy(result->data<char>() + result->size, text.size()));
    };
    size_t numUsed = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '\\')
            append(format.substr(++i, 1));
        else if (format[i] != '%')
            append(format.substr(i, 1));
        else if (numUsed < strings.size())
            append(strings[numUsed++].asObject()->text());
    }
}

bool isUtf8(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    // With no destination ICU only measures the result, and reports an overflow for a text that is
    // not empty. That is expected, so only the status for malformed input counts.
    u_strFromUTF8(nullptr, 0, nullptr, text.data(), int32_t(text.size()), &status);
    return status != U_INVALID_CHAR_FOUND;
}

template <auto strip>
int answerStripped(PrimitiveCall call)
{
    const auto markup = call.receiver().asString();
    if (!markup)
        return primWrongType;
    // strip works in place on a copy, since the receiver must not change. The std::string keeps
    // its old size whatever strip does, so the answer is taken through c_str(), up to the first
    // NUL.
    std::string text(*markup);
    strip(text.data());
    return call.answer(text.c_str());
}

template <auto convert>
int answerNumber(PrimitiveCall call)
{
    const auto text = call.receiver().asText();
    // The conversions need a text that ends in a NUL, which the copy provides.
    return text ? call.answer(convert(std::string(text->substr(0, maxNumberLength)).c_str())) : primWrongType;
}

int prStringCompare(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto text = call.receiver().asString();
    const auto other = call.arg(1).asString();
    if (!text)
        return primWrongType;
    // An argument that is not a String gives nil, whereas a receiver of the wrong type fails the
    // primitive.
    return other ? call.answer(compareText(*text, *other, call.arg(2).isTrue())) : call.answerNil();
}

int prStringHash(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto text = call.receiver().asString();
    return text ? call.answer(SymbolTable::StrHash(*text)) : primWrongType;
}

int prStringPathMatch(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    std::string pattern;
    if (int failure = call.readAll(pattern))
        return failure;
    const CLocaleScope locale;
    const std::vector<std::string> paths = qz_Glob(pattern);
    // The Array is created with room for all the paths, and when nothing matches it is answered
    // empty, not as nil.
    KroObject* result = newKroArray(g->gc, std::ssize(paths), 0, true);
    for (const std::string& path : paths)
        objAddIndexedSlot(result, toSlot(g, path));
    return call.answer(result);
}

int prStringAsSymbol(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto text = call.receiver().asString();
    return text ? call.answer(getsym(*text)) : primWrongType;
}

int prString_AsInteger(VMGlobals* g, int numArgsPushed)
{
    return answerNumber<leadingInteger>(PrimitiveCall(g, numArgsPushed));
}

int prString_AsFloat(VMGlobals* g, int numArgsPushed)
{
    return answerNumber<leadingFloat>(PrimitiveCall(g, numArgsPushed));
}

int prString_Printable(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto text = call.receiver().asString();
    if (!text)
        return primWrongType;
    return call.answer(printableText(*text));
}

int prString_AsCompileString(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto text = call.receiver().asString();
    if (!text)
        return primWrongType;
    std::string source = "\"";
    for (char byte : *text) {
        // The quote would end the literal and the backslash would begin an escape, so both are
        // escaped: a"b becomes "a\"b". Other bytes, line breaks included, are copied as they are.
        if (byte == '"' || byte == '\\')
            source += '\\';
        source += byte;
    }
    source += '"';
    return call.answer(source);
}

int prString_Getenv(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    std::string name;
    if (int failure = call.readAll(name))
        return failure;
    const char* value = std::getenv(name.c_str());
    // A variable that is set but empty gives an empty String, so it differs from one that is not
    // set.
    return value ? call.answer(value) : call.answerNil();
}

int prString_Setenv(VMGlobals* g, int numArgsPushed)
{
    std::string name;
    std::optional<std::string> value;
    if (int failure = PrimitiveCall(g, numArgsPushed).readAll(name, value))
        return failure;
    // The C functions would stop at a NUL and so act on a shortened name or value.
    if (holdsNul(name) || (value && holdsNul(*value)))
        return primFailed;
    // Without a value the variable is removed. With one, an existing variable is overwritten.
    const int status = value ? setenv(name.c_str(), value->c_str(), true) : unsetenv(name.c_str());
    return status == 0 ? primOk : primFailed;
}

int prString_Find(VMGlobals* g, int numArgsPushed)
{
    return answerPosition<findFrom>(PrimitiveCall(g, numArgsPushed));
}

int prString_FindBackwards(VMGlobals* g, int numArgsPushed)
{
    return answerPosition<findUpTo>(PrimitiveCall(g, numArgsPushed));
}

int prString_Format(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto format = call.receiver().asString();
    const KroObject* strings = call.arg(1).asArray();
    if (!format || !strings || !isKindOf(strings, class_array))
        return primWrongType;

    // The format and all the Strings together are the most that can be written, since each String
    // is used at most once. "a%b" with "xyz" reserves 6 bytes and fills 5. The sum is kept in 64
    // bits so that it cannot overflow an int.
    int64_t room = std::ssize(*format);
    for (Argument element : strings->elements()) {
        // appendFormatted takes the text of each element without a test, so every one is tested
        // here.
        if (!element.asString())
            return primWrongType;
        room += element.asObject()->size;
    }
    // The result begins with a size of 0, which appendFormatted advances as it writes.
    KroObject* result = newEmptyArray(g->gc, class_string, obj_char, room, 0, true);
    appendFormatted(result, *format, strings->elements());
    return call.answer(result);
}

// The receiver is the pattern, and `end` the last byte of the subject that counts.
int prString_Regexp(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto pattern = call.receiver().asText();
    const auto subject = call.arg(1).asString();
    const auto start = call.arg(2).asInteger();
    const auto end = call.arg(3).asInteger();
    // Only nil may stand in for the end, and then means the last byte of the subject.
    if (!pattern || !subject || !start || (!end && !call.arg(3).isNil()))
        return primWrongType;

    // An empty subject gives -1 here and so answers false below, before the pattern is even
    // compiled.
    const int lastByte = int(subject->size()) - 1;
    const int first = std::max(*start, 0);
    const int last = std::min(end.value_or(lastByte), lastByte);
    if (last < first)
        return call.answer(false);
    // For "hello" from 1 to 3 this is "ell". The matcher sees only the copy, so ^ and $ match at
    // the limits of the range instead of those of the subject.
    const std::string range(subject->substr(first, last - first + 1));
    const RegexpMatch match = matchRegexp(range.c_str(), std::string(*pattern).c_str());
    return match == RegexpMatch::badPattern ? primFailed : call.answer(match == RegexpMatch::found);
}

int prStripRtf(VMGlobals* g, int numArgsPushed)
{
    return answerStripped<rtf2txt>(PrimitiveCall(g, numArgsPushed));
}

int prStripHtml(VMGlobals* g, int numArgsPushed)
{
    return answerStripped<html2txt>(PrimitiveCall(g, numArgsPushed));
}

int prString_GetResourceDirPath(VMGlobals* g, int numArgsPushed)
{
    return PrimitiveCall(g, numArgsPushed).answer(qz_GetResourceDirectory());
}

int prString_StandardizePath(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    std::string path;
    if (int failure = call.readAll(path))
        return failure;
    // A path that cannot be standardized is kept as it was given.
    path = qz_StandardizePath(path).value_or(path);
    // The test comes last so that it covers the path actually answered.
    return isUtf8(path) ? call.answer(path) : primFailed;
}

// Answers [position, text] for each group of each match, or nil for a pattern that cannot be used.
int prString_FindRegexp(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto text = call.receiver().asText();
    const auto pattern = call.arg(1).asString();
    const auto offset = call.arg(2).asInteger();
    if (!text || !pattern || !offset)
        return primWrongType;
    // An offset equal to the size is let through, because a pattern may still match the empty
    // rest.
    if (*offset > std::ssize(*text))
        return call.answer(newKroArray(g->gc, 0, 0, true));

    // The search sees only the tail, so ^ also matches at the offset, and its positions must be
    // moved back by start.
    const int start = std::max(*offset, 0);
    const std::string_view tail = text->substr(start);
    const auto groups = findRegexpGroups(tail, *pattern);
    if (!groups)
        return call.answerNil();
    KroObject* result = newKroArray(g->gc, std::ssize(*groups), 0, true);
    // For "abcabc", the pattern b(c) and offset 2, the tail is "cabc" with ranges 2 to 4 and 3 to
    // 4, which gives [4, "bc"] and [5, "c"]. The pairs of successive matches follow one another in
    // one flat Array.
    for (GroupRange group : *groups)
        objAddIndexedObject(
            result, newArrayOf(g, start + group.start, tail.substr(group.start, group.end - group.start)));
    return call.answer(result);
}

// A new String of the same length, with the case of each ASCII letter changed.
template <int (*convert)(int)>
int prString_ChangeCase(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const auto text = call.receiver().asString();
    if (!text)
        return primWrongType;
    KroObject* result = newKroStringN(g->gc, std::ssize(*text), 0, true);
    // Bytes outside the ASCII letters keep their value, so UTF-8 sequences survive. The result has
    // to be as long as the receiver, since transform writes one byte for each one read.
    std::ranges::transform(*text, result->data<char>(), [](char byte) { return char(convert(byte)); });
    return call.answer(result);
}

// One String of an Array's Strings with the separator between them, or a failure, for the method's
// own code, when an element or the separator is something else.
int prArrayJoin(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    const KroObject* array = call.receiver().asArray();
    const auto separator = call.arg(1).asString();
    if (!array || !separator)
        return primWrongType;
    // The length is measured in a first pass, which also tests the elements, so that nothing is
    // allocated for an Array that cannot be joined.
    int64_t length = 0;
    for (kroslot item : array->elements()) {
        const auto text = Argument(item).asString();
        if (!text)
            return primFailed;
        length += std::ssize(*text) + std::ssize(*separator);
    }
    // A separator was counted for every item, so one is taken off: "a" and "bc" with ", " count 7
    // and need 5. An empty Array would go below zero and is held at 0.
    length = std::max<int64_t>(length - std::ssize(*separator), 0);
    // The sum is 64 bits wide so that a length beyond an int is noticed here instead of wrapping.
    if (length > std::numeric_limits<int32_t>::max())
        return primFailed;
    KroObject* result = newKroStringN(g->gc, length, 0, true);
    char* end = result->data<char>();
    for (kroslot item : array->elements()) {
        if (end != result->data<char>())
            end = std::ranges::copy(*separator, end).out;
        end = std::ranges::copy(*Argument(item).asString(), end).out;
    }
    return call.answer(result);
}

} // namespace

void initStringPrimitives()
{
    // The counts include the receiver: _String_Find has 4 for the text, what to find, the flag for
    // case and the offset.
    definePrimitives({
        {"_StringCompare", prStringCompare, 3},
        {"_StringHash", prStringHash, 1},
        {"_StringPathMatch", prStringPathMatch, 1},
        {"_StringAsSymbol", prStringAsSymbol, 1},
        {"_String_AsInteger", prString_AsInteger, 1},
        {"_String_AsFloat", prString_AsFloat, 1},
        {"_String_AsCompileString", prString_AsCompileString, 1},
        {"_String_Printable", prString_Printable, 1},
        {"_String_ToUpper", prString_ChangeCase<toUpperCase>, 1},
        {"_String_ToLower", prString_ChangeCase<toLowerCase>, 1},
        {"_ArrayJoin", prArrayJoin, 2},
        {"_String_Getenv", prString_Getenv, 1},
        {"_String_Setenv", prString_Setenv, 2},
        {"_String_Find", prString_Find, 4},
        {"_String_FindBackwards", prString_FindBackwards, 4},
        {"_String_Format", prString_Format, 2},
        {"_String_Regexp", prString_Regexp, 4},
        {"_StripRtf", prStripRtf, 1},
        {"_StripHtml", prStripHtml, 1},
        {"_String_GetResourceDirPath", prString_GetResourceDirPath, 1},
        {"_String_StandardizePath", prString_StandardizePath, 1},
    });
}

// _String_FindRegexp is absent from the table above, so this has to be called as well.
void initUStringPrimitives()
{
    definePrimitives({{"_String_FindRegexp", prString_FindRegexp, 3}});
}
