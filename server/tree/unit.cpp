/*
 * Lays out units in their synth's block, silences them, and carries out their done actions.
 * `Unit_AllocSize` gives the room that one unit takes, and `Unit_New` fills it with a record
 * followed by four pointer tables, then moves the cursor on for the next unit. `Unit_DoneAction`
 * turns a code into calls on the synth, its neighbours or its group. The synth itself is only
 * paused or marked as ended, because its units may still be running.
 */
#include "server/tree/unit.h"

#include "foundation/memory/alignment.h"
#include "server/definitions/graph_def.h"
#include "server/plugin_api/world.h"
#include "server/tree/group.h"

namespace server {
namespace {

// Units pass these values as plain numbers, from `none` at 0 and `end` at 2 to `endGroup` at 14,
// so the order is fixed. `Unit_DoneAction` also relies on everything from `end` up to `endGroup`
// ending the synth.
enum class DoneAction {
    none,
    pause,
    end,
    endWithPrevious,
    endWithNext,
    endAndEmptyPrevious,
    endAndEmptyNext,
    endWithAllBefore,
    endWithAllAfter,
    endAndPausePrevious,
    endAndPauseNext,
    endAndDeepFreePrevious,
    endAndDeepFreeNext,
    endWithSiblings,
    endGroup,
};

void EndNeighbour(Node* neighbour)
{
    if (neighbour)
        Node_End(neighbour);
}

void PauseNeighbour(Node* neighbour)
{
    if (neighbour)
        Node_SetRun(neighbour, 0);
}

// A group is cleared and stays; a synth ends.
void ClearNeighbour(Node* neighbour, void (*clear)(Group*))
{
    if (Group* group = AsGroup(neighbour))
        clear(group);
    else
        EndNeighbour(neighbour);
}

void EndRow(Node* first, Node* Node::*direction)
{
    // `Node_End` only marks these nodes, so the link is still there to follow afterwards.
    for (Node* node = first; node; node = node->*direction)
        Node_End(node);
}

// What the actions that end the synth do besides.
void ActOnNeighbours(DoneAction action, Node* synth)
{
    using enum DoneAction;
    switch (action) {
    case endWithPrevious:
        return EndNeighbour(synth->mPrev);
    case endWithNext:
        return EndNeighbour(synth->mNext);
    case endAndEmptyPrevious:
        return ClearNeighbour(synth->mPrev, Group_DeleteAll);
    case endAndEmptyNext:
        return ClearNeighbour(synth->mNext, Group_DeleteAll);
    case endWithAllBefore:
        return EndRow(synth->mPrev, &Node::mPrev);
    case endWithAllAfter:
        return EndRow(synth->mNext, &Node::mNext);
    case endAndPausePrevious:
        return PauseNeighbour(synth->mPrev);
    case endAndPauseNext:
        return PauseNeighbour(synth->mNext);
    case endAndDeepFreePrevious:
        return ClearNeighbour(synth->mPrev, Group_DeepFreeGraphs);
    case endAndDeepFreeNext:
        return ClearNeighbour(synth->mNext, Group_DeepFreeGraphs);
    case endWithSiblings:
        EndRow(synth->mPrev, &Node::mPrev);
        return EndRow(synth->mNext, &Node::mNext);
    default:
        return;
    }
}

size_t RecordSize(const UnitSpec& spec)
{
    return roundUpTo(spec.mUnitDef->mAllocSize, kUnitAlignment);
}

} // namespace

size_t Unit_AllocSize(const UnitSpec& spec)
{
    constexpr size_t kBytesPerConnection = sizeof(Wire*) + sizeof(float*);
    // Keeps the whole size a multiple of the alignment, so that a unit placed right after this one
    // is aligned too. With pointers of 8 bytes, three inputs and one output take 4 * 16 = 64 bytes
    // after the record.
    static_assert(kBytesPerConnection % kUnitAlignment == 0);
    return RecordSize(spec) + (spec.mInputSpecs.size() + spec.mOutputSpecs.size()) * kBytesPerConnection;
}

Unit* Unit_New(World* world, const UnitSpec& spec, char*& memory)
{
    // Only the record is cleared. The pointer tables behind it hold whatever the memory held until
    // the unit is connected.
    auto* unit = static_cast<Unit*>(std::memset(memory, 0, RecordSize(spec)));
    unit->mWorld = world;
    unit->mUnitDef = spec.mUnitDef;
    unit->mNumInputs = static_cast<uint16_t>(spec.mInputSpecs.size());
    unit->mNumOutputs = static_cast<uint16_t>(spec.mOutputSpecs.size());
    unit->mCalcRate = spec.mCalcRate;
    unit->mSpecialIndex = spec.mSpecialIndex;
    unit->mRateInfo = spec.mRateInfo;
    unit->mBlockLength = spec.mRateInfo->mBlockLength;
    // A unit that is given no other calc function puts out silence.
    unit->mCalcFunc = Unit_ZeroOutputs;

    // The tables lie in the order input wires, output wires, input buffers, output buffers, each
    // starting where the one before it ends.
    unit->mInputWires = reinterpret_cast<Wire**>(memory + RecordSize(spec));
    unit->mOutputWires = unit->mInputWires + unit->mNumInputs;
    unit->mInputBuffers = reinterpret_cast<float**>(unit->mOutputWires + unit->mNumOutputs);
    unit->mOutputBuffers = unit->mInputBuffers + unit->mNumInputs;
    // This must equal what `Unit_AllocSize` gives for the same spec, or neighbouring units would
    // overlap.
    memory += spec.mAllocSize;
    return unit;
}

void Unit_ZeroOutputs(Unit* unit, int numSamples)
{
    for (float* output : std::span(unit->mOutputBuffers, unit->mNumOutputs))
        std::fill_n(output, numSamples, 0.f);
}

void Unit_End(Unit* unit)
{
    unit->mCalcFunc = Unit_EndCalc;
}

void Unit_EndCalc(Unit* unit, int numSamples)
{
    unit->mDoneFlag = 1;
    Unit_ZeroOutputs(unit, numSamples);
}

void Unit_DoneAction(int code, Unit* unit)
{
    const auto action = static_cast<DoneAction>(code);
    Node* synth = unit->mParent;
    if (action == DoneAction::pause) {
        Node_SetRun(synth, 0);
    } else if (action == DoneAction::endGroup) {
        // If the group is the root, `Node_End` marks each of its children instead.
        EndNeighbour(synth->mParent);
    } else if (action >= DoneAction::end && action < DoneAction::endGroup) {
        // `none` and codes outside the enumeration match no branch and do nothing.
        Node_End(synth);
        ActOnNeighbours(action, synth);
    }
}

} // namespace server
