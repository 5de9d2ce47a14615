/*
 * Divides a synth's single block into its pieces, frees definitions and prints them. The layout is
 * computed from the counts of a main definition, so units, wires and controls must be final before
 * it runs. A variant uses the same layout through `mBaseDef`.
 */
#include "server/definitions/graph_def.h"

#include "foundation/memory/alignment.h"
#include "server/core/print.h"

namespace server {

void GraphDef_LayOut(GraphDef* def)
{
    size_t size = 0;
    // Answers the offset of a piece and moves `size` past it, rounded up. Were the alignment 16,
    // 20 bytes placed at 64 would answer 64 and put the next piece at 96.
    const auto place = [&size](size_t bytes) {
        return std::exchange(size, size + roundUpTo(bytes, kUnitAlignment));
    };
    const size_t controlCount = def->mInitialControlValues.size();
    GraphLayout& layout = def->mLayout;

    place(sizeof(Graph));
    layout.unitPointers = place(def->mUnitSpecs.size() * sizeof(Unit*));
    layout.wires = place(def->mNumWires * sizeof(Wire));
    layout.runUnitPointers = place(def->mRunUnitCount * sizeof(Unit*));
    layout.controls = place(controlCount * sizeof(float));
    layout.controlSources = place(controlCount * sizeof(float*));
    layout.controlSourceKinds = place(controlCount * sizeof(ControlSourceKind));
    // Only the first unit's offset is kept; the others follow in the order of `mUnitSpecs`, at
    // rounded sizes.
    layout.units = size;
    for (const UnitSpec& spec : def->mUnitSpecs)
        place(spec.mAllocSize);
    def->mAllocSize = size;
}

void GraphDef_Free(GraphDef* def)
{
    if (def->mBaseDef == def)
        delete def;
}

void NodeDef_Dump(const NodeDef* def)
{
    qzprintf("mName '%s'\n", def->Name());
    qzprintf("mHash %d\n", def->mHash);
    qzprintf("mAllocSize %lu\n", def->mAllocSize);
}

void GraphDef_Dump(const GraphDef* def)
{
    // A variant's own counts stay 0.
    const GraphDef& base = *def->mBaseDef;
    const auto controlCount = static_cast<int>(def->mInitialControlValues.size());
    NodeDef_Dump(def);
    qzprintf("mNumControls %d\n", controlCount);
    qzprintf("mNumWires %d\n", base.mNumWires);
    qzprintf("mNumUnitSpecs %d\n", static_cast<int>(base.mUnitSpecs.size()));
    qzprintf("mNumWireBufs %d\n", base.mNumWireBufs);
    for (int k = 0; k < controlCount; ++k)
        qzprintf("   %d mInitialControlValues %g\n", k, def->mInitialControlValues[k]);
}

} // namespace server
