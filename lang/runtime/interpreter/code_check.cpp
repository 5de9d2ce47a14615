/*
 * Checks a definition's byte codes before they are relied on, and answers the first fault as text.
 * The constructor checks the tables and counts that the instructions depend on. `run` then makes
 * two passes with the same `step`: the first reads the instructions in turn and records where each
 * begins, and the second follows the paths from byte 0 while tracking the stack depth. During the
 * first pass `enter`, `push` and `pop` do nothing, so operand checks cover dead code while depth
 * checks apply to reachable code. Every failed check throws a `Fault`, which `findCodeFault`
 * catches.
 */
#include "lang/runtime/interpreter/code_check.h"

#include "foundation/numbers/operators.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/interpreter/opcodes.h"
#include "lang/runtime/symbols/special_selectors.h"

#include <algorithm>
#include <vector>

namespace {

// The level of an outer variable is one byte.
constexpr size_t maxChainLength = 256;

// A type of its own, so that `findCodeFault` catches failed checks and lets other exceptions, such
// as a failed allocation, pass.
struct Fault {
    std::string text;
};

[[noreturn]] void fail(std::string text)
{
    throw Fault{std::move(text)};
}

void require(bool sound, const char* text)
{
    if (!sound)
        fail(text);
}

bool isDefinition(const KroObject* object)
{
    return object && (object->classptr == class_fundef || object->classptr == class_method);
}

// A table of the definition is nil, or an object of the format with exactly `size` elements.
void checkTable(kroslot value, ObjectFormat format, int size, const char* text)
{
    const KroObject* object = value.objectOrNull();
    // Nil is accepted for a size of 0, but an object of the right format with no elements is too.
    require(value.isNil() ? size == 0 : object && object->obj_format == format && object->size == size, text);
}

// Nil gives an empty span, so any later index into it fails the bounds check.
std::span<const kroslot> slotsOf(kroslot value, const char* text)
{
    const KroObject* object = value.objectOrNull();
    require(value.isNil() || (object && object->obj_format == obj_slot), text);
    return object ? object->elements() : std::span<const kroslot>();
}

// The counts must agree with each other as the compiler sets them, because the frame is laid out by
// some and read by others.
void checkCounts(const KroBlock* def)
{
    const KroMethodRaw& raw = def->raw;
    // In a method `this` counts as an argument, while `popSize` leaves it out. With `this`, two
    // arguments, a rest argument and one variable, `numArgs` is 3, `posArgs` 4, `numtemps` 5 and
    // `popSize` 4.
    const bool isMethod = def->classptr == class_method;
    const bool isRunnable =
        isMethod ? raw.methType == MethodKind::ByteCode || raw.methType == MethodKind::Primitive
                 : raw.methType == MethodKind::Function;
    require(isRunnable, "it is of no kind that runs code");
    // `varArgs` is limited to 1 because it is added into `posArgs`: it stands for a single slot.
    require(raw.varArgs <= 1 && raw.needsHeapContext <= 1 && raw.posArgs == raw.numArgs + raw.varArgs
                && raw.numtemps == raw.posArgs + raw.numVars && raw.popSize == raw.numtemps - isMethod
                && raw.frameSize == (frameFixedSlots + raw.numtemps) * sizeof(kroslot),
            "its counts of arguments and variables disagree");
    checkTable(def->argNames, obj_symbol, raw.posArgs, "its argument names do not match its arguments");
    checkTable(def->varNames, obj_symbol, raw.numVars, "its variable names do not match its variables");
    checkTable(def->prototypeFrame, obj_slot, raw.numtemps, "its defaults do not match its variables");
}

class CodeCheck {
public:
    CodeCheck(const KroBlock* def, const KroClass* receiverClass)
        : mDef(def),
          mRaw(def->raw),
          mReceiverClass(receiverClass),
          mLiterals(slotsOf(def->selectors, "its literals are no Array")),
          mConstants(slotsOf(def->constants, "its constants are no Array"))
    {
        checkCounts(def);
        const KroObject* code = def->code.objectOrNull();
        // Empty code is refused here because `run` enters byte 0 unconditionally.
        require(code && code->obj_format == obj_int8 && code->size > 0, "it has no code");
        mCode = code->elements<uint8_t>();
        // The bound on the depth that `push` enforces: 10 bytes of code and 3 arguments allow 13
        // slots.
        mMaxDepth = int(mCode.size()) + mRaw.numArgs;
        // Level 0 is the definition itself and each further level the one around it. The length
        // limit also ends the walk when contexts form a ring.
        for (const KroBlock* outer = def; outer; outer = outer->context.objectOrNull<KroBlock>()) {
            require(isDefinition(outer) && mChain.size() < maxChainLength, "its context is no function");
            mChain.push_back(outer);
        }
        // The walk also stops at a context that is neither nil nor an object, and this line
        // refuses that case.
        require(mChain.back()->context.isNil(), "its context is no function");
        mDepthAt.assign(mCode.size(), unreached);
        mTableAt.assign(mCode.size(), nullptr);
    }

