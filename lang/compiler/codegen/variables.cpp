/*
 * Finds what a name stands for and emits the shortest instruction that reads or writes it.
 * `compilePushVar` and `compileAssignVar` first deal with the names that need no lookup, such as
 * classes and the receiver, and pass the rest to `resolve`, which reports undefined names and
 * indexes too large to encode. The lookup in `findVarName` has side effects: it updates the
 * globals that tell whether the function under construction can be closed and how far outward it
 * refers. The resulting `Variable` then goes to `compilePush` or `compileStore`, which choose an
 * encoding by its kind, index and level.
 */
#include "lang/compiler/codegen/variables.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/function_scope.h"
#include "lang/compiler/codegen/literals.h"
#include "lang/compiler/compilation.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/objects/dumps.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

#include <algorithm>
#include <climits>

namespace {

// The highest index that the two-byte forms can hold: the high bits choose an opcode within the
// group and the low eight bits follow as a byte.
constexpr int maxPackedClassVar = (opcodeGroupSize << CHAR_BIT) - 1;

bool isClassName(const KroSymbol* name)
{
    return name->flags & symClassName;
}

bool isReceiverName(const KroSymbol* name)
{
    return name == s_this || name == s_super;
}

std::optional<int> findName(kroslot names, const KroSymbol* name)
{
    // Symbols are compared by address, not by spelling.
    const std::span<KroSymbol*> symbols = elementsOrNone<KroSymbol*>(names);
    const auto found = std::ranges::find(symbols, name);
    return found == symbols.end() ? std::nullopt : std::optional(int(found - symbols.begin()));
}

std::optional<Variable> findTemporary(const KroSymbol* name)
{
    int level = 0;
    // Goes from the innermost definition outward, so an inner name hides an outer one. The slots
    // of variables follow those of the arguments: with `posArgs` 3, the second variable has index
    // 4.
    for (const KroBlock* def = gCompilingBlock; def; def = def->context.objectOrNull<KroBlock>(), ++level) {
        if (const std::optional<int> index = findName(def->argNames, name))
            return Variable{VariableKind::temporary, *index, level};
        if (const std::optional<int> index = findName(def->varNames, name))
            return Variable{VariableKind::temporary, def->raw.posArgs + *index, level};
    }
    return std::nullopt;
}

std::optional<Variable> findMember(const KroSymbol* name)
{
    KroClass* owner = gCompilingClass;
    int index;
    if (classFindInstVar(owner, name, &index))
        return Variable{VariableKind::instance, index, 0, owner};
    // The lookup may move `owner` to another class, and `index` counts from the first class
    // variable of that one. If its variables start at 300, index 2 becomes 302.
    if (classFindClassVar(&owner, name, &index))
        return Variable{VariableKind::classVar, owner->classVarIndex.asInt() + index, 0, owner};
    return std::nullopt;
}

std::optional<Variable> findConstant(const KroSymbol* name)
{
    KroClass* owner = gCompilingClass;
    int index;
    if (classFindConst(&owner, name, &index))
        return Variable{VariableKind::constant, index, 0, owner};
    return std::nullopt;
}

std::optional<Variable> findPseudoVariable(const KroSymbol* name)
{
    // The index of a pseudo-variable is the operand of opPushPseudoVar, not a slot.
    const std::pair<const KroSymbol*, PseudoVariable> pseudoVariables[] = {
        {s_curProcess, opgProcess},  {s_curMethod, opgMethod}, {s_curBlock, opgFunctionDef},
        {s_curClosure, opgFunction}, {s_curThread, opgThread},
    };
    for (const auto& [symbol, index] : pseudoVariables) {
        if (symbol == name)
            return Variable{VariableKind::pseudo, index};
    }
    return std::nullopt;
}

// Nothing, after an error, when the name is not defined.
std::optional<Variable> resolve(const KroParseNode* node, KroSymbol* name)
{
    // These are the widths of the operands: one byte for an instance variable or a level, two for
    // a class variable. The index of a temporary needs no check, since `layOutFrame` allows at
    // most 255 slots. A variable that fails a check is still returned, and the caller goes on to
    // emit code for it.
    const std::optional<Variable> variable = findVarName(name);
    if (!variable)
        compileError(node, "Variable '%s' not defined.\n", name->name);
    else if (variable->kind == VariableKind::instance)
        checkVariableIndex(node, variable->owner, variable->index, UINT8_MAX);
    else if (variable->kind == VariableKind::classVar)
        checkVariableIndex(node, variable->owner, variable->index, UINT16_MAX);
    else if (variable->level > UINT8_MAX)
        reportFunctionTooBig(node);
    return variable;
}

// The class is looked up when the code runs, so library code may name one that is compiled later.
void compilePushClass(const KroParseNode* node, KroSymbol* name)
{
    // A command line may name just classes that exist already.
    if (compilingCmdLine && !name->classobj)
        compileError(node, "Class not defined.\n");
    else if (const std::optional<int> index = findSpecialClassName(name))
        compileBytes({opPushSpecialClass, *index});
    else
        compileBytes({opPushClassX, conjureLiteralSlotIndex(node, kroslot::symbol(name))});
}

void compilePushTemporary(const Variable& variable)
{
    // A variable of the running function needs no level. One further out has its level added to
    // the opcode while that fits, so level 2, index 5 gives opPushTempVar + 2, then 5; beyond that
    // the level takes a byte of its own.
    if (variable.level == 0)
        compileOpcode(opPushTempZeroVar, variable.index);
    else if (variable.level <= maxPackedLevel)
        compileBytes({opPushTempVar + variable.level, variable.index});
    else
        compileBytes({opPushTempVarX, variable.level, variable.index});
}

void compilePush(const Variable& variable)
{
    const int index = variable.index;
    switch (variable.kind) {
    case VariableKind::instance:
        return compileOpcode(opPushInstVar, index);
    case VariableKind::classVar:
        // Index 600, if within the packed range, gives opPushClassVar + 2 followed by 88, as 2 *
        // 256 + 88 is 600.
        if (index <= maxPackedClassVar)
            return compileBytes({opPushClassVar + (index >> CHAR_BIT), index});
        return compileBytes({opPushClassVarX, index >> CHAR_BIT, index});
    case VariableKind::temporary:
        return compilePushTemporary(variable);
    case VariableKind::constant:
        // The value itself is compiled in, so running code does not look the constant up.
        return compilePushConstant(valueOfConstant(variable));
    case VariableKind::pseudo:
        // In a method, `thisFunction` closes over the method's own frame.
        if (index == opgFunction && gCompilingBlock->classptr == class_method)
            gCompilingBlock->raw.needsHeapContext = 1;
        return compileBytes({opPushPseudoVar, index});
    }
}

// The short stores pop the value. False when none reaches the variable.
bool compilePoppingStore(const Variable& variable)
{
    // Nothing is emitted when the result is false, so the caller can go on to a long form.
    const int index = variable.index;
    if (variable.kind == VariableKind::instance && index <= maxPackedOperand)
        compileByte(opStoreInstVar + index);
    else if (variable.kind == VariableKind::classVar && index <= maxPackedClassVar)
        compileBytes({opStoreClassVar + (index >> CHAR_BIT), index});
    else if (variable.kind == VariableKind::temporary && index <= maxPackedOperand
             && variable.level <= maxPackedLevel)
        compileBytes({opStoreTempVar + variable.level, index});
    else
        return false;
    return true;
}

void compileStore(const Variable& variable, bool drop)
{
    // The long stores leave the value on the stack. They are therefore used even for a small index
    // when the value is still wanted, and need an opDrop when it is not. The last branch takes
    // whatever is neither an instance nor a class variable as a temporary, so constants and
    // pseudo-variables must be turned away before this, as `compileAssignVar` does.
    if (drop && compilePoppingStore(variable))
        return;
    if (variable.kind == VariableKind::instance)
        compileBytes({opStoreInstVarX, variable.index});
    else if (variable.kind == VariableKind::classVar)
        compileBytes({opStoreClassVarX, variable.index >> CHAR_BIT, variable.index});
    else
        compileBytes({opStoreTempVarX, variable.level, variable.index});
    if (drop)
        compileByte(opDrop);
}

} // namespace

