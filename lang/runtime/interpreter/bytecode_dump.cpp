/*
 * Turns a block's byte codes into text, one posted line per instruction. dumpByteCodes walks the
 * code by letting dumpOneByteCode post the instruction at `ip` and hand back the address of the
 * next. A short-lived Instruction makes the line: its opcode picks a Listing from a sorted table,
 * and the listing's Shown value tells where the operand leads, be it the block's literals and
 * constants, the variable names of the block and those around it, the owner class or the global
 * selector tables. Nothing is kept from one line to the next.
 */
#include "lang/runtime/interpreter/bytecode_dump.h"

#include "lang/runtime/interpreter/opcodes.h"
#include "lang/runtime/objects/dump_text.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/special_selectors.h"

#include <algorithm>

namespace {

// What a line shows after the instruction's name. An index is the last operand byte, or else the packed
// operand.
enum class Shown {
    Nothing,
    InstVar,
    LocalVar,
    // The level is packed in the opcode and the index is in the operand byte.
    VarAtPackedLevel,
    // The level is the first operand byte and the index the last.
    VarAtLevel,
    LiteralName,
    Literal,
    // Indexed by the whole operand, not just by its last byte.
    Constant,
    Integer,
    SpecialClass,
    SpecialSelector,
    // The first operand byte is the variable, the last one the selector.
    InstVarAndSelector,
    UnaryOperator,
    BinaryOperator,
    JumpForward,
    JumpBack,
};

// Serves the opcodes up to the next entry's. The name begins with the blanks that follow the bytes.
struct Listing {
    // The entry holds from this opcode until the next entry's, so one entry can cover a whole
    // group whose members differ only in their packed operand.
    int firstOpcode;
    const char* name;
    Shown shown = Shown::Nothing;
};

// Must stay in ascending order of firstOpcode, because listing() finds entries by binary search.
// An entry that starts at `+ 1` leaves the base opcode to the entry above it: opPushTempVar itself
// is listed as JumpIfTrue, and opSuperMsg as TailCallReturnFromFunction.
constexpr Listing listings[] = {
    {opPushClassX, "    PushClassX", Shown::LiteralName},
    {opPushInstVarX, "    PushInstVarX", Shown::InstVar},
    {opPushTempVarX, " PushTempVarX", Shown::VarAtLevel},
    {opPushTempZeroVarX, "\t   PushTempZeroVarX", Shown::LocalVar},
    {opPushLiteralX, "    PushLiteralX", Shown::Literal},
    {opPushClassVarX, " PushClassVarX"},
    {opPushSpecialClass, "    PushSpecialClass", Shown::SpecialClass},
    {opStoreInstVarX, "    StoreInstVarX", Shown::InstVar},
    {opStoreTempVarX, " StoreTempVarX", Shown::VarAtLevel},
    {opStoreClassVarX, " StoreClassVarX"},
    {opSendMsgX, " SendMsgX", Shown::LiteralName},
    {opSuperMsgX, " SuperMsgX", Shown::LiteralName},
    {opSendSpecialMsgX, " SendSpecialMsgX", Shown::SpecialSelector},
    {opUnaryArithX, "    SendSpecialUnaryArithMsgX", Shown::UnaryOperator},
    {opBinaryArithX, "    SendSpecialBinaryArithMsgX", Shown::BinaryOperator},
    {opPushInstVar, "       PushInstVar", Shown::InstVar},
    {opJumpIfTrue, " JumpIfTrue", Shown::JumpForward},
    {opPushTempVar + 1, "    PushTempVar", Shown::VarAtPackedLevel},
    {opPushConstant8, "    PushConstant", Shown::Constant},
    {opPushConstant16, " PushConstant", Shown::Constant},
    {opPushInt8, "    PushInt", Shown::Integer},
    {opPushInt16, " PushInt", Shown::Integer},
    {opPushTempZeroVar, "\t\t PushTempZeroVar", Shown::LocalVar},
    {opPushConstant, "       PushLiteral", Shown::Constant},
    {opPushClassVar, " PushClassVar"},
    {opPushThis, "       PushSpecialValue this"},
    {opSubtractOne, "       PushOneAndSubtract"},
    {opPushMinusOne, "       PushSpecialValue -1"},
    {opPushZero, "       PushSpecialValue 0"},
    {opPushOne, "       PushSpecialValue 1"},
    {opPushTwo, "       PushSpecialValue 2"},
    {opPushFloatHalf, "       PushSpecialValue 0.5"},
    {opPushFloatMinusOne, "       PushSpecialValue -1.0"},
    {opPushFloatZero, "       PushSpecialValue 0.0"},
    {opPushFloatOne, "       PushSpecialValue 1.0"},
    {opPushFloatTwo, "       PushSpecialValue 2.0"},
    {opAddOne, "       PushOneAndAdd"},
    {opPushTrue, "       PushSpecialValue true"},
    {opPushFalse, "       PushSpecialValue false"},
    {opPushNil, "       PushSpecialValue nil"},
    {opPushInfinity, "       PushSpecialValue 'end'"},
    {opStoreInstVar, "       StoreInstVar", Shown::InstVar},
    {opStoreTempVar, "    StoreTempVar", Shown::VarAtPackedLevel},
    {opPushInstVarAndSendSpecial, " PushInstVarAndSendSpecialMsg", Shown::InstVarAndSelector},
    {opPushAllArgsAndSend, "    PushAllArgs+SendMsg", Shown::LiteralName},
    {opPushAllButFirstArgAndSend, "     PushAllButFirstArg+SendMsg", Shown::LiteralName},
    {opPushAllArgsAndSendSpecial, "    PushAllArgs+SendSpecialMsg", Shown::SpecialSelector},
    {opPushAllButFirstArgAndSendSpecial, "     PushAllButFirstArg+SendSpecialMsg", Shown::SpecialSelector},
    {opPushAllButTwoArgsAndSend, "     PushAllButFirstTwoArgs+SendMsg", Shown::LiteralName},
    {opPushAllButTwoArgsAndSendSpecial, "     PushAllButFirstTwoArgs+SendSpecialMsg", Shown::SpecialSelector},
    {opControl, "    ControlOpcode"},
    {opStoreClassVar, "    StoreClassVar"},
    {opSendMsg, "    SendMsg", Shown::LiteralName},
    {opTailCallFromFunction, "       TailCallReturnFromFunction"},
    {opSuperMsg + 1, "    SuperMsg", Shown::LiteralName},
    {opSendSpecialMsg, "    SendSpecialMsg", Shown::SpecialSelector},
    {opUnaryArith, "       SendSpecialUnaryArithMsg", Shown::UnaryOperator},
    {opBinaryArith, "       SendSpecialBinaryArithMsg", Shown::BinaryOperator},
    {opDrop, "       Drop"},
    {opDup, "       Dup"},
    {opBlockReturn, "       BlockReturn"},
    {opReturn, "       Return"},
    {opReturnSelf, "       ReturnSelf"},
    {opReturnTrue, "       ReturnTrue"},
    {opReturnFalse, "       ReturnFalse"},
    {opReturnNil, "       ReturnNil"},
    {opJumpIfFalse, " JumpIfFalse", Shown::JumpForward},
    {opJumpIfFalsePushNil, " JumpIfFalsePushNil", Shown::JumpForward},
    {opJumpIfFalsePushFalse, " JumpIfFalsePushFalse", Shown::JumpForward},
    {opJumpIfTruePushTrue, " JumpIfTruePushTrue", Shown::JumpForward},
    {opJumpFwd, " JumpFwd", Shown::JumpForward},
    {opJumpBak, " JumpBak", Shown::JumpBack},
    {opBinaryArithWithAdverb, "    SpecialBinaryOpWithAdverb"},
    {opTailCallFromMethod, "       TailCallReturnFromMethod"},
};

// Stands in for the table's opControl entry when the control operation jumps, as only then do the
// last two operand bytes hold a distance.
constexpr Listing controlJumpListing = {opControl, " ControlOpcode", Shown::JumpForward};

constexpr const char* pseudoVariableNames[] = {"opgProcess", "opgMethod", "opgFunctionDef", "opgFunction",
                                               "opgThread"};

// Null when the context is no object, which is what ends the climbs in ownerOf and variableName.
const KroBlock* enclosingDef(const KroBlock* def)
{
    return def->context.objectOrNull<KroBlock>();
}

// A function has no owner class of its own, so this climbs through the enclosing blocks to the
// method that contains it. Code outside any method, or a method without an owner, counts as the
// interpreter's, so the result can be used to name instance variables.
const KroClass* ownerOf(const KroBlock* def)
{
    while (def && def->classptr != class_method)
        def = enclosingDef(def);
    const KroClass* owner =
        def ? static_cast<const KroMethod*>(def)->ownerClass.objectOrNull<KroClass>() : nullptr;
    return owner ? owner : class_interpreter;
}

// The outermost variables of a command line are the compile context's, which it does not record.
const char* variableName(const KroBlock* def, int level, int index)
{
    // Level 0 is the block itself, and each further level is one block outwards. Running out of
    // blocks before the level is reached gives "?".
    for (; def && level > 0; --level)
        def = enclosingDef(def);
    if (!def)
        return "?";
    const int numArgNames = static_cast<int>(elementsOrNone<KroSymbol*>(def->argNames).size());
    // Arguments and variables share one numbering, arguments first: with 2 argument names, index 3
    // is the second of varNames.
    return index < numArgNames ? nameAt(def->argNames, index) : nameAt(def->varNames, index - numArgNames);
}

// One instruction seen in its place in a block. `code` must point at an opcode inside that block's
// own byte codes, because position() is the distance from their start. The object only borrows the
// bytes, the block and the class.
class Instruction {
public:
    Instruction(const KroBlock* def, const KroClass* owner, const uint8_t* code)
        : mDef(def), mOwner(owner), mBytes(code, instructionLength(code))
    {
    }