    // Throws a Fault that names the instruction. A listing reads every instruction in turn, the dead ones
    // too, so they are all checked as they lie before the paths are followed.
    void run()
    {
        // The starts must be complete before paths are followed, since `enter` checks a forward
        // jump against starts that lie beyond it.
        mIsStart.assign(mCode.size(), false);
        for (mPosition = 0; size_t(mPosition) < mCode.size(); mPosition = mNext) {
            mIsStart[mPosition] = true;
            step();
        }
        mIsFollowing = true;
        // The code begins with an empty stack and with no constant pushed before it.
        enter(0, 0, nullptr);
        // Ends because a position is queued only when its depth is first set, so each is stepped
        // at most once here, even in a loop.
        while (!mPending.empty()) {
            mPosition = mPending.back();
            mPending.pop_back();
            step();
        }
    }

private:
    static constexpr int unreached = -1;

    void require(bool sound, const char* text) const
    {
        // The position is negative while the constructor runs, and the text then stands without a
        // byte number.
        if (!sound)
            fail(mPosition < 0 ? text : std::string(text) + " (byte " + std::to_string(mPosition) + ")");
    }

    // The byte after the opcode, and so on.
    int operand(int n) const { return mCode[mPosition + n]; }
    int64_t operands(int first, int count) const
    {
        int64_t value = 0;
        // The high byte comes first: bytes 1 and 2 give 258.
        for (int i = 0; i < count; ++i)
            value = value << 8 | operand(first + i);
        return value;
    }

    kroslot literal(int index) const
    {
        require(size_t(index) < mLiterals.size(), "it uses a literal that it lacks");
        return mLiterals[index];
    }
    void symbolLiteral(int index) const
    {
        require(literal(index).isSymbol(), "it sends a selector that is no Symbol");
    }
    void constant(size_t index) const
    {
        require(index < mConstants.size(), "it uses a constant that it lacks");
    }
    void instVar(int index) const
    {
        require(index < numInstVars(mReceiverClass), "it uses an instance variable that its receiver lacks");
    }
    void instVarStore(int index) const
    {
        // The index must be known to lie in the class before the name of that slot is asked for.
        instVar(index);
        require(!interpreterSlotName(mReceiverClass, index), "it changes what only the interpreter may");
    }
    void classVar(int index) const
    {
        require(index < gNumClassVars, "it uses a class variable that is not there");
    }
    void temporary(size_t level, int index) const
    {
        // The index covers arguments and variables alike, as `numtemps` counts both. The level is
        // tested first because it selects the entry of the chain.
        require(level < mChain.size() && index < mChain[level]->raw.numtemps,
                "it uses a variable that its frames lack");
    }
    void specialSelector(int index) const
    {
        require(index < numSpecialSelectors, "it sends an unknown selector");
    }
    void sendCount(int count) const { require(count >= 1, "it sends to no receiver"); }

    // A function literal runs in the frame of the code that pushes it, which must then outlive the call.
    void functionLiteral(int index) const
    {
        const KroBlock* inner = literal(index).objectOrNull<KroBlock>();
        // A literal that is no function, or a function without a context, needs no enclosing frame
        // and passes.
        if (!inner || inner->classptr != class_fundef || inner->context.isNil())
            return;
        require(inner->context == kroslot::object(mDef) && mRaw.needsHeapContext,
                "it holds a function that belongs elsewhere");
    }

