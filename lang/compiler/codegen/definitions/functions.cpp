// Function literals, and the functions that calls with underscores stand for.
#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/function_scope.h"
#include "lang/compiler/codegen/literals.h"
#include "lang/compiler/codegen/temporaries.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/source/source_text.h"
#include "lang/runtime/classes/class.h"

namespace {

KroBlock* newFunctionDef(const KroBlock* enclosing)
{
    KroBlock* def = newKroBlock(compiledObjectFlags());
    def->context = kroslot::objectOrNil(enclosing);
    return def;
}

std::string_view sourceOf(const KroBlockNode* function)
{
    const int end = gSource.linestarts[function->line] + function->charPos;
    return gSource.text.substr(function->beginCharPos, end - function->beginCharPos);
}

// Numbers the underscores of a list from `count` on, and answers the new count.
int numberCurryArgs(KroParseNode* list, int count = 0)
{
    for (KroParseNode* node : eachNode(list)) {
        if (auto* underscore = nodeAs<KroCurryArgNode>(node))
            underscore->argNumber = count++;
    }
    return count;
}

// Answers a FunctionDef whose body is the call and whose arguments are its underscores.
KroBlock* compileCurriedFunction(KroCallNodeBase* call, int numArgs, kroslot* result)
{
    KroBlock* def = newFunctionDef(gCompilingBlock);
    if (!layOutFrame(call, def, numArgs, false, 0))
        return def;
    def->argNames = kroslot::object(newCompiledSymbolArray(std::vector(numArgs, getsym("_"))));
    def->prototypeFrame = kroslot::object(newCompiledArray(std::vector(numArgs, o_nil)));

    FunctionScope scope(def, gCompilingClass);
    call->compileCall(result);
    compileByte(opBlockReturn);
    scope.install();
    if (scope.isClosed())
        def->context = o_nil;
    return def;
}

} // namespace

// A top-level function sees nothing around it: its names are the interpreter's.
void KroBlockNode::compile(kroslot* result)
{
    KroBlock* def = newFunctionDef(isTopLevel ? nullptr : gCompilingBlock);
    *result = kroslot::object(def);

    FunctionScope scope(def, isTopLevel ? class_interpreter : gCompilingClass);
    const Temporaries temporaries(arglist, varlist);
    if (!temporaries.declare(this))
        return;
    temporaries.compileInitialValues();
    if (nodeAs<KroBlockReturnNode>(body))
        compileByte(opPushNil);
    else
        compileNode(body, true);
    compileByte(opBlockReturn);
    scope.install();

    if (isTopLevel || scope.isClosed()) {
        def->context = o_nil;
        def->sourceCode = kroslot::object(newCompiledString(sourceOf(this)));
    }
}

void KroCallNodeBase::compile(kroslot* result)
{
    if (const int numCurryArgs = isPartialApplication())
        compilePartialApplication(numCurryArgs, result);
    else
        compileCall(result);
}

void KroCallNodeBase::compilePartialApplication(int numCurryArgs, kroslot* result)
{
    compilePushFunction(this, compileCurriedFunction(this, numCurryArgs, result));
}

// Only a call numbers underscores, and only its own operands, just before it becomes their function.
void KroCurryArgNode::compile(kroslot* result)
{
    if (argNumber == unnumbered)
        compileError(this, "found _ argument outside of a call.\n");
    else
        compileOpcode(opPushTempZeroVar, argNumber);
}

int KroCallNodeBase2::isPartialApplication()
{
    int count = numberCurryArgs(arglist);
    for (const KroPushKeyArgNode* keyArg : eachNode(keyarglist))
        count = numberCurryArgs(keyArg->expr, count);
    return count;
}

int KroSetterNode::isPartialApplication()
{
    return numberCurryArgs(value, numberCurryArgs(receiver));
}

int KroDynListNode::isPartialApplication()
{
    return numberCurryArgs(elements);
}

int KroDynDictNode::isPartialApplication()
{
    return numberCurryArgs(elements);
}
