/*
 * Compiles the methods of a class or an extension. Each method is found or created in its owner,
 * named, and then compiled inside a function scope. A body that merely returns something simple or
 * passes its arguments on becomes a quick method, described by a kind and a few slots. Everything
 * else gets byte codes, which are installed when the scope is finished.
 */
#include "lang/compiler/codegen/definitions/methods.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/function_scope.h"
#include "lang/compiler/codegen/messages/loop_methods.h"
#include "lang/compiler/codegen/temporaries.h"
#include "lang/compiler/compilation.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/symbols/well_known_symbols.h"

namespace {

// Set by compileNodeMethods while it walks a list, because a method node does not know its class.
KroClass* gCurrentClass = nullptr;

void reuseForExtension(KroMethod* method)
{
    // The messages come first, while the method still has its old name and file.
    post("\tExtension overwriting %s:%s\n\t\tin file '%s'.\n",
         nameOf(method->ownerClass.asObject<KroClass>()), method->name.asSymbol()->name,
         asRelativePath(compilingFileSlot()).c_str());
    post("\t\tOriginal method in file '%s'.\n", asRelativePath(method->filenameSymbol).c_str());

    // The literal of a constant's getter still belongs to its class.
    if (method->raw.methType != MethodKind::ReturnLiteral)
        freeKroSlot(&method->selectors);
    for (kroslot* part : {&method->code, &method->prototypeFrame, &method->argNames, &method->varNames})
        freeKroSlot(part);
    // The method object itself is kept, so its class goes on holding the same one and it need not
    // be added again.
    initKroMethod(method);
}

bool tryReturnLiteral(KroMethod* method, KroParseNode* answer)
{
    // A function literal is refused here, as it has to be compiled and not just stored.
    if (!asPushLit(answer) || asFunctionLiteral(answer))
        return false;
    method->raw.methType = MethodKind::ReturnLiteral;
    method->selectors = compileKroLiteralNode(answer);
    return true;
}

std::optional<Variable> variableNamedBy(KroParseNode* node)
{
    KroSymbol* name = pushedName(node);
    // `super` is no variable here; tryRedirect deals with it as a receiver.
    return name && name != s_super ? findVarName(name) : std::nullopt;
}

bool tryReturnVariable(KroMethod* method, KroParseNode* answer)
{
    const std::optional<Variable> variable = variableNamedBy(answer);
    if (!variable)
        return false;
    // Arguments come first among the temporaries. With numArgs 2, index 1 is an argument and index
    // 2 a local variable, which is refused and left to byte codes.
    if (variable->kind == VariableKind::temporary && variable->index < method->raw.numArgs)
        makeQuickMethod(method, MethodKind::ReturnArgument, *variable, answer);
    else if (variable->kind == VariableKind::instance)
        makeQuickMethod(method, MethodKind::GetInstVar, *variable, answer);
    else
        return false;
    return true;
}

// Whether the call passes exactly the method's own arguments, in their order.
bool compareCallArgs(const KroMethod* method, const KroCallNode* call)
{
    // The equal count also keeps `name` inside argNames during the loop below.
    if (method->raw.varArgs || call->keyarglist || nodeListLength(call->arglist) != method->raw.numArgs)
        return false;
    // Both sides skip the receiver, which tryRedirect judges. For a method with arguments (this,
    // a, b) and a call x.f(a, b), `a` is compared with name 1 and `b` with name 2.
    KroSymbol* const* name = method->argNames.asObject()->data<KroSymbol*>();
    for (KroParseNode* argument : eachNode(call->arglist->next)) {
        if (pushedName(argument) != *++name)
            return false;
    }
    return true;
}

bool tryForward(KroMethod* method, KroParseNode* receiver)
{
    const std::optional<Variable> variable = variableNamedBy(receiver);
    if (!variable)
        return false;
    if (variable->kind == VariableKind::instance) {
        makeQuickMethod(method, MethodKind::ForwardToInstVar, *variable, receiver);
    } else if (variable->kind == VariableKind::classVar) {
        makeQuickMethod(method, MethodKind::ForwardToClassVar, *variable, receiver);
        // In an accessor the owning class is named in `selectors`, but here that slot is needed
        // for the selector being sent.
        method->constants = variable->owner->name;
    } else {
        // A temporary or a constant as receiver has no forwarding kind, so the call is compiled
        // normally.
        return false;
    }
    return true;
}

bool tryRedirect(KroMethod* method, KroParseNode* answer)
{
    const auto* call = nodeAs<KroCallNode>(answer);
    if (!call || !compareCallArgs(method, call))
        return false;
    if (isThisObjNode(call->arglist))
        method->raw.methType = MethodKind::Redirect;
    else if (isSuperObjNode(call->arglist))
        method->raw.methType = MethodKind::RedirectToSuper;
    else if (!tryForward(method, call->arglist))
        return false;
    // The slot takes the bare symbol in place of an array, which is the form detectSendSelectorIn
    // expects for these kinds.
    method->selectors = call->selector->slot;
    return true;
}

// Only a body that is one return, or empty, can be quick. The handler of unknown messages needs a frame.
bool tryQuickMethod(KroMethod* method, KroParseNode* body)
{
    const auto* onlyReturn = nodeAs<KroReturnNode>(body);
    if (!onlyReturn || method->name.asSymbol() == s_nocomprendo)
        return false;
    KroParseNode* answer = onlyReturn->expr;
    // A return without an expression answers the receiver, just like returning it by name.
    if (!answer || isThisObjNode(answer)) {
        method->raw.methType = MethodKind::ReturnSelf;
        return true;
    }
    // Each attempt changes the method only if it succeeds, so the next one starts from an
    // untouched method.
    return tryReturnLiteral(method, answer) || tryReturnVariable(method, answer)
           || tryRedirect(method, answer);
}

void compileDefinition(KroMethodNode* node, KroMethod* method, KroClass* owner)
{
    const ScopedValue compiling(gCompilingMethod, method);
    FunctionScope scope(method, owner);
    const Temporaries temporaries(node->arglist, node->varlist);
    // After a failed declaration the method remains in its class, but without code.
    if (!temporaries.declare(node->methodName))
        return;

    // A computed default needs a frame to run in, and so turns a primitive off.
    const bool needsFrame = temporaries.needCode();
    // The primitive is recorded even when it is turned off. Its body is compiled in both cases,
    // because the quick forms below would replace the method kind.
    if (node->primitiveName) {
        method->primitiveName = node->primitiveName->slot;
        method->raw.specialIndex = node->primitiveName->symbol()->primitiveIndex;
        method->raw.methType = needsFrame ? MethodKind::ByteCode : MethodKind::Primitive;
    }

    // A true answer means the code has been emitted already, so the written body is passed over.
    if (!compileLoopMethod(node->methodName, method)) {
        // A quick method returns before scope.install, as it has no byte codes to install.
        if (!needsFrame && !node->primitiveName && tryQuickMethod(method, node->body))
            return;
        // The defaults are emitted ahead of the body, which may read those variables.
        temporaries.compileInitialValues();
        compileNode(node->body, false);
    }
    scope.install();
}

} // namespace

