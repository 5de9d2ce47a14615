// The registers of the one interpreter. Whichever thread holds the language lock owns them.
#pragma once

#include "lang/runtime/objects/slot.h"

#include <cstdint>
#include <memory>
#include <string>

class AllocPool;
class KroGC;
class SymbolTable;
struct KroBlock;
struct KroFrame;
struct KroMethod;
struct KroProcess;
struct KroThread;
struct RGen;

struct VMGlobals {
    AllocPool* allocPool = nullptr;
    KroProcess* process = nullptr;
    SymbolTable* symbolTable = nullptr;
    KroGC* gc = nullptr;            // null until a compiled library has been started
    KroObject* classvars = nullptr; // the class variables of all classes
    int32_t tailCall = 0;           // a return that the next frame entry performs first
    bool canCallOS = false;         // this entry may touch windows and the desktop

    KroThread* thread = nullptr;
    KroMethod* method = nullptr; // of the running code's home context
    KroBlock* block = nullptr;   // whose byte codes run
    KroFrame* frame = nullptr;
    KroMethod* primitiveMethod = nullptr;

    const uint8_t* ip = nullptr; // the last byte consumed
    kroslot* sp = nullptr;       // the top slot; a push advances first
    kroslot* args = nullptr;     // the slot below a primitive's receiver
    kroslot receiver;
    kroslot result; // of the last completed entry; a collector root

    int32_t numpop = 0;
    int32_t primitiveIndex = 0;
    RGen* rgen = nullptr;

    // What a failing primitive said of its failure (`PrimitiveCall::fail`), until its method's own code
    // runs; then what the last failure on `failureThread` said, null if it said nothing. Pointers, not
    // strings, so that the registers stay constant-initialised with every standard library.
    std::unique_ptr<std::string> pendingFailureText;
    std::unique_ptr<std::string> failureText;
    KroThread* failureThread = nullptr;
};

inline constinit VMGlobals gVMGlobals;
inline constexpr VMGlobals* gMainVMGlobals = &gVMGlobals;

inline VMGlobals* qzGlobals()
{
    return gMainVMGlobals;
}