    // `pushedConstant` is the constant that the instruction before has pushed, if it has.
    void enter(size_t target, int depth, const kroslot* pushedConstant)
    {
        // In the first pass the starts are not yet known and there are no depths to compare.
        if (!mIsFollowing)
            return;
        require(target < mCode.size(), "it goes past the end of its code");
        require(mIsStart[target], "it jumps into an instruction");
        if (mCode[target] == opControl && target + 1 < mCode.size() && mCode[target + 1] == ctlSwitch) {
            // The table that a switch finds on the stack must be the one that its code pushed.
            require(pushedConstant && (!mTableAt[target] || *mTableAt[target] == *pushedConstant),
                    "it switches without its table");
            mTableAt[target] = pushedConstant;
        }
        // The first visit fixes the depth and queues the position. Later visits only compare,
        // which is enough because the instruction's effect depends on nothing else that may
        // differ.
        if (mDepthAt[target] == unreached) {
            mDepthAt[target] = depth;
            mPending.push_back(int(target));
        } else {
            require(mDepthAt[target] == depth, "its stack differs where its paths meet");
        }
    }

    void step()
    {
        const int opcode = mCode[mPosition];
        // A control instruction's second byte selects its operation, so it must exist before the
        // length is worked out.
        require(opcode != opControl || size_t(mPosition) + 1 < mCode.size(),
                "its last instruction is cut short");
        mLength = instructionLength(&mCode[mPosition]);
        require(size_t(mPosition + mLength) <= mCode.size(), "its last instruction is cut short");
        // Still `unreached` in the first pass, where nothing uses it.
        mDepth = mDepthAt[mPosition];
        mNext = mPosition + mLength;
        // Cleared for each instruction, so a pushed constant is known to the very next one and no
        // further.
        mNextConstant = nullptr;
        mFallsThrough = true;
        apply(opcode);
        if (mFallsThrough)
            enter(mNext, mDepth, mNextConstant);
    }

    void pop(int count)
    {
        // Depths have a meaning only along a path, so the first pass skips them.
        if (!mIsFollowing)
            return;
        require(mDepth >= count, "it takes more from the stack than its frame put there");
        mDepth -= count;
    }
    void push(int count = 1)
    {
        if (!mIsFollowing)
            return;
        mDepth += count;
        // Tested after the addition, so a depth equal to the bound is still allowed.
        require(mDepth <= mMaxDepth, "it pushes more than its frame has room for");
    }
    void send(int count)
    {
        // Checked in both passes, unlike the depth, because the count is readable from the
        // instruction alone. Receiver and arguments are then replaced by one answer.
        sendCount(count);
        pop(count);
        push();
    }
    void pushAndSend(int pushed, int count)
    {
        push(pushed);
        send(count);
    }
    // Ends the path: nothing is entered after a return, so the bytes behind it need another way
    // in.
    void finish(int popped)
    {
        pop(popped);
        mFallsThrough = false;
    }
    void jumpForward(int64_t distance, int depthThere)
    {
        // Forward distances count from the next instruction: a jump of 3 bytes at byte 10 with
        // distance 5 lands on 18.
        enter(size_t(mNext + distance), depthThere, nullptr);
    }
    void pushConstant(size_t index)
    {
        constant(index);
        // Points into the definition's own constants, so it stays valid for as long as `mTableAt`
        // holds it.
        mNextConstant = &mConstants[index];
        push();
    }

    // Pops the condition; the jump may leave a value in its place.
    void conditionalJump(bool leavesValue)
    {
        pop(1);
        // Only the jump's target is given the extra slot. From depth 3, falling through leaves 2,
        // while a jump that leaves a value arrives with 3.
        jumpForward(operands(1, 2), mDepth + leavesValue);
    }