std::optional<Variable> findVarName(KroSymbol* name)
{
    // `super` is the same object as `this` and has no slot of its own, so it is looked up as
    // `this`.
    if (name == s_super) {
        gFunctionCantBeClosed = true;
        name = s_this;
    }
    if (isClassName(name))
        return std::nullopt;
    if (const std::optional<Variable> temporary = findTemporary(name)) {
        // Keeps the farthest level used so far: a name found two frames out raises it to at least
        // 2.
        gFunctionHighestExternalRef = std::max(gFunctionHighestExternalRef, temporary->level);
        return temporary;
    }
    if (const std::optional<Variable> member = findMember(name)) {
        // A closed function runs with the interpreter as its receiver.
        if (gCompilingClass != class_interpreter)
            gFunctionCantBeClosed = true;
        return member;
    }
    if (const std::optional<Variable> constant = findConstant(name))
        return constant;
    return findPseudoVariable(name);
}

void compilePushVar(const KroParseNode* node, KroSymbol* name)
{
    if (isClassName(name)) {
        compilePushClass(node, name);
    } else if (isReceiverName(name)) {
        // The receiver has an instruction of its own and bypasses `findVarName`, so the mark must
        // be made here.
        gFunctionCantBeClosed = true;
        compileByte(opPushThis);
    } else if (const std::optional<Variable> variable = resolve(node, name)) {
        compilePush(*variable);
    }
}

void compileAssignVar(const KroParseNode* node, KroSymbol* name, bool drop)
{
    // A refused assignment emits no store. The receiver and pseudo-variables are recognised by
    // name before any lookup; constants and the reserved slots of the interpreter can be told
    // apart only once the name is resolved.
    if (isReceiverName(name) || findPseudoVariable(name)) {
        compileError(node, "You may not assign to '%s'.", name->name);
    } else if (isClassName(name)) {
        compileError(node, "You may not assign to a class name.");
    } else if (const std::optional<Variable> variable = resolve(node, name)) {
        if (variable->kind == VariableKind::constant)
            compileError(node, "You may not assign to a constant.");
        else if (variable->kind == VariableKind::instance
                 && interpreterSlotName(gCompilingClass, variable->index))
            compileError(node, "Only the interpreter may assign to '%s'.", name->name);
        else
            compileStore(*variable, drop);
    }
}

void checkVariableIndex(const KroParseNode* node, const KroClass* owner, int index, int maxIndex)
{
    // `maxIndex` itself is still allowed: with UINT8_MAX, index 255 passes and 256 is reported.
    if (index > maxIndex)
        compileError(node, "Too many variables in class '%s'.\n", nameOf(owner));
}

void KroSlotNode::compile(kroslot* result)
{
    switch (kind) {
    case NodeKind::literal:
        return compileLiteral(result);
    case NodeKind::pushLit:
        return compilePushLit(result);
    case NodeKind::pushName:
        return compilePushVar(this, symbol());
    default:
        error("compileKroSlotNode: shouldn't get here.\n");
        dumpObjectSlot(slot);
        nodePostErrorLine(this);
        // Counted by hand so that `compileRoot` gives no definition.
        ++compileErrors;
    }
}
