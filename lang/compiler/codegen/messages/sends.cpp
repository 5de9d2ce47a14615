#include "lang/compiler/codegen/messages/sends.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/function_scope.h"
#include "lang/compiler/codegen/literals.h"
#include "lang/compiler/codegen/messages/control_messages.h"
#include "lang/compiler/codegen/variables.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <algorithm>
#include <string>

namespace {

std::vector<KroParseNode*> listed(KroParseNode* list)
{
    std::vector<KroParseNode*> nodes;
    for (KroParseNode* node : eachNode(list))
        nodes.push_back(node);
    return nodes;
}

void compileOperands(Operands operands)
{
    for (KroParseNode* operand : operands)
        compileOperand(operand);
}

// An instruction that pushes the function's own arguments, behind the operands that are not among them.
struct PushAllForm {
    size_t numOwnOperands;
    size_t firstArgument;
    Opcode ordinary;
    Opcode special;
};

constexpr PushAllForm pushAllArgs{0, 0, opPushAllArgsAndSend, opPushAllArgsAndSendSpecial};
constexpr PushAllForm pushAllButFirstArg{1, 1, opPushAllButFirstArgAndSend,
                                         opPushAllButFirstArgAndSendSpecial};
constexpr PushAllForm pushAllButFirstTwoArgs{2, 1, opPushAllButTwoArgsAndSend,
                                             opPushAllButTwoArgsAndSendSpecial};

bool passesOwnArguments(Operands operands, const PushAllForm& form)
{
    const auto names =
        elementsOrNone<KroSymbol*>(gCompilingBlock->argNames).first(gCompilingBlock->raw.numArgs);
    return operands.size() > form.numOwnOperands && names.size() > form.firstArgument
           && std::ranges::equal(operands.subspan(form.numOwnOperands), names.subspan(form.firstArgument), {},
                                 pushedName);
}

const PushAllForm* checkPushAllArgs(Operands operands)
{
    const bool receiverIsName = pushedName(operands.front()) != nullptr;
    if (operands.size() > 1 && passesOwnArguments(operands, pushAllArgs))
        return &pushAllArgs;
    if (operands.size() > 2 && !receiverIsName && passesOwnArguments(operands, pushAllButFirstArg))
        return &pushAllButFirstArg;
    return passesOwnArguments(operands, pushAllButFirstTwoArgs) ? &pushAllButFirstTwoArgs : nullptr;
}

// One written call on its way to an instruction.
class Send {
public:
    Send(KroParseNode* node, KroSymbol* name, KroParseNode* arglist, KroPushKeyArgNode* keyarglist = nullptr)
        : mNode(node),
          mName(name),
          mOperands(listed(arglist)),
          mKeyArgs(keyarglist),
          mIsSuper(isSuperObjNode(arglist)),
          mSelector(conjureSelectorIndex(node, mIsSuper, name))
    {
        name->flags |= symSent;
    }

    void compileCallForm();
    void compileOperatorForm();

private:
    KroParseNode* receiver() const { return mOperands.front(); }
    int count() const { return int(mOperands.size()); }
    bool isOperator() const;
    bool isControl() const;
    Opcode group() const;

    void makeOrdinary() { mSelector = conjureOrdinarySelector(mNode, mName); }
    void compileGeneral();
    void compileControl();
    void compileOperator(bool marksDecrement);
    bool compileToOwnReceiver();
    bool compileToInstVar();
    bool compileSeriesLoop();
    bool compilePushAll();