    void apply(int opcode)
    {
        const int packed = opcode % opcodeGroupSize;
        // `opTailCallFromFunction` lies inside the range of packed sends but is a marker, so it is
        // left to the switch below.
        if (opcode >= opSendMsg && opcode < opDrop && opcode != opTailCallFromFunction)
            return applyPackedSend(opcode, packed);
        switch (opcode) {
        case opPushClassX:
            symbolLiteral(operand(1));
            return push();
        case opPushInstVarX:
            instVar(operand(1));
            return push();
        case opPushTempVarX:
            temporary(operand(1), operand(2));
            return push();
        case opPushTempZeroVarX:
            temporary(0, operand(1));
            return push();
        case opPushLiteralX:
            // The literal's bounds are checked on the way, through `literal`.
            functionLiteral(operand(1));
            return push();
        case opPushClassVarX:
            classVar(operands(1, 2));
            return push();
        case opPushSpecialClass:
            require(operand(1) < numSpecialClasses, "it uses an unknown class");
            return push();
        case opStoreInstVarX:
            instVarStore(operand(1));
            // This long form of the store leaves its value on the stack, whereas the packed form
            // in `applyPackedOperand` pops it.
            return pop(1), push();
        case opStoreTempVarX:
            temporary(operand(1), operand(2));
            return pop(1), push();
        case opStoreClassVarX:
            classVar(operands(1, 2));
            return pop(1), push();
        case opSendMsgX:
        case opSuperMsgX:
        case opSendSpecialMsgX:
            if (opcode == opSendSpecialMsgX)
                specialSelector(operand(3));
            else
                symbolLiteral(operand(3));
            // At least one slot must remain besides the pairs: 2 keywords need a count of 5 or
            // more, as 4 would leave no receiver.
            require(2 * operand(2) < operand(1), "it sends more keywords than values");
            return send(operand(1));
        case opUnaryArithX:
            require(operand(1) < numUnaryOps, "it uses an unknown operator");
            return pop(1), push();
        case opBinaryArithX:
            require(operand(1) < numBinaryOps, "it uses an unknown operator");
            return pop(2), push();
        case opPushPseudoVar:
            return push();
        case opJumpIfTrue:
        case opJumpIfFalse:
            return conditionalJump(false);
        case opPushConstant8:
        case opPushConstant16:
        case opPushConstant24:
        case opPushConstant32:
            // The opcode's distance from `opPushConstant8` gives the width of the index: 1 byte
            // for that one, up to 4 for `opPushConstant32`.
            return pushConstant(operands(1, opcode - opPushConstant8 + 1));
        case opPushInt8:
        case opPushInt16:
        case opPushInt24:
        case opPushInt32:
        case opPushThis:
            return push();
        case opSubtractOne:
        case opAddOne:
            return pop(1), push();
        case opPushInstVarAndSendSpecial:
            instVar(operand(1));
            specialSelector(operand(2));
            return pushAndSend(1, 1);
        case opPushAllArgsAndSend:
        case opPushAllButFirstArgAndSend:
        case opPushAllButTwoArgsAndSend:
        case opPushAllArgsAndSendSpecial:
        case opPushAllButFirstArgAndSendSpecial:
        case opPushAllButTwoArgsAndSendSpecial:
            return applyArgumentSend(opcode);
        case opControl:
            return applyControl(operand(1));
        case opTailCallFromFunction:
        case opTailCallFromMethod:
            return requireSendNext();
        case opDrop:
            return pop(1);
        case opDup:
            // Written as a pop and two pushes so that an empty stack is refused.
            return pop(1), push(2);
        case opBlockReturn:
        case opReturn:
            return finish(1);
        case opReturnSelf:
        case opReturnTrue:
        case opReturnFalse:
        case opReturnNil:
            return finish(0);
        case opJumpIfFalsePushNil:
        case opJumpIfFalsePushFalse:
        case opJumpIfTruePushTrue:
            return conditionalJump(true);
        case opJumpFwd:
            mFallsThrough = false;
            return jumpForward(operands(1, 2), mDepth);
        case opJumpBak:
            // The value on top is dropped before the jump back, so the loop's start must have been
            // reached with one slot fewer.
            pop(1);
            mFallsThrough = false;
            require(operands(1, 2) <= mPosition + 1, "it jumps out of its code");
            // Backward distances count from the byte after the opcode, not from the next
            // instruction: at byte 20 a distance of 16 lands on 5. The check above keeps the
            // target from going below 0.
            return enter(size_t(mPosition + 1 - operands(1, 2)), mDepth, nullptr);
        case opBinaryArithWithAdverb:
            require(operand(1) < numBinaryOps, "it uses an unknown operator");
            return pop(3), push();
        }
        // Reached by opcodes that the switch does not name, those that carry an operand or a fixed
        // value within themselves.
        applyPackedOperand(opcode, packed);
    }

