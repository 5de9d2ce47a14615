// The function or method under construction. Scopes nest as function literals do; each has its own code
// and literal tables, and learns whether its code needs anything outside its own frame. A function that
// does not is closed: making it captures no frame, so the frames around it can be freed on return.
#pragma once

#include "lang/compiler/codegen/bytecode_buffer.h"
#include "lang/runtime/classes/layouts.h"
#include "lang/runtime/objects/hash.h"

#include <unordered_map>

// Names are looked up in `gCompilingBlock` and the functions around it, then in `gCompilingClass`.
extern KroBlock* gCompilingBlock;
extern KroClass* gCompilingClass;
extern KroMethod* gCompilingMethod;

// Set by code that needs the receiver or the method's frame.
extern bool gFunctionCantBeClosed;
// The most frames outward that a variable lies.
extern int gFunctionHighestExternalRef;

struct LiteralTables {
    struct Hash {
        size_t operator()(kroslot slot) const { return calcHash(slot); }
    };

    std::vector<kroslot> selectors; // also class names and inner functions
    std::vector<kroslot> constants;
    std::unordered_map<kroslot, int, Hash> constantIndexes;
};

extern LiteralTables* gCompilingLiterals;

class FunctionScope {
public:
    // A function's body is in tail position. A method's is not: only what it returns is.
    FunctionScope(KroBlock* def, KroClass* cls);
    // Passes on to the enclosing function what this one needed.
    ~FunctionScope();

    bool isClosed() const { return !gFunctionCantBeClosed && gFunctionHighestExternalRef == 0; }

    // Gives the definition the code and the tables compiled so far.
    void install();

private:
    LiteralTables mLiterals;
    const bool mEnclosingCantBeClosed;
    const int mEnclosingExternalRef;

    ScopedValue<KroBlock*> mBlock;
    ScopedValue<KroClass*> mClass;
    ScopedValue<LiteralTables*> mTables;
    ScopedValue<ByteCodeArray> mCode;
    ScopedValue<bool> mIsTail;
    ScopedValue<bool> mTailIsMethodReturn;
};
