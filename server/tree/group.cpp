#include "server/tree/group.h"

#include "server/core/error_codes.h"
#include "server/core/world.h"

namespace server {
namespace {

NodeDef gGroupNodeDef{PackName("group"), sizeof(Group)};

// Unlinking comes first, so "/n_end" reports neither parent nor neighbours.
void RemoveAndDelete(Node* node)
{
    Node_Remove(node);
    Node_Delete(node);
}

void Group_CalcTrace(Node* group)
{
    qzprintf("TRACE Group %d\n", group->mID);
    ForEachChild(static_cast<Group*>(group), [](Node* child) {
        qzprintf("   %d %s\n", child->mID, child->mDef->Name());
        child->mCalcFunc(child);
    });
    Node_EndOneBlockCalc(group, Group_CalcTrace, Group_Calc);
}

// A synth is a web of pointers within one block, and following them on a cold cache costs more than its
// units do. Neighbours are mostly of one kind, so this node's size stands in for the next one's.
void PrefetchNextSibling(const Node* node)
{
    constexpr size_t cacheLine = 64, mostBytes = 4096;
    const auto next = reinterpret_cast<uintptr_t>(node->mNext);
    const size_t bytes = next ? std::min(node->mDef->mAllocSize, mostBytes) : 0;
    for (size_t offset = 0; offset < bytes; offset += cacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(next + offset));
}

} // namespace

int Group_New(World* world, int32_t id, Group** outGroup)
{
    Node* node;
    if (const int error = Node_New(world, &gGroupNodeDef, id, &node))
        return error;
    auto* group = static_cast<Group*>(node);
    group->mCalcFunc = Group_Calc;
    group->mIsGroup = 1;
    group->mHead = group->mTail = nullptr;
    world->mGroupCount.fetch_add(1, std::memory_order_relaxed);
    *outGroup = group;
    return errNone;
}

void Group_Dtor(Group* group)
{
    Group_DeleteAll(group);
    group->mWorld->mGroupCount.fetch_sub(1, std::memory_order_relaxed);
    Node_Dtor(group);
}

void Group_Calc(Node* group)
{
    ForEachChild(static_cast<Group*>(group), [](Node* child) {
        PrefetchNextSibling(child);
        child->mCalcFunc(child);
    });
}

void Group_Trace(Group* group)
{
    if (group->mCalcFunc == Group_Calc)
        group->mCalcFunc = Group_CalcTrace;
}

void Group_DeleteAll(Group* group)
{
    ForEachChild(group, RemoveAndDelete);
}

void Group_DeepFreeGraphs(Group* group)
{
    ForEachGraph(group, RemoveAndDelete);
}

} // namespace server