    void applyPackedOperand(int opcode, int packed)
    {
        if (opcode >= opPushInstVar && opcode < opJumpIfTrue) {
            instVar(packed);
            push();
        } else if (opcode > opJumpIfTrue && opcode < opPushConstant8) {
            // The level is packed in the opcode and the index follows it, the reverse of a class
            // variable, where the packed part is the high bits of the index.
            temporary(opcode - opPushTempVar, operand(1));
            push();
        } else if (opcode >= opPushTempZeroVar && opcode < opPushConstant) {
            temporary(0, opcode - opPushTempZeroVar);
            push();
        } else if (opcode >= opPushConstant && opcode < opPushClassVar) {
            pushConstant(packed);
        } else if (opcode >= opPushClassVar && opcode < opPushThis) {
            // A packed 1 followed by byte 4 makes index 260.
            classVar(packed << 8 | operand(1));
            push();
        } else if (opcode > opAddOne && opcode < opStoreInstVar) {
            push(); // true, false, nil, infinity
        } else if (opcode >= opStoreInstVar && opcode < opStoreTempVar) {
            instVarStore(packed);
            pop(1);
        } else if (opcode >= opStoreTempVar && opcode <= opStoreTempVar + maxPackedLevel) {
            // Levels above `maxPackedLevel` have no packed store, so the range stops there.
            temporary(opcode - opStoreTempVar, operand(1));
            pop(1);
        } else if (opcode >= opStoreClassVar && opcode < opSendMsg) {
            classVar(packed << 8 | operand(1));
            pop(1);
        } else {
            push(); // the special values between opPushMinusOne and opPushFloatTwo
        }
    }

    // The opcode is pushed, and the count is the receiver and arguments; 0 stands for `this` alone.
    void applyPackedSend(int opcode, int packed)
    {
        // The group number of a packed send equals the opcode of its long form, hence the
        // comparisons with the X names.
        const int group = opcode / opcodeGroupSize;
        if (group == opUnaryArithX)
            return pop(1), push();
        if (group == opBinaryArithX)
            return pop(2), push();
        if (group == opSendSpecialMsgX)
            specialSelector(operand(1));
        else
            symbolLiteral(operand(1));
        // In a super send 1 stands for `this` alone, and a packed 0 falls through to `send`, which
        // refuses it.
        const int lowest = group == opSuperMsgX ? 1 : 0;
        if (packed == lowest)
            return pushAndSend(1, 1);
        send(packed);
    }

    void applyArgumentSend(int opcode)
    {
        const bool isSpecial = opcode == opPushAllArgsAndSendSpecial
                               || opcode == opPushAllButFirstArgAndSendSpecial
                               || opcode == opPushAllButTwoArgsAndSendSpecial;
        if (isSpecial)
            specialSelector(operand(1));
        else
            symbolLiteral(operand(1));
        const int numArgs = mRaw.numArgs;
        // Pushes the receiver along with the arguments, so it needs nothing from before. With
        // `numArgs` 0 there would be no receiver, and the send is refused.
        if (opcode == opPushAllArgsAndSend || opcode == opPushAllArgsAndSendSpecial)
            return pushAndSend(numArgs, numArgs);
        // Kept at 0 for a function that declares no arguments.
        const int pushed = std::max(numArgs - 1, 0);
        const bool twoShort =
            opcode == opPushAllButTwoArgsAndSend || opcode == opPushAllButTwoArgsAndSendSpecial;
        // The slots not pushed here must already be on the stack. With `numArgs` 3, two are pushed
        // in either case; a count of 3 takes one from before, and a count of 4 takes two.
        pushAndSend(pushed, numArgs + twoShort);
    }