    void postLine() const
    {
        post("%3d   %02X", position(), opcode());
        // Has to come before any use of listing(): the table has no entry for this opcode, and the
        // search would settle on a neighbour's. postPseudoVariable ends the line itself.
        if (opcode() == opPushPseudoVar)
            return postPseudoVariable();
        // This group keeps part of its operand in the opcode. Its listing shows nothing after the
        // name, so that part is posted as a byte of its own.
        if (opcode() / opcodeGroupSize == opPushClassVarX)
            post(" %02X", packedOperand());
        for (uint8_t byte : operands())
            post(" %02X", byte);
        post("%s", listing().name);
        postShown(listing().shown);
        post("\n");
    }

private:
    int opcode() const { return mBytes[0]; }
    int packedOperand() const { return opcode() % opcodeGroupSize; }
    std::span<const uint8_t> operands() const { return mBytes.subspan(1); }
    // An instruction without operand bytes has its index in the opcode; otherwise the last byte
    // counts, as earlier ones can hold something else, such as a level.
    int index() const { return operands().empty() ? packedOperand() : operands().back(); }
    int position() const { return static_cast<int>(mBytes.data() - mDef->byteCodes()); }
    // Takes for granted that `selectors` holds an object and that the index lies within it.
    kroslot literal() const { return mDef->selectors.asObject()->slots()[index()]; }

