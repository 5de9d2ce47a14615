/*
 * Keeps the table of named definitions and counts who still uses each one. Each table entry holds
 * a reference on the main definition, so a main definition and its variants live and die together.
 * When the last reference goes, a real-time world passes the definition through a waiting list to
 * a queue, while any other world frees it at once.
 */
#include "server/definitions/library.h"

#include "server/core/world.h"

namespace server {
namespace {

void PublishCount(HiddenWorld& hidden)
{
    // Relaxed order is enough for a number read on its own; it makes no table contents visible to
    // another thread.
    hidden.mSynthDefCount.store(static_cast<int32_t>(hidden.mSynthDefTable.Count()),
                                std::memory_order_relaxed);
}

void AddEntry(World* world, GraphDef* def)
{
    if (world->mHiddenWorld->mSynthDefTable.Add(def))
        return GraphDef_Retain(def);
    qzprintf("ERROR: Could not add SynthDef %s.\n"
             "Try adjusting ServerOptions:maxSynthDefs or the -d cmdline flag.\n",
             def->Name());
}

// A variant may be missing: it found no room, or has been freed or replaced on its own.
void RemoveEntry(World* world, GraphDef* def)
{
    if (world->mHiddenWorld->mSynthDefTable.Remove(def))
        GraphDef_Release(world, def);
}

void World_AddGraphDef(World* world, GraphDef* def)
{
    AddEntry(world, def);
    for (const auto& variant : def->mVariants)
        AddEntry(world, variant.get());
    PublishCount(*world->mHiddenWorld);
}

void World_RemoveGraphDef(World* world, GraphDef* def)
{
    // The main definition's own entry goes last: its reference keeps `mVariants` alive during the
    // loop.
    for (const auto& variant : def->mVariants)
        RemoveEntry(world, variant.get());
    RemoveEntry(world, def);
    PublishCount(*world->mHiddenWorld);
}

void GraphDef_DeleteMsg(World* world, GraphDef* def)
{
    def->mNext = std::exchange(world->mHiddenWorld->mDefsAwaitingDeletion, def);
    GraphDef_RetryDeletions(world);
}

} // namespace

GraphDef* World_GetGraphDef(World* world, const QZ_NamedObj& name)
{
    return world->mHiddenWorld->mSynthDefTable.Get(name);
}

void GraphDef_Define(World* world, GraphDef* list)
{
    while (list) {
        GraphDef* def = list;
        // Unlinked first, because the release below may put `def` on the deletion list, which uses
        // `mNext` too.
        list = std::exchange(def->mNext, nullptr);
        GraphDef_Remove(world, *def);
        World_AddGraphDef(world, def);
        // With two variants and room for all, the count went from 1 to 4 and now falls to 3. If no
        // entry found room, this frees the definition.
        GraphDef_Release(world, def); // the reader's reference
    }
}

void GraphDef_Remove(World* world, const QZ_NamedObj& name)
{
    if (GraphDef* def = World_GetGraphDef(world, name))
        World_RemoveGraphDef(world, def);
}

void World_FreeAllGraphDefs(World* world)
{
    HiddenWorld& hidden = *world->mHiddenWorld;
    for (GraphDef* def : hidden.mSynthDefTable.Slots()) {
        if (def)
            GraphDef_Release(world, def);
    }
    hidden.mSynthDefTable.Clear();
    PublishCount(hidden);
}

void GraphDef_Retain(GraphDef* def)
{
    ++def->mBaseDef->mRefCount;
}

void GraphDef_Release(World* world, GraphDef* def)
{
    GraphDef* base = def->mBaseDef;
    if (--base->mRefCount > 0)
        return;
    if (world->mRealTime)
        GraphDef_DeleteMsg(world, base);
    else
        GraphDef_Free(base);
}

void GraphDef_RetryDeletions(World* world)
{
    HiddenWorld& hidden = *world->mHiddenWorld;
    while (GraphDef* def = hidden.mDefsAwaitingDeletion) {
        GraphDef* next = def->mNext; // the driver thread may free `def` as soon as it is queued
        // A definition leaves the waiting list only once the queue has taken it; the rest wait for
        // the next call.
        if (!hidden.mDeleteSynthDefFifo.Put({def}))
            return;
        hidden.mDefsAwaitingDeletion = next;
    }
}

} // namespace server
