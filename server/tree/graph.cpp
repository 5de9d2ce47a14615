/*
 * Builds synths, runs their units block by block and takes them down again. `Graph_New` lays a
 * synth out and wires its units, but their constructors wait until the node is first calculated.
 * From then on `mCalcFunc` decides what a block does: calculate, trace once, or nothing while
 * paused. An exception from a unit's code ends its synth and goes no further.
 */
#include "server/tree/graph.h"

#include "server/core/error_codes.h"
#include "server/core/world.h"
#include "server/definitions/library.h"
#include "server/tree/unit.h"

namespace server {
namespace {

// The synth and its arrays share one block of memory; `offset` counts bytes from the start of the
// graph.
template <class T>
T* PieceAt(Graph* graph, size_t offset)
{
    return reinterpret_cast<T*>(reinterpret_cast<char*>(graph) + offset);
}

void SetUpControls(Graph* graph, const GraphDef& def)
{
    for (int32_t k = 0; k < graph->mNumControls; ++k) {
        graph->mControls[k] = def.mInitialControlValues[k];
        graph->mControlSources[k] = &graph->mControls[k];
        graph->mControlSourceKinds[k] = kOwnValue;
    }
}

// Buffer pointers are copied out of the input wires now, so the constants and the units that feed
// this one must have been set up before it.
void Connect(Unit* unit, const UnitSpec& spec, Wire* wires)
{
    for (size_t i = 0; i < unit->mNumInputs; ++i) {
        Wire* wire = &wires[spec.mInputSpecs[i].mWireIndex];
        unit->mInputWires[i] = wire;
        unit->mInputBuffers[i] = wire->mBuffer;
    }
    float* wireMemory = unit->mWorld->mHiddenWorld->mWireMemory.get();
    for (size_t i = 0; i < unit->mNumOutputs; ++i) {
        const OutputSpec& output = spec.mOutputSpecs[i];
        Wire* wire = &wires[output.mWireIndex];
        // Audio outputs lie in wire memory that belongs to the world and is used by its other
        // synths too, so their samples cannot be relied on after this synth's turn. Outputs at
        // other rates keep their one value in the wire itself.
        float* buffer = spec.mCalcRate == kAudioRate ? wireMemory + output.mBufferIndex : &wire->mScalar;
        *wire = {unit, spec.mCalcRate, buffer, 0};
        unit->mOutputWires[i] = wire;
        unit->mOutputBuffers[i] = buffer;
    }
}

void SetUpUnits(Graph* graph, const GraphDef& def)
{
    Wire* wire = graph->mWires;
    // Constants take the first wires, in order. Each buffer points at the wire's own scalar, so a
    // unit reads a constant as it reads any other input.
    for (const float constant : def.mConstants) {
        *wire = {nullptr, kScalarRate, &wire->mScalar, constant};
        ++wire;
    }

    char* memory = PieceAt<char>(graph, def.mLayout.units);
    Unit** runUnit = graph->mRunUnits;
    for (int32_t index = 0; index < graph->mNumUnits; ++index) {
        const UnitSpec& spec = def.mUnitSpecs[index];
        Unit* unit = Unit_New(graph->mWorld, spec, memory);
        unit->mParent = graph;
        unit->mIndexInParent = static_cast<int16_t>(index);
        Connect(unit, spec, graph->mWires);
        graph->mUnits[index] = unit;
        // Units that do not run each block get their constructor call and destructor, but are left
        // out of the list that `Graph_Calc` goes through.
        if (spec.RunsEachBlock())
            *runUnit++ = unit;
    }
}

void Graph_Ctor(World* world, GraphDef* def, Graph* graph)
{
    // The structure comes from the base definition and the initial control values from `def`
    // itself, which must therefore hold at least as many values as the base.
    const GraphDef& base = *def->mBaseDef;
    const GraphLayout& layout = base.mLayout;
    // Keeps what `Node_New` filled in while the assignment resets all the fields behind it, among
    // them the count of constructed units.
    const Node head = *graph;
    *graph = {head};
    graph->mCalcFunc = Graph_FirstCalc;
    graph->mNumWires = base.mNumWires;
    graph->mWires = PieceAt<Wire>(graph, layout.wires);
    graph->mNumControls = static_cast<int32_t>(base.mInitialControlValues.size());
    graph->mControls = PieceAt<float>(graph, layout.controls);
    graph->mControlSources = PieceAt<float*>(graph, layout.controlSources);
    graph->mControlSourceKinds = PieceAt<ControlSourceKind>(graph, layout.controlSourceKinds);
    graph->mNumUnits = static_cast<int32_t>(base.mUnitSpecs.size());
    graph->mUnits = PieceAt<Unit*>(graph, layout.unitPointers);
    graph->mRunUnitCount = base.mRunUnitCount;
    graph->mRunUnits = PieceAt<Unit*>(graph, layout.runUnitPointers);
    graph->mSampleOffset = world->mSampleOffset;
    graph->mSubsampleOffset = world->mSubsampleOffset;
    graph->mRGen = world->mRandomGenerators;
    SetUpControls(graph, *def);
    SetUpUnits(graph, base);

    // `Graph_Dtor` gives back this hold on the definition and takes the same numbers off the
    // counters.
    GraphDef_Retain(def);
    world->mUnitCount.fetch_add(graph->mNumUnits, std::memory_order_relaxed);
    world->mSynthCount.fetch_add(1, std::memory_order_relaxed);
}

// False, with the synth ended, when the units' code throws.
template <class Work>
bool CallUnits(Node* graph, Work work)
{
    if (ReportingExceptions(work))
        return true;
    Node_End(graph);
    return false;
}

bool ConstructUnits(Graph* graph)
{
    return CallUnits(graph, [graph] {
        // The count rises after a constructor has returned. If the third of five throws, it stays
        // at 2, and `Graph_Dtor` destroys just those two. Units already built are not built again
        // by a later call.
        for (; graph->mConstructedUnitCount < graph->mNumUnits; ++graph->mConstructedUnitCount) {
            Unit* unit = graph->mUnits[graph->mConstructedUnitCount];
            unit->mUnitDef->mConstructor(unit);
        }
    });
}

void PrintFirstSamples(float* const* buffers, size_t count)
{
    for (const float* buffer : std::span(buffers, count))
        qzprintf(" %g", buffer[0]);
    qzprintf("\n");
}

void Graph_CalcTrace(Node* node)
{
    const auto* graph = static_cast<Graph*>(node);
    qzprintf("\nTRACE %d  %s    #units: %d\n", graph->mID, graph->mDef->Name(), graph->mRunUnitCount);
    CallUnits(node, [graph] {
        for (int32_t i = 0; i < graph->mRunUnitCount; ++i) {
            Unit* unit = graph->mRunUnits[i];
            qzprintf("  unit %d %s\n    in ", i, unit->mUnitDef->Name());
            // Printed before the unit runs, to show what it is about to read.
            PrintFirstSamples(unit->mInputBuffers, unit->mNumInputs);
            unit->mCalcFunc(unit, unit->mBlockLength);
            qzprintf("    out");
            PrintFirstSamples(unit->mOutputBuffers, unit->mNumOutputs);
        }
    });
    // A trace lasts for one block, after which `Graph_Calc` takes over again.
    Node_EndOneBlockCalc(node, Graph_CalcTrace, Graph_Calc);
}

} // namespace

// On an error `outGraph` is not written. On success no unit constructor has run yet.
int Graph_New(World* world, GraphDef* def, int32_t id, Graph** outGraph)
{
    Node* node;
    if (const int error = Node_New(world, def, id, &node))
        return error;
    *outGraph = static_cast<Graph*>(node);
    Graph_Ctor(world, def, *outGraph);
    return errNone;
}

void Graph_Dtor(Graph* graph)
{
    for (Unit* unit : std::span(graph->mUnits, graph->mConstructedUnitCount)) {
        // Each call is guarded by itself, so a destructor that throws does not keep the following
        // units from theirs.
        if (const UnitDtorFunc destructor = unit->mUnitDef->mDestructor)
            ReportingExceptions([=] { destructor(unit); });
    }
    World* world = graph->mWorld;
    world->mUnitCount.fetch_sub(graph->mNumUnits, std::memory_order_relaxed);
    world->mSynthCount.fetch_sub(1, std::memory_order_relaxed);
    GraphDef_Release(world, static_cast<GraphDef*>(graph->mDef));
    // Comes last, as the lines above still read the graph.
    Node_Dtor(graph);
}

void Graph_FirstCalc(Node* graph)
{
    // The synth has been ended by `CallUnits`, so its calc function must be left alone.
    if (!ConstructUnits(static_cast<Graph*>(graph)))
        return;
    Node_EndOneBlockCalc(graph, Graph_FirstCalc, Graph_Calc);
    // A constructor may have paused the synth.
    Node_EndOneBlockCalc(graph, Graph_NullFirstCalc, Node_NullCalc);
    // Called directly and not through `mCalcFunc`, so the first block is calculated even when a
    // constructor has paused the synth.
    Graph_Calc(graph);
}

// The first block of a synth that was paused before it ever ran: the units are constructed, but
// none is calculated.
void Graph_NullFirstCalc(Node* graph)
{
    ConstructUnits(static_cast<Graph*>(graph));
    Node_EndOneBlockCalc(graph, Graph_NullFirstCalc, Node_NullCalc);
}

void Graph_Calc(Node* node)
{
    const auto* graph = static_cast<Graph*>(node);
    CallUnits(node, [graph] {
        // The list keeps the order of the definition, in which `SetUpUnits` also wired the units.
        for (Unit* unit : std::span(graph->mRunUnits, graph->mRunUnitCount))
            unit->mCalcFunc(unit, unit->mBlockLength);
    });
}

bool Graph_AwaitsConstruction(const Graph* graph)
{
    // A synth without units has 0 of 0 constructed, so the count alone would not show that its
    // first block is still to come.
    return graph->mCalcFunc == Graph_FirstCalc || graph->mConstructedUnitCount < graph->mNumUnits;
}

void Graph_Trace(Graph* graph)
{
    // A synth that is paused or not yet constructed is left alone; replacing `Graph_FirstCalc`
    // would skip its constructors.
    if (graph->mCalcFunc == Graph_Calc)
        graph->mCalcFunc = Graph_CalcTrace;
}

int Graph_RemoveID(World* world, Graph* graph)
{
    // Must come before the ID and hash change, while the table still knows the node by the old
    // ones. On failure here the synth stays as it was.
    if (!World_RemoveNode(world, graph))
        return errFailed;
    graph->mID = World_NextAutoNodeID(world);
    graph->mHash = Hash(graph->mID);
    if (World_AddNode(world, graph))
        return errNone;
    // The automatic IDs have come round to one that is still in use.
    qzprintf("mysterious failure in Graph_RemoveID\n");
    // The synth is in no table now, so it is deleted, and the caller must not use the pointer
    // again.
    Node_Delete(graph);
    return errFailed;
}

} // namespace server
