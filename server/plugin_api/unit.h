// A unit is one signal generator or processor inside a synth. A plug-in derives its own record from
// `Unit`; the engine provides that memory, zero-filled and aligned to `kUnitAlignment`, with this head
// filled in.
//
// The constructor runs in the synth's first block. It sets `mCalcFunc` and writes the first value of each
// output, without advancing its state: a scalar unit never runs again, and the others run in that same
// block. A unit command may arrive before the constructor. The destructor runs only for a unit whose
// constructor returned.
#pragma once

#include "server/plugin_api/named_obj.h"

namespace server {

struct Graph;
struct Rate;
struct Unit;
struct UnitCmdTable;
struct World;

// Units of the last rate are, like scalar ones, constructed and never run.
enum CalcRate : int16_t { kScalarRate, kControlRate, kAudioRate, kPassiveRate };

inline constexpr size_t kUnitAlignment = 16;

// Without this flag an output may be the same memory as an input.
inline constexpr uint32_t kUnitKeepsOutputsApart = 1;

using UnitCtorFunc = void (*)(Unit*);
using UnitDtorFunc = void (*)(Unit*);
using UnitCalcFunc = void (*)(Unit*, int numSamples);

// Carries one output, or one constant, to the inputs that read it.
struct Wire {
    Unit* mSourceUnit; // null for a constant
    int32_t mCalcRate;
    // At audio rate a block of memory that all synths share and nobody clears; otherwise `&mScalar`.
    float* mBuffer;
    float mScalar;
};

struct UnitDef : QZ_NamedObj {
    size_t mAllocSize;
    UnitCtorFunc mConstructor;
    UnitDtorFunc mDestructor; // may be null
    UnitCmdTable* mCommands;  // null until the first command
    uint32_t mFlags;
};

// The counts and rates come from a synth definition, that is from outside: a constructor checks them.
struct Unit {
    World* mWorld;
    UnitDef* mUnitDef;
    Graph* mParent;
    uint16_t mNumInputs;
    uint16_t mNumOutputs;
    int16_t mCalcRate;
    int16_t mSpecialIndex;
    int16_t mIndexInParent;
    int16_t mDoneFlag;
    Wire** mInputWires;
    Wire** mOutputWires;
    Rate* mRateInfo;
    void* mReserved;
    float** mInputBuffers;
    float** mOutputBuffers;
    UnitCalcFunc mCalcFunc; // silence, until the constructor chooses another
    int32_t mBlockLength;   // 1 unless the unit runs at audio rate
};

} // namespace server
