/*
 * Matches the name and value pairs at the end of a send to the argument names of a definition.
 * There are two routes: `bindFrameKeywords` writes into a frame already entered, while
 * `placeKeywords` rewrites the stack before the call. Both end in `bindKeywords`, which overwrites
 * whatever the position held.
 */
#include "lang/runtime/interpreter/calls/keywords.h"

#include "lang/runtime/classes/class.h"
#include "lang/runtime/interpreter/machine/stack.h"
#include "lang/runtime/post/post.h"

#include <algorithm>

namespace {

// A send counts its slots in one byte.
constexpr int maxKeywordPairs = 128;

// Holds a send's pairs while the stack under them is rewritten.
kroslot keywordstack[2 * maxKeywordPairs];

bool isFunction(const KroBlock* def)
{
    return def->raw.methType == MethodKind::Function;
}

void warnOfUnknownKeyword(const KroBlock* def, const KroSymbol* key)
{
    if (isFunction(def))
        return post("WARNING: keyword arg '%s' not found in call to function.\n", key->name);
    const auto* method = static_cast<const KroMethod*>(def);
    post("WARNING: keyword arg '%s' not found in call to %s:%s\n", key->name,
         nameOf(method->ownerClass.asObject<KroClass>()), method->name.asSymbol()->name);
}

// Stores each pair's value at its name's position in `arguments`, if that lies inside.
void bindKeywords(const KroBlock* def, std::span<const kroslot> pairs, std::span<kroslot> arguments)
{
    // Without arguments there is nothing to bind, and the keywords are dropped with no warning.
    if (def->raw.posArgs == 0)
        return;
    const auto names = elementsOrNone<KroSymbol*>(def->argNames);
    const auto firstNameable = names.begin() + (isFunction(def) ? 0 : 1); // not `this`
    for (size_t i = 0; i < pairs.size(); i += 2) {
        // Compiled code names each argument, but code from an archive may pass anything.
        if (!pairs[i].isSymbol())
            continue;
        const KroSymbol* key = pairs[i].asSymbol();
        // Counted from the first name even when the search skips `this`, so it indexes `arguments`
        // directly.
        const size_t position = std::find(firstNameable, names.end(), key) - names.begin();
        if (position == names.size()) {
            if (gKeywordError)
                warnOfUnknownKeyword(def, key);
        } else if (position < arguments.size()) {
            // A known name beyond the span, as when a primitive takes fewer arguments than the
            // method names, is dropped without a warning.
            arguments[position] = pairs[i + 1];
        }
    }
}

} // namespace

void pushDefaults(VMGlobals* g, const KroMethod* method, int first, int end)
{
    // Room is made before the first write, since reserving may move the stack.
    reserveStack(g, end - first);
    for (int i = first; i < end; ++i)
        *++g->sp = i < method->raw.numArgs ? method->prototypeFrame.asObject()->slots()[i] : o_nil;
}

// Must run before anything is pushed: the sent slots are read from above `sp`, where entering the
// frame left them.
void bindFrameKeywords(VMGlobals* g, int numArgsPushed, int numKeyArgsPushed)
{
    const std::span<const kroslot> sent(g->sp + 1, numArgsPushed);
    bindKeywords(g->block, sent.last(2 * numKeyArgsPushed), {g->frame->vars(), g->block->raw.posArgs});
    g->gc->GCWriteAll(g->frame);
}

void placeKeywords(VMGlobals* g, const KroMethod* method, int numArgsPushed, int numKeyArgsPushed, int count)
{
    const std::span pairs(keywordstack, 2 * numKeyArgsPushed);
    // The pairs are lifted off first because the defaults are pushed over them. With receiver, 1,
    // `\c`, 9 and a count of 4, two slots remain, positions 2 and 3 get defaults, and 9 then
    // replaces the one named `c`.
    g->sp -= pairs.size();
    std::copy_n(g->sp + 1, pairs.size(), pairs.begin());

    const int numPositional = positionalCount(numArgsPushed, numKeyArgsPushed);
    if (numPositional < count)
        pushDefaults(g, method, numPositional, count);
    else
        g->sp -= numPositional - count;
    bindKeywords(method, pairs, {g->sp + 1 - count, g->sp + 1});
}

int keywordFixStack(VMGlobals* g, const KroMethod* method, int numArgsPushed, int numKeyArgsPushed)
{
    // Surplus positional arguments are kept: 5 passed to a method that declares 3 gives 5.
    const int count = std::max<int>(positionalCount(numArgsPushed, numKeyArgsPushed), method->raw.numArgs);
    placeKeywords(g, method, numArgsPushed, numKeyArgsPushed, count);
    return count;
}