    KroParseNode* mNode;
    KroSymbol* mName;
    std::vector<KroParseNode*> mOperands;
    KroPushKeyArgNode* mKeyArgs;
    bool mIsSuper;
    Selector mSelector;
};

bool Send::isOperator() const
{
    return mSelector.kind == SelectorKind::unary || mSelector.kind == SelectorKind::binary;
}

bool Send::isControl() const
{
    return mSelector.kind == SelectorKind::special && isControlMessage(SpecialSelector(mSelector.index));
}

Opcode Send::group() const
{
    if (mIsSuper)
        return opSuperMsg;
    return mSelector.kind == SelectorKind::special ? opSendSpecialMsg : opSendMsg;
}

// `receiver.selector(arguments)`
void Send::compileCallForm()
{
    const bool fitsOperator = count() == (mSelector.kind == SelectorKind::unary ? 1 : 2) && !mKeyArgs;
    if (isOperator() && fitsOperator)
        return compileOperator(false);
    if (isOperator())
        makeOrdinary();

    const bool takesAnyCount = mSelector.is(SpecialSelector::Case) || mSelector.is(SpecialSelector::Switch);
    if (mKeyArgs || (count() > maxPackedOperand && !takesAnyCount))
        return compileGeneral();
    if (isControl())
        return compileControl();
    if (!compileToOwnReceiver() && !compileToInstVar() && !compileSeriesLoop() && !compilePushAll())
        compileGeneral();
}

// `receiver operator.adverb argument`
void Send::compileOperatorForm()
{
    constexpr int countWithoutAdverb = 2;
    if (mSelector.kind == SelectorKind::binary)
        return compileOperator(true);
    if (mSelector.kind == SelectorKind::unary || mSelector.is(SpecialSelector::Switch))
        makeOrdinary();
    if (!isControl())
        return compileGeneral();
    mOperands.resize(countWithoutAdverb);
    compileControl();
}

void Send::compileGeneral()
{
    compileOperands(mOperands);
    compileNodeList(mKeyArgs, false);
    compileTail();
    const int numKeyArgs = nodeListLength(mKeyArgs);
    compileSendOpcode(mNode, group(), count() + 2 * numKeyArgs, numKeyArgs, mSelector.index);
}

void Send::compileControl()
{
    if (!inlineControlMessage(mNode, SpecialSelector(mSelector.index), mOperands))
        compileGeneral();
}

void Send::compileOperator(bool marksDecrement)
{
    const bool byOne = count() == 2 && isPushOf(mOperands.back(), o_one);
    if (byOne && mSelector.is(BinaryOp::add)) {
        compileOperand(receiver());
        return compileByte(opAddOne);
    }
    if (byOne && mSelector.is(BinaryOp::sub)) {
        compileOperand(receiver());
        if (marksDecrement)
            compileTail();
        return compileByte(opSubtractOne);
    }

    compileOperands(mOperands);
    compileTail();
    if (count() > 2)
        compileBytes({opBinaryArithWithAdverb, mSelector.index});
    else
        compileOpcode(mSelector.kind == SelectorKind::unary ? opUnaryArith : opBinaryArith, mSelector.index);
}

// `this.selector` and `super.selector`
bool Send::compileToOwnReceiver()
{
    if (count() != 1 || !(mIsSuper || isThisObjNode(receiver())))
        return false;
    gFunctionCantBeClosed = true;
    compileTail();
    compileBytes({mIsSuper ? opSuperMsg + 1 : group(), mSelector.index});
    return true;
}

bool Send::compileToInstVar()
{
    KroSymbol* name = pushedName(receiver());
    if (count() != 1 || !name || mSelector.kind != SelectorKind::special)
        return false;
    const std::optional<Variable> variable = findVarName(name);
    if (!variable || variable->kind != VariableKind::instance)
        return false;
    checkVariableIndex(receiver(), variable->owner, variable->index, UINT8_MAX);
    compileTail();
    compileBytes({opPushInstVarAndSendSpecial, variable->index, mSelector.index});
    return true;
}

// `(a..b).do(f)` counts, and builds no array.
bool Send::compileSeriesLoop()
{
    const KroCallNode* series = asSeries(receiver());
    if (count() == 1 || !series || !mSelector.is(SpecialSelector::Do))
        return false;
    std::vector<KroParseNode*> operands = listed(series->arglist);
    operands.insert(operands.end(), mOperands.begin() + 1, mOperands.end());
    mOperands = std::move(operands);
    mSelector.index = int(SpecialSelector::ForSeries);
    compileGeneral();
    return true;
}

bool Send::compilePushAll()
{
    const PushAllForm* form = mIsSuper ? nullptr : checkPushAllArgs(mOperands);
    if (!form)
        return false;
    compileOperands(Operands(mOperands).first(form->numOwnOperands));
    compileTail();
    compileBytes({mSelector.kind == SelectorKind::special ? form->special : form->ordinary, mSelector.index});
    return true;
}

} // namespace

KroSymbol* setterName(const KroSymbol* property)
{
    return getsym(std::string(property->text()) + '_');
}

void compileSpecialSend(SpecialSelector selector, int numSlots)
{
    compileBytes({opSendSpecialMsg + numSlots, int(selector)});
}

void KroCallNode::compileCall(kroslot* result)
{
    Send(this, selector->symbol(), arglist, keyarglist).compileCallForm();
}

void KroBinopCallNode::compileCall(kroslot* result)
{
    Send(this, selector->symbol(), arglist).compileOperatorForm();
}

void KroSetterNode::compileCall(kroslot* result)
{
    if (receiver->next)
        return compileError(receiver, "Setter method called with too many arguments.\n");
    compileOperand(receiver);
    compileOperand(value);

    selector->symbol()->flags |= symSent;
    const int index = conjureOrdinarySelector(this, setterName(selector->symbol())).index;
    compileTail();
    compileSendOpcode(this, isSuperObjNode(receiver) ? opSuperMsg : opSendMsg, 2, 0, index);
}

void KroPushKeyArgNode::compile(kroslot* result)
{
    compilePushConstant(selector->slot);
    compileOperand(expr);
}

// `Array.new(size).add(a).add(b)`
void KroDynListNode::compileCall(kroslot* result)
{
    compilePushVar(this, className ? className->symbol() : s_array);
    compilePushInt(nodeListLength(elements));
    compileSpecialSend(SpecialSelector::New, 2);
    for (KroParseNode* element : eachNode(elements)) {
        compileOperand(element);
        compileSpecialSend(SpecialSelector::Add, 2);
    }
}

// `Event.new(size, nil, nil, true).put(key, value)`
void KroDynDictNode::compileCall(kroslot* result)
{
    compilePushVar(this, s_event);
    compilePushInt(nodeListLength(elements) / 2);
    compileBytes({opPushNil, opPushNil, opPushTrue});
    compileSpecialSend(SpecialSelector::New, 5);
    for (KroParseNode* key = elements; key; key = key->next->next) {
        compileOperand(key);
        compileOperand(key->next);
        compileSpecialSend(SpecialSelector::Put, 3);
    }
}