    // The big-endian number that the bytes make, under `high` as the bits before them.
    static int32_t numberOf(std::span<const uint8_t> bytes, uint32_t high = 0)
    {
        // The bytes 01 2C give 1 * 256 + 44 = 300. With no bytes the result is `high` itself.
        for (uint8_t byte : bytes)
            high = high << 8 | byte;
        return static_cast<int32_t>(high);
    }

    const Listing& listing() const
    {
        if (opcode() == opControl && controlOpJumps(operands()[0]))
            return controlJumpListing;
        // upper_bound finds the first entry that starts beyond the opcode, so the one before it is
        // the entry that covers it. This needs the first entry to start no later than any opcode
        // looked up.
        return *(std::ranges::upper_bound(listings, opcode(), {}, &Listing::firstOpcode) - 1);
    }

    void postPseudoVariable() const
    {
        // An index beyond the names leaves just the position and the opcode on the line.
        if (index() < std::ssize(pseudoVariableNames))
            post(" %02X    %s", opcode(), pseudoVariableNames[index()]);
        post("\n");
    }

    static void postName(const char* name) { post(" '%s'", name); }
    static void postValue(kroslot value) { post(" %s", description(value).c_str()); }

    void postJump(bool forward) const
    {
        // The distance is the last two operand bytes, whatever precedes them, so a jump needs at
        // least two.
        const int distance = numberOf(operands().last(2));
        const int end = position() + static_cast<int>(mBytes.size());
        // Forward distances count from the end of the instruction, backward ones from the byte
        // after the opcode. A three-byte jump at 10 with distance 5 leads to 10 + 3 + 5 = 18; a
        // jump back at 20 with distance 8 leads to 20 - 8 + 1 = 13.
        post(" %d  (%d)", distance, forward ? end + distance : position() - distance + 1);
    }

