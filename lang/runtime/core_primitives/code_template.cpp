// Expands a unit's template of source code. `@` is the unit's name, as a member of the state `s` unless it
// is doubled or the names are local; `$name` is the value given for that name.
#include "lang/runtime/core_primitives/core_primitives.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/objects/elements.h"
#include "lang/runtime/post/post.h"

#include <algorithm>

namespace {

// Bounds the template and, separately, the expanded text.
constexpr size_t maxTextLength = 8000;

bool isNameCharacter(char c)
{
    // An underscore ends a name, so `$a_b` looks up `a` and then copies `_b`.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Consumes input from the front while output grows. names and values are parallel: the value for
// names[i] is values[i].
struct Expansion {
    std::string_view input;
    std::string unitName;
    bool namesAreLocal;
    const KroObject* names;
    const KroObject* values;
    std::string output;

    // Answers a primitive's result code.
    int run()
    {
        while (!input.empty()) {
            const char next = input.front();
            input.remove_prefix(1);
            if (next == '@')
                expandUnitName();
            else if (next != '$')
                output += next;
            else if (int failure = expandValue(takeName()))
                return failure;
            // Checked after each character or replacement, so the output can pass the limit by one
            // replacement before it is cut off with dots. That still counts as success.
            if (output.size() > maxTextLength) {
                output += "\n...\n";
                break;
            }
        }
        return primOk;
    }

    void expandUnitName()
    {
        // For unit 7, `@` gives `s->u7` and `@@` gives `u7`. With local names each `@` gives `u7`,
        // so `@@` gives `u7u7`.
        if (!namesAreLocal && input.starts_with('@'))
            input.remove_prefix(1);
        else if (!namesAreLocal)
            output += "s->";
        output += unitName;
    }

    std::string_view takeName()
    {
        // The view points into the template's text, so it stays valid when input moves past it. A
        // `$` with no name character after it yields an empty name.
        const std::string_view name(input.begin(), std::ranges::find_if_not(input, isNameCharacter));
        input.remove_prefix(name.size());
        return name;
    }

    int expandValue(std::string_view name)
    {
        // The first match wins when a name occurs twice. Elements after it are not looked at, so a
        // non-symbol there goes unnoticed.
        for (int i = 0; i < names->size; ++i) {
            kroslot candidate;
            getIndexedSlot(names, &candidate, i);
            if (!candidate.isSymbol())
                return primWrongType;
            if (candidate.asSymbol()->text() == name)
                return appendValue(i);
        }
        output.append("??").append(name).append("??");
        return primOk;
    }

    int appendValue(int index)
    {
        // values may be shorter than names; that matters only when a name without a value is used.
        if (index >= values->size)
            return primIndexOutOfRange;
        const std::optional<std::string_view> value = Argument(values->slots()[index]).asString();
        if (!value)
            return primWrongType;
        output += *value;
        return primOk;
    }
};

} // namespace

int prUGenCodeString(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const std::optional<std::string_view> text = call.receiver().asString();
    const std::optional<int32_t> unitNumber = call.arg(1).asInt();
    // The names may come as a general Array or as an array of symbols, which is why expandValue
    // reads them with getIndexedSlot.
    const KroObject* names =
        call.arg(3).asArray() ? call.arg(3).asArray() : call.arg(3).withFormat(obj_symbol);
    const KroObject* values = call.arg(4).asArray();
    if (!text || !unitNumber || !names || !values)
        return primWrongType;
    if (text->size() > maxTextLength) {
        error("input string too int.\n");
        return primFailed;
    }
    // The text ends at its first null character, or runs to its full length when it has none.
    Expansion expansion{text->substr(0, text->find('\0')), 'u' + std::to_string(*unitNumber),
                        call.arg(2).isTrue(), names, values};
    if (int failure = expansion.run())
        return failure;
    return call.answer(expansion.output);
}
