/*
 * Turns variable declarations into entries of a class's name and value tables, and builds accessor
 * methods that need no byte codes. Inherited instance variables are copied in first, so that they
 * keep their superclass index and new ones follow. Each declaration is then added in source order,
 * and the index it receives goes into its accessors.
 */
#include "lang/compiler/codegen/definitions/class_variables.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/definitions/methods.h"
#include "lang/compiler/codegen/messages/sends.h"
#include "lang/compiler/codegen/temporaries.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/objects/elements.h"

namespace {

// Answers the variable's index in the tables.
int addVariable(kroslot names, kroslot values, const KroVarDefNode* definition)
{
    // Name and value are appended as a pair, so one index must serve both tables. After the third
    // addition the size is 3 and the answer is 2.
    objAddIndexedSymbol(names.asObject(), definition->varName->symbol());
    objAddIndexedSlot(values.asObject(), compileKroLiteralNode(definition->defaultValue));
    return names.asObject()->size - 1;
}

// Those of class variables and constants are class methods.
KroMethod* addAccessor(const KroVarDefNode* definition, const Variable& variable, MethodKind kind)
{
    const bool isSetter = kind == MethodKind::SetInstVar || kind == MethodKind::SetClassVar;
    // An instance variable's accessor goes into the class itself, the others into its metaclass.
    KroClass* owner = variable.kind == VariableKind::instance ? variable.owner : variable.owner->classptr;
    const KroSlotNode* name = definition->varName;
    KroMethod* method = newKroMethod();
    nameMethod(method, owner, isSetter ? setterName(name->symbol()) : name->symbol(), name);
    // The receiver counts as an argument: a getter has 1, and a setter has 2 with the new value.
    layOutFrame(name, method, isSetter ? 2 : 1, false, 0);
    // A constant's getter answers a stored literal, so it needs no variable index.
    if (kind == MethodKind::ReturnLiteral)
        method->raw.methType = kind;
    else
        makeQuickMethod(method, kind, variable, name);
    addMethod(owner, method);
    return method;
}

void addInstVar(KroClass* cls, const KroVarDefNode* definition)
{
    // Inherited names are already in the table. Below a superclass with two variables, the first
    // one declared here gets index 2.
    const int index = addVariable(cls->instVarNames, cls->iprototype, definition);
    const Variable variable{.kind = VariableKind::instance, .index = index, .owner = cls};
    if (definition->flags & hasGetter)
        addAccessor(definition, variable, MethodKind::GetInstVar);
    if (definition->flags & hasSetter)
        addAccessor(definition, variable, MethodKind::SetInstVar);
}

void addClassVar(KroClass* cls, const KroVarDefNode* definition)
{
    // Class variables are numbered from the class's own starting index: with classVarIndex 10, the
    // second one declared gets 11.
    const int index =
        cls->classVarIndex.asInt() + addVariable(cls->classVarNames, cls->cprototype, definition);
    const Variable variable{.kind = VariableKind::classVar, .index = index, .owner = cls};
    // An accessor has no selectors to send, so this slot names the class that owns the variable.
    if (definition->flags & hasGetter)
        addAccessor(definition, variable, MethodKind::GetClassVar)->selectors = cls->name;
    if (definition->flags & hasSetter)
        addAccessor(definition, variable, MethodKind::SetClassVar)->selectors = cls->name;
}

void addConstant(KroClass* cls, const KroVarDefNode* definition)
{
    const int index = addVariable(cls->constNames, cls->constValues, definition);
    const Variable constant{.kind = VariableKind::constant, .index = index, .owner = cls};
    // The getter answers what its `selectors` slot holds, here the value from the class's constant
    // table. This is why overwriting such a method must not free that slot.
    if (definition->flags & hasGetter)
        addAccessor(definition, constant, MethodKind::ReturnLiteral)->selectors = valueOfConstant(constant);
}

} // namespace

std::vector<KroVarDefNode*> declarationsOf(const KroClassNode* node, VarKind kind)
{
    std::vector<KroVarDefNode*> declarations;
    for (const KroVarListNode* list : eachNode(node->varlists)) {
        // A list of another kind is replaced by null and so contributes nothing.
        for (KroVarDefNode* definition : eachNode(list->varKind == kind ? list->varDefs : nullptr))
            declarations.push_back(definition);
    }
    return declarations;
}

void copyInstVars(KroClass* cls, const KroClass* source)
{
    // Names and values are copied in the same order, which keeps the two tables parallel and every
    // inherited index unchanged.
    for (KroSymbol* name : elementsOrNone<KroSymbol*>(source->instVarNames))
        objAddIndexedSymbol(cls->instVarNames.asObject(), name);
    for (const kroslot value : elementsOrNone(source->iprototype))
        objAddIndexedSlot(cls->iprototype.asObject(), value);
}

void fillClassPrototypes(const KroClassNode* node, KroClass* cls, const KroClass* superclass)
{
    // This has to come before any declaration is added, or the inherited indexes would shift. A
    // class without a superclass starts from empty tables.
    if (superclass)
        copyInstVars(cls, superclass);
    for (const KroVarListNode* list : eachNode(node->varlists)) {
        for (const KroVarDefNode* definition : eachNode(list->varDefs)) {
            if (list->varKind == VarKind::instance)
                addInstVar(cls, definition);
            else if (list->varKind == VarKind::classVar)
                addClassVar(cls, definition);
            else
                addConstant(cls, definition);
        }
    }
}
