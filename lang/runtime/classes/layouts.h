// The objects whose slots native code reads by name. Each layout matches the instance variables that
// intrinsic_classes.cpp gives its class.
#pragma once

#include "lang/runtime/objects/object.h"

struct KroClass : KroObject {
    kroslot name;
    kroslot nextclass;
    kroslot superclass; // its name, or `none`
    kroslot subclasses;
    kroslot methods;
    kroslot instVarNames; // inherited ones first
    kroslot classVarNames;
    kroslot iprototype; // the instance variables' defaults
    kroslot cprototype; // the class variables' first values
    kroslot constNames;
    kroslot constValues;
    kroslot instanceFormat;
    kroslot instanceFlags;
    kroslot classIndex; // the preorder number in the class tree
    kroslot classFlags;
    kroslot maxSubclassIndex;
    kroslot filenameSymbol;
    kroslot charPos;
    kroslot classVarIndex; // where its class variables start among those of all classes
};

// Bits of `classFlags`.
inline constexpr int classIntrinsic = 0x01;
inline constexpr int classIndexable = 0x02;

// The kinds from ReturnSelf to ForwardToClassVar run without a frame.
enum class MethodKind : uint16_t {
    ByteCode,
    ReturnSelf,
    ReturnLiteral, // held in `selectors`
    ReturnArgument,
    GetInstVar,
    SetInstVar,
    GetClassVar,
    SetClassVar,
    Redirect, // this and the next three send the selector held in `selectors`
    RedirectToSuper,
    ForwardToInstVar,
    ForwardToClassVar,
    Primitive,
    Function,
};

// The first two slots of a FunctionDef. The collector scans them like any others; they read as
// Floats because `frameSize` is small and the last byte is zero.
struct KroMethodRaw {
    uint16_t reserved1;
    uint16_t specialIndex; // of the primitive, or of a quick method's argument or variable
    MethodKind methType;
    uint16_t frameSize; // in bytes, without the object header

    uint8_t numArgs; // a method counts `this`
    uint8_t varArgs; // 1 with a rest argument
    uint8_t numVars;
    uint8_t numtemps;         // numArgs + varArgs + numVars
    uint8_t needsHeapContext; // 1 when the frame can outlive the call
    uint8_t popSize;
    uint8_t posArgs; // numArgs + varArgs
    uint8_t reserved2;
};

static_assert(sizeof(KroMethodRaw) == 2 * sizeof(kroslot));

// A FunctionDef.
struct KroBlock : KroObject {
    KroMethodRaw raw;
    kroslot code;
    kroslot selectors;
    kroslot constants;
    kroslot prototypeFrame; // the defaults of the arguments and variables
    kroslot context;        // the enclosing FunctionDef or Method; nil when closed
    kroslot argNames;
    kroslot varNames;
    kroslot sourceCode;

    const uint8_t* byteCodes() const { return code.asObject()->data<uint8_t>(); }
};

struct KroMethod : KroBlock {
    kroslot ownerClass;
    kroslot name;
    kroslot primitiveName;
    kroslot filenameSymbol;
    kroslot charPos;
};

struct KroFrame : KroObject {
    kroslot method; // a Method or a FunctionDef
    kroslot caller; // a Frame; anything else ends the chain
    kroslot context;
    kroslot homeContext;
    kroslot ip; // a raw pointer, saved when the frame is left for a callee

    // The arguments, then the variables.
    kroslot* vars() { return reinterpret_cast<kroslot*>(this + 1); }
    const kroslot* vars() const { return reinterpret_cast<const kroslot*>(this + 1); }
    KroFrame* callerFrame() const { return caller.objectOrNull<KroFrame>(); }
};

inline constexpr int frameFixedSlots = slotCountOf<KroFrame>;

// A Function.
struct KroClosure : KroObject {
    kroslot def;
    kroslot context;
};

// A Thread or a Routine.
struct KroThread : KroObject {
    kroslot state;
    kroslot func;
    kroslot stack; // nil while the thread runs: then the collector holds it
    kroslot method;
    kroslot block;
    kroslot frame;
    kroslot ip;
    kroslot sp;
    kroslot numpop;
    kroslot receiver;
    kroslot numArgsPushed;
    kroslot parent;
    kroslot terminalValue;
    kroslot primitiveError;
    kroslot primitiveIndex;
    kroslot randData;
    kroslot beats;
    kroslot seconds;
    kroslot clock;
    kroslot nextBeat;
    kroslot endBeat;
    kroslot endValue;
    kroslot environment;
    kroslot exceptionHandler;
    kroslot executingPath;
    kroslot oldExecutingPath;
};

struct KroProcess : KroObject {
    kroslot classVars;
    kroslot interpreter;
    kroslot curThread;
    kroslot mainThread;
    kroslot schedulerQueue;
    kroslot nowExecutingPath;
};

struct KroInterpreter : KroObject {
    kroslot cmdLine;
    kroslot context;
    kroslot letters[26]; // the variables a to z
    kroslot codeDump;
    kroslot preProcessor;
};

struct KroFinalizer : KroObject {
    kroslot cFunction;
    kroslot object;
};