void compileNodeMethods(KroMethodNode* methods, KroClass* cls, bool isExtension)
{
    const ScopedValue current(gCurrentClass, cls);
    for (KroMethodNode* method : eachNode(methods)) {
        // The flag travels on the node, since compileNode has no parameter for it.
        method->isExtension = isExtension;
        compileNode(method, false);
    }
}

void nameMethod(KroMethod* method, KroClass* owner, KroSymbol* name, const KroParseNode* node)
{
    method->ownerClass = kroslot::object(owner);
    method->name = kroslot::symbol(name);
    method->filenameSymbol = compilingFileSlot();
    method->charPos = kroslot::integer(nodeLinePosition(node));
}

void makeQuickMethod(KroMethod* method, MethodKind kind, const Variable& variable, const KroParseNode* node)
{
    // The index is checked against 65535 before it is stored in specialIndex.
    checkVariableIndex(node, variable.owner, variable.index, UINT16_MAX);
    method->raw.methType = kind;
    method->raw.specialIndex = variable.index;
}

void KroMethodNode::compile(kroslot* result)
{
    // Class methods are the metaclass's own methods, so the rest of the work is the same for both
    // sorts.
    KroClass* owner = isClassMethod ? gCurrentClass->classptr : gCurrentClass;
    KroSymbol* name = methodName->symbol();
    // Only the owner's own methods are searched, so overriding an inherited method is no
    // duplicate.
    KroMethod* method = classFindDirectMethod(owner, name);
    // Accessors are added before the methods of a class are compiled. A method written with the
    // name of a generated getter therefore ends up here too.
    if (method && !isExtension)
        return compileError(methodName, "Method %s:%s already defined.\n", nameOf(owner), name->name);

    if (method) {
        reuseForExtension(method);
    } else {
        method = newKroMethod();
        addMethod(owner, method);
    }
    // Naming must precede compileDefinition, which reads the name to keep the handler of unknown
    // messages from becoming quick.
    nameMethod(method, owner, name, methodName);
    compileDefinition(this, method, owner);
}
