/*
 * Answers two questions about finished definitions without running them. The send search looks at
 * the method kind first, since some kinds hold their one selector directly, and otherwise decodes
 * the byte codes one instruction at a time. The name count follows the chain of contexts outward.
 */
#include "lang/compiler/code_inspection.h"

#include "lang/runtime/classes/class.h"
#include "lang/runtime/interpreter/opcodes.h"
#include "lang/runtime/symbols/special_selectors.h"

namespace {

// Null for an instruction that is no send. A selector's index is always the last byte.
const KroSymbol* selectorSentBy(const KroBlock* def, const uint8_t* instruction)
{
    const int opcode = instruction[0];
    const int index = instruction[instructionLength(instruction) - 1];
    // The quotient of a packed opcode by opcodeGroupSize is the extended opcode of its group, so
    // one switch serves both forms. opTailCallFromFunction lies inside the packed range but is an
    // instruction of its own.
    const bool isPacked = opcode >= opSendMsg && opcode < opDrop && opcode != opTailCallFromFunction;
    switch (isPacked ? opcode / opcodeGroupSize : opcode) {
    case opSendMsgX:
    case opSuperMsgX:
    case opPushAllArgsAndSend:
    case opPushAllButFirstArgAndSend:
    case opPushAllButTwoArgsAndSend:
        return elementsOrNone(def->selectors)[index].asSymbol();
    case opSendSpecialMsgX:
    case opPushInstVarAndSendSpecial:
    case opPushAllArgsAndSendSpecial:
    case opPushAllButFirstArgAndSendSpecial:
    case opPushAllButTwoArgsAndSendSpecial:
        return gSpecialSelectors[index];
    case opUnaryArithX:
        // Packed arithmetic carries the index in the opcode itself: opUnaryArith + 2 selects entry
        // 2.
        return gSpecialUnarySelectors[isPacked ? opcode - opUnaryArith : index];
    case opBinaryArithX:
        return gSpecialBinarySelectors[isPacked ? opcode - opBinaryArith : index];
    default:
        return nullptr;
    }
}

} // namespace

bool detectSendSelectorIn(const KroBlock* def, const KroSymbol* selector)
{
    const MethodKind kind = def->raw.methType;
    // These kinds keep a single symbol in `selectors`, not an array. The range test depends on the
    // order of the enumerators.
    if (kind >= MethodKind::Redirect && kind <= MethodKind::ForwardToClassVar)
        return def->selectors == kroslot::symbol(selector);

    const std::span<const uint8_t> code = elementsOrNone<uint8_t>(def->code);
    // Stepping by whole instructions keeps an operand byte from being taken for an opcode.
    for (size_t position = 0; position < code.size(); position += instructionLength(&code[position])) {
        if (selectorSentBy(def, &code[position]) == selector)
            return true;
    }
    return false;
}

void numBlockTemps(const KroBlock* def, int level, int* numArgNames, int* numVarNames)
{
    // Level 0 is `def` itself. Running out of contexts leaves `def` null, which gives 0 for both
    // counts.
    for (; def && level > 0; --level)
        def = def->context.objectOrNull<KroBlock>();
    *numArgNames = def ? int(elementsOrNone<KroSymbol*>(def->argNames).size()) : 0;
    *numVarNames = def ? int(elementsOrNone<KroSymbol*>(def->varNames).size()) : 0;
}