    void postShown(Shown shown) const
    {
        switch (shown) {
        case Shown::Nothing:
            return;
        case Shown::InstVar:
            return postName(nameAt(mOwner->instVarNames, index()));
        case Shown::LocalVar:
            return postName(variableName(mDef, 0, index()));
        case Shown::VarAtPackedLevel:
            return postName(variableName(mDef, packedOperand(), index()));
        case Shown::VarAtLevel:
            return postName(variableName(mDef, operands()[0], index()));
        case Shown::LiteralName:
            // The literal has to be a Symbol here, whereas postValue takes any slot.
            return postName(literal().asSymbol()->name);
        case Shown::Literal:
            return postValue(literal());
        case Shown::Constant:
            // With operand bytes 01 2C this is constant 300, where index() would give 44.
            return postValue(
                mDef->constants.asObject()->slots()[operands().empty() ? index() : numberOf(operands())]);
        case Shown::Integer:
            // The first byte is widened with its sign and becomes the high bits, so a negative
            // number of any length comes out right: FF 38 gives -200, and a lone FE gives -2.
            return post(" %d", numberOf(operands().subspan(1), static_cast<int8_t>(operands()[0])));
        case Shown::SpecialClass:
            return postName(gSpecialClasses[index()]->name);
        case Shown::InstVarAndSelector:
            // Only the variable is posted here; the selector follows from the next case, where
            // index() reads the last byte.
            postName(nameAt(mOwner->instVarNames, operands()[0]));
            [[fallthrough]];
        case Shown::SpecialSelector:
            return postName(gSpecialSelectors[index()]->name);
        case Shown::UnaryOperator:
            return postName(gSpecialUnarySelectors[index()]->name);
        case Shown::BinaryOperator:
            return postName(gSpecialBinarySelectors[index()]->name);
        case Shown::JumpForward:
        case Shown::JumpBack:
            return postJump(shown == Shown::JumpForward);
        }
    }

    const KroBlock* mDef;
    const KroClass* mOwner;
    std::span<const uint8_t> mBytes;
};

} // namespace

// A null `owner` is looked up from the block. `ip` must be at the start of an instruction, and the
// answer is the start of the one after it.
const uint8_t* dumpOneByteCode(const KroBlock* def, const KroClass* owner, const uint8_t* ip)
{
    Instruction(def, owner ? owner : ownerOf(def), ip).postLine();
    return ip + instructionLength(ip);
}

void dumpByteCodes(const KroBlock* def)
{
    const std::span<const uint8_t> code = elementsOrNone<uint8_t>(def->code);
    // A block without a code object is told apart from one whose code has no bytes, which posts
    // the heading with a 0 and no lines.
    if (!def->code.isObject())
        return post("Code empty.\n");
    post("BYTECODES: (%zu)\n", code.size());
    // Instructions differ in length, so only the address handed back is a valid place to go on
    // from.
    for (const uint8_t* ip = code.data(); ip < code.data() + code.size();)
        ip = dumpOneByteCode(def, nullptr, ip);
}
