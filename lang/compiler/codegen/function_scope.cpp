#include "lang/compiler/codegen/function_scope.h"

#include "lang/compiler/codegen/compile_node.h"
#include "lang/compiler/compilation.h"
#include "lang/runtime/classes/intrinsic_classes.h"

#include <algorithm>

KroBlock* gCompilingBlock = nullptr;
KroClass* gCompilingClass = nullptr;
KroMethod* gCompilingMethod = nullptr;
bool gFunctionCantBeClosed = false;
int gFunctionHighestExternalRef = 0;
LiteralTables* gCompilingLiterals = nullptr;

FunctionScope::FunctionScope(KroBlock* def, KroClass* cls)
    : mEnclosingCantBeClosed(std::exchange(gFunctionCantBeClosed, false)),
      mEnclosingExternalRef(std::exchange(gFunctionHighestExternalRef, 0)),
      mBlock(gCompilingBlock, def),
      mClass(gCompilingClass, cls),
      mTables(gCompilingLiterals, &mLiterals),
      mCode(gCompilingByteCodes, ByteCodeArray()),
      mIsTail(gIsTailCodeBranch, def->classptr != class_method),
      mTailIsMethodReturn(gTailIsMethodReturn, false)
{
}

FunctionScope::~FunctionScope()
{
    gFunctionCantBeClosed = gFunctionCantBeClosed || mEnclosingCantBeClosed;
    gFunctionHighestExternalRef = std::max(mEnclosingExternalRef, gFunctionHighestExternalRef - 1);
}

void FunctionScope::install()
{
    installByteCodes(gCompilingBlock);
    if (!mLiterals.selectors.empty())
        gCompilingBlock->selectors = kroslot::object(newCompiledArray(mLiterals.selectors));
    if (!mLiterals.constants.empty())
        gCompilingBlock->constants = kroslot::object(newCompiledArray(mLiterals.constants));
}
