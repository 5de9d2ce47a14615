/*
 * Compiles a piece of text into a function that can be run, for the primitive `prCompileString`.
 * `compileCommandLine` sets up the compiler's global state for the length of one call, parses the
 * text and passes the tree to `compileRoot`, which compiles it as if inside a method of
 * Interpreter. A null definition stands both for failure and for text with nothing in it;
 * `compileErrors` tells them apart.
 */
#include "lang/compiler/command_line.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/codegen/function_scope.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/source/lexer.h"
#include "lang/compiler/syntax/grammar.h"
#include "lang/compiler/workspace.h"
#include "lang/runtime/classes/method_table.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

namespace {

// Set while a `CommandLineFile` is alive, otherwise null. There is room for one, so they must not
// be nested.
CommandLineFile* gCommandLineFile = nullptr;

// The method that a command line counts as part of.
KroMethod* GetFunctionCompileContext()
{
    const KroClass* interpreter = getsym("Interpreter")->classobj;
    if (!interpreter) {
        error("There is no Interpreter class.\n");
        return nullptr;
    }
    KroMethod* method = findMethod(interpreter, getsym("functionCompileContext"));
    if (!method)
        error("compile context method 'functionCompileContext' not found.\n");
    return method;
}

KroBlock* compileRoot(KroParseNode* root)
{
    const ScopedValue context(gCompilingMethod, GetFunctionCompileContext());
    // Counted as an error so that the primitive fails instead of answering nil as it does for
    // empty text.
    if (!gCompilingMethod) {
        ++compileErrors;
        return nullptr;
    }
    kroslot def = o_nil;
    compileNode(root, &def, true);
    if (!def.isObject() || def.asObject()->classptr != class_fundef) {
        ++compileErrors;
        error("Compile did not return a FunctionDef..\n");
    }
    // A definition may have been built in spite of errors; it is given out only if none was
    // counted.
    return compileErrors ? nullptr : def.asObject<KroBlock>();
}

} // namespace

KroBlock* compileCommandLine(VMGlobals* g, std::string_view text)
{
    // The scoped values are restored on each way out, including the early returns below.
    const ScopedValue collected(compilingCmdLine, true);
    const ScopedValue collector(gCompilingVMGlobals, g);
    const CompilePoolScope pool;
    const ParseScope parse;
    initParser();
    startLexerCmdLine(text, CommandLineFile::nameFor(text));

    parseFailed = yyparse();
    if (parseFailed) {
        ++compileErrors;
        error("Command line parse failed\n");
        return nullptr;
    }
    // No error is counted here, so `prCompileString` answers nil and succeeds.
    if (!gRootParseNode) {
        postfl("<nothing to do>\n");
        return nullptr;
    }
    return compileRoot(gRootParseNode);
}

CommandLineFile::CommandLineFile(std::string path, std::string_view text)
    : mPath(std::move(path)), mText(text)
{
    gCommandLineFile = this;
}

CommandLineFile::~CommandLineFile()
{
    gCommandLineFile = nullptr;
}

const char* CommandLineFile::nameFor(std::string_view text)
{
    // The path is used only if the text equals that of the registered file. The pointer then
    // belongs to that object and must not outlive it.
    return gCommandLineFile && gCommandLineFile->mText == text ? gCommandLineFile->mPath.c_str()
                                                               : "selected text";
}

int prCompileString(VMGlobals* g, int numArgsPushed)
{
    const PrimitiveCall call(g, numArgsPushed);
    const std::optional<std::string_view> text = call.arg(1).asString();
    if (!text)
        return primWrongType;
    KroBlock* def = compileCommandLine(g, *text);
    if (!def) {
        call.answerNil();
        return compileErrors ? primFailed : primOk;
    }

    auto* function = static_cast<KroClosure*>(instantiateObjectLight(g->gc, class_func, 0, false));
    function->def = kroslot::object(def);
    // The function gets the interpreter's own context, not that of the code that called the
    // primitive.
    function->context = g->process->interpreter.asObject<KroInterpreter>()->context;
    call.answer(kroslot::object(function));
    // The Function is on the stack now, and a loop may allocate nothing but what it compiles.
    g->gc->CollectIfDue();
    return primOk;
}
