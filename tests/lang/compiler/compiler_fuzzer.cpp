// No text may crash the compiler, and the code of any text that it accepts must keep the stack balanced
// and pass the check that archived code must pass. Nothing is run. A text that begins like a class or an
// extension is compiled as a file of the library, any other as a command line.
#include "lang/compiler/command_line.h"
#include "lang/compiler/compilation.h"
#include "lang/compiler/library/pass_two.h"
#include "lang/compiler/library_driver.h"
#include "lang/compiler/source/characters.h"
#include "lang/compiler/workspace.h"
#include "lang/runtime/classes/class.h"
#include "lang/runtime/interpreter/code_check.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/opcodes.h"
#include "lang/runtime/objects/object_world.h"
#include "lang/runtime/vm_globals.h"
#include "tests/support/files.h"

#include <cstdlib>
#include <map>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// What an instruction adds to the depth of the stack on the way to the one that is written behind it.
// A `^` and an endless loop count as leaving a value, like any expression. Behind a forward jump begins
// another branch, which has yet to leave its own.
int stackEffect(const uint8_t* instruction)
{
    const int op = instruction[0];
    switch (op) {
    case opSendMsgX:
    case opSuperMsgX:
    case opSendSpecialMsgX:
        return 1 - instruction[1];
    case opSuperMsg + 1:
    case opPushInstVarAndSendSpecial:
    case opPushAllArgsAndSend:
    case opPushAllArgsAndSendSpecial:
    case opDup:
    case opReturnSelf:
    case opReturnTrue:
    case opReturnFalse:
    case opReturnNil:
        return 1;
    case opStoreInstVarX:
    case opStoreTempVarX:
    case opStoreClassVarX:
    case opUnaryArithX:
    case opAddOne:
    case opSubtractOne:
    case opPushAllButFirstArgAndSend:
    case opPushAllButFirstArgAndSendSpecial:
    case opTailCallFromFunction:
    case opTailCallFromMethod:
    case opReturn:
    case opJumpBak:
        return 0;
    case opBinaryArithX:
        return -1;
    case opBinaryArithWithAdverb:
        return -2;
    case opControl:
        return instruction[1] == ctlSwitch ? -2 : -1;
    }
    if (op >= opSendMsg && op < opUnaryArith)
        return 1 - op % opcodeGroupSize;
    if (op >= opUnaryArith && op < opBinaryArith)
        return 0;
    return op < opStoreInstVar ? 1 : -1;
}

bool isJump(const uint8_t* instruction)
{
    const int op = instruction[0];
    return (op >= opJumpIfFalse && op <= opJumpBak) || (op == opControl && controlOpJumps(instruction[1]));
}

bool jumpKeepsValue(const uint8_t* instruction)
{
    if (instruction[0] == opControl)
        return instruction[1] != ctlJumpIfNil && instruction[1] != ctlJumpIfNotNil;
    return instruction[0] != opJumpIfFalse && instruction[0] != opJumpBak;
}

// Every way to an instruction must arrive with the same depth.
void checkStack(std::span<const uint8_t> code, int finalDepth)
{
    std::map<size_t, int> depthAt;
    const auto reach = [&depthAt](size_t position, int depth) {
        require(depthAt.try_emplace(position, depth).first->second == depth);
    };
    int depth = 0;
    for (size_t position = 0; position < code.size();) {
        reach(position, depth);
        const uint8_t* instruction = &code[position];
        const int op = instruction[0];
        const size_t next = position + instructionLength(instruction);
        if (isJump(instruction)) {
            const size_t distance = code[next - 2] << 8 | code[next - 1];
            const size_t target = op == opJumpBak ? position - distance + 1 : next + distance;
            require(op == opJumpBak ? depthAt.contains(target) : target < code.size());
            reach(target, jumpKeepsValue(instruction) ? depth : depth - 1);
        }
        depth += stackEffect(instruction);
        require(depth >= 0);
        position = next;
    }
    require(depth == finalDepth);
}

void checkDefinition(const KroBlock* def, const KroClass* receiverClass)
{
    const std::span<const uint8_t> code = elementsOrNone<uint8_t>(def->code);
    const bool isLoopMethod = !code.empty() && code[0] == opControl;
    if (code.empty() || isLoopMethod)
        return;
    checkStack(code, def->classptr == class_method ? 1 : 0);
    require(findCodeFault(def, receiverClass).empty());
    for (const kroslot literal : elementsOrNone(def->selectors)) {
        if (literal.isObject())
            checkDefinition(literal.asObject<KroBlock>(), receiverClass);
    }
}

std::string bareLibraryFolder()
{
    return test::sourcePath("tests/lang/compiler/fixtures/bare");
}

void compileAsLibraryFile(std::string_view text)
{
    test::writeFile(test::scratchPath("classes/input.qz"), text);
    const std::lock_guard lock(gLangMutex);
    compiledOK = false;
    resetObjectWorld();
    initParser();

    const CompilePoolScope pool;
    LibraryOutline outline;
    require(outline.passOne(std::vector{test::scratchPath("classes"), bareLibraryFolder()}));
    if (compileErrors || !passTwo(outline))
        return;
    for (const KroClass* cls = gClassList; cls; cls = nextClass(cls)) {
        for (const kroslot method : elementsOrNone(cls->methods))
            checkDefinition(method.asObject<KroBlock>(), cls);
    }
}

void compileAsCommandLine(std::string_view text)
{
    // Nothing collects here, so the garbage goes with the library from time to time.
    constexpr size_t garbageLimit = 16 << 20;
    if (!compiledOK || runtimePoolBytes() > garbageLimit) {
        require(compileLibraryFrom(std::vector{bareLibraryFolder()}));
        shutdownLibrary();
    }
    const std::lock_guard lock(gLangMutex);
    if (const KroBlock* def = compileCommandLine(gMainVMGlobals, text))
        checkDefinition(def, class_interpreter);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kro_init_mem_pools();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (size > 0 && (isUpperCase(text[0]) || text[0] == '+'))
        compileAsLibraryFile(text);
    else
        compileAsCommandLine(text);
    return 0;
}
