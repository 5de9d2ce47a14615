// A synth definition: the constants, controls and units of one kind of synth. Everything that making a
// synth needs is worked out when the definition is read, so the engine takes one block and searches nothing.
#pragma once

#include "server/core/hash_table.h"
#include "server/plugin_api/unit.h"

#include <memory>
#include <optional>
#include <vector>

namespace server {

struct InputSpec {
    int32_t mSourceUnitIndex;   // negative for a constant ...
    int32_t mSourceOutputIndex; // ... and then this is the constant's index
    int32_t mWireIndex = -1;

    bool IsConstant() const { return mSourceUnitIndex < 0; }
};

struct OutputSpec {
    CalcRate mCalcRate;
    int32_t mWireIndex = -1;
    ptrdiff_t mBufferIndex = -1; // at audio rate, where its block starts in the wire memory
    int32_t mReaderCount = 0;
};

struct UnitSpec {
    UnitDef* mUnitDef;
    CalcRate mCalcRate;
    int16_t mSpecialIndex;
    std::vector<InputSpec> mInputSpecs;
    std::vector<OutputSpec> mOutputSpecs;
    Rate* mRateInfo;
    size_t mAllocSize; // the unit and its four arrays of pointers

    bool RunsEachBlock() const { return mCalcRate == kControlRate || mCalcRate == kAudioRate; }
};

// The name of a control.
struct ParamSpec : QZ_NamedObj {
    int32_t mIndex;
};

// Where the pieces of a synth lie in its block, in bytes from the start.
struct GraphLayout {
    size_t unitPointers, wires, runUnitPointers, controls, controlSources, controlSourceKinds, units;
};

// A variant has a name and initial values of its own; the rest is its main definition's, `mBaseDef`.
struct GraphDef : NodeDef {
    GraphDef* mBaseDef = this;
    std::vector<float> mInitialControlValues;

    std::vector<float> mConstants;
    std::vector<UnitSpec> mUnitSpecs;
    std::vector<ParamSpec> mParamSpecs;
    std::optional<HashTable<ParamSpec>> mParamsByName;
    std::vector<const char*> mControlNames; // null for a control that has none
    std::vector<std::unique_ptr<GraphDef>> mVariants;

    int32_t mNumWires = 0; // the constants and all outputs
    int32_t mNumWireBufs = 0;
    int32_t mRunUnitCount = 0;
    GraphLayout mLayout{};

    // One for each entry in the library and each synth, those of the variants included, and one for the
    // reader until the definition is defined. Only the engine thread changes it.
    int32_t mRefCount = 1;
    GraphDef* mNext = nullptr; // in a list that is being loaded, or waits to be freed
};

// The main definition behind a synth.
inline GraphDef& Graph_BaseDef(const Graph* graph)
{
    return *static_cast<GraphDef*>(graph->mDef)->mBaseDef;
}

// Works out `mLayout` and `mAllocSize` of a main definition from its counts.
void GraphDef_LayOut(GraphDef* def);

// Never on the audio thread. A variant is left alone: it goes with its main definition.
void GraphDef_Free(GraphDef* def);

// Debugging aids.
void NodeDef_Dump(const NodeDef* def);
void GraphDef_Dump(const GraphDef* def);

} // namespace server
