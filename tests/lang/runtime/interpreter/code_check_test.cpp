#include "lang/runtime/classes/class.h"
#include "lang/runtime/interpreter/code_check.h"
#include "lang/runtime/interpreter/language_lock.h"
#include "lang/runtime/interpreter/opcodes.h"
#include "tests/lang/runtime/running_library.h"

namespace {

using CodeCheck = RunningLibrary;

// Checks the definition and every function inside it, and answers how many there were.
int expectSound(const KroBlock* def, const KroClass* receiverClass, const std::string& name)
{
    int count = 1;
    const std::string fault = findCodeFault(def, receiverClass);
    // The methods of counted loops are written by hand, with instructions that no other code has.
    const bool isLoopMethod =
        def->byteCodes()[0] == opControl && fault.starts_with("it uses a loop instruction");
    EXPECT_TRUE(fault.empty() || isLoopMethod) << name << ": " << fault;
    for (const kroslot literal : elementsOrNone(def->selectors)) {
        if (const auto* inner = literal.objectOrNull<KroBlock>(); inner && inner->classptr == class_fundef)
            count += expectSound(inner, receiverClass, name + " (a function in it)");
    }
    return count;
}

// Whatever the compiler writes passes, so that no archive of a function that it made is refused.
TEST_F(CodeCheck, PassesEveryMethodOfTheLibraryAndEveryFunctionInIt)
{
    const std::lock_guard lock(gLangMutex);
    int numChecked = 0;
    for (const KroClass* cls = gClassList; cls; cls = nextClass(cls)) {
        for (const kroslot slot : elementsOrNone(cls->methods)) {
            const auto* method = slot.asObject<KroMethod>();
            if (method->code.isObject()) {
                numChecked +=
                    expectSound(method, cls, std::string(nameOf(cls)) + ":" + method->name.asSymbol()->name);
            }
        }
    }
    EXPECT_GT(numChecked, 1000);
}

} // namespace