    void applyControl(int controlOp)
    {
        // The distance follows the operation byte, hence from the second operand on, and is read
        // only for operations that have one.
        const int64_t distance = controlOpJumps(controlOp) ? operands(2, 2) : 0;
        switch (controlOp) {
        case ctlReplaceNil:
            // Takes two values and leaves one of them.
            return pop(2), push();
        case ctlJumpKeepingNonNil: // a value that is not nil stays for the jump
        case ctlJumpIfNotNilPushNil:
        case ctlJumpKeepingNil:
            pop(1);
            return jumpForward(distance, mDepth + 1);
        case ctlJumpIfNotNil:
        case ctlJumpIfNil:
            pop(1);
            return jumpForward(distance, mDepth);
        case ctlSwitch:
            return applySwitch();
        default:
            fail("it uses a loop instruction of the counted-loop methods");
        }
    }

    // Every pair of the table leads somewhere, and a free one ends each search.
    void applySwitch()
    {
        // A switch goes only to places named in its table, so the byte after it is not entered
        // from here.
        mFallsThrough = false;
        if (!mIsFollowing)
            return;
        // Not null here: `enter` refuses to reach a switch without recording its table.
        const KroObject* table = mTableAt[mPosition]->objectOrNull();
        require(table && table->obj_format == obj_slot && table->size % 2 == 0,
                "it switches without its table");
        // The value being switched on and the table.
        pop(2);
        bool hasFreePair = false;
        for (int i = 0; i < table->size; i += 2) {
            // Even slots hold keys and odd ones distances, which is why the size must be even. The
            // distance of a free pair is followed as well, since a search that finds nothing ends
            // there.
            const kroslot distance = table->slots()[i + 1];
            hasFreePair = hasFreePair || table->slots()[i].isNil();
            require(distance.isInt() && distance.asInt() >= 0, "it switches to a place that is no distance");
            jumpForward(distance.asInt(), mDepth);
        }
        // An empty table fails here too.
        require(hasFreePair, "its switch table is full");
    }

    // A marker sets up the return of the send after it, which must follow at once. An operator and a
    // decrement may send too.
    void requireSendNext() const
    {
        // At the end of the code `opDrop` stands in for the missing instruction, because it is no
        // send and so is refused.
        const int next = mNext < int(mCode.size()) ? int(mCode[mNext]) : int(opDrop);
        const bool isSend = (next >= opSendMsgX && next <= opBinaryArithX) || next == opSubtractOne
                            || (next >= opPushInstVarAndSendSpecial && next < opControl)
                            || (next >= opSendMsg && next < opDrop && next != opTailCallFromFunction)
                            || next == opBinaryArithWithAdverb;
        require(isSend, "its tail-call mark is not followed by a send");
    }

    const KroBlock* mDef;
    const KroMethodRaw& mRaw;
    const KroClass* mReceiverClass;
    std::span<const kroslot> mLiterals, mConstants;
    std::span<const uint8_t> mCode;
    std::vector<const KroBlock*> mChain; // the definition, then each around it
    int mMaxDepth = 0;
    std::vector<int> mDepthAt;
    std::vector<bool> mIsStart;           // where each instruction begins, read in turn
    std::vector<const kroslot*> mTableAt; // the table that each switch is given
    // Positions whose depth is known but whose instruction has not yet been followed.
    std::vector<int> mPending;

    // The instruction being checked.
    int mPosition = -1, mLength = 0, mDepth = 0, mNext = 0;
    const kroslot* mNextConstant = nullptr;
    bool mFallsThrough = true;
    bool mIsFollowing = false; // the paths, after the instructions in turn
};

} // namespace

// The answer is empty when no fault is found. `receiverClass` decides which instance variables the
// code may use, so the result holds for that class.
std::string findCodeFault(const KroBlock* def, const KroClass* receiverClass)
{
    try {
        // The constructor stands inside the `try` as well, since its own checks throw.
        CodeCheck(def, receiverClass).run();
        return {};
    } catch (const Fault& fault) {
        return fault.text;
    }
}
