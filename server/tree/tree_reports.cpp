/*
 * Reports the tree below a group in two ways. The printed dump swaps a group's calc function for
 * one block, so the text appears while the tree runs, and each running child group is switched
 * over just before its turn. The query walks the links at once and writes to a `ReplyBuilder`, so
 * it also goes into paused groups. Both can add control values, with mapped controls shown by
 * their bus.
 */
#include "server/tree/tree_reports.h"

#include "server/core/world.h"
#include "server/definitions/graph_def.h"
#include "server/tree/group.h"

#include <array>
#include <cstdio>

namespace server {
namespace {

constexpr int kIndentWidth = 3;
// Stands where a group has its number of children.
constexpr int32_t kSynthMark = -1;

// "c3" or "a3", for a control that is mapped.
std::array<char, 16> MappingText(const Graph* graph, int32_t control)
{
    const World* world = graph->mWorld;
    const float* source = graph->mControlSources[control];
    const bool isAudio = graph->mControlSourceKinds[control] == kAudioBusSource;
    // The source points into the world's bus arrays, so its distance from the start gives the bus.
    // With blocks of 64 samples, a source 192 floats into the audio buses is "a3"; a control bus
    // takes one float.
    const ptrdiff_t bus =
        isAudio ? (source - world->mAudioBus) / world->mBlockSize : source - world->mControlBus;
    std::array<char, 16> text;
    std::snprintf(text.data(), text.size(), "%c%d", isAudio ? 'a' : 'c', static_cast<int>(bus));
    return text;
}

void PrintControls(const Graph* graph, int depth)
{
    qzprintf("\n %*s", depth * kIndentWidth, "");
    for (int32_t k = 0; k < graph->mNumControls; ++k) {
        if (const char* name = Graph_BaseDef(graph).mControlNames[k])
            qzprintf(" %s: ", name);
        else
            qzprintf(" ");
        if (graph->mControlSourceKinds[k] == kOwnValue)
            qzprintf("%.14g", graph->mControls[k]);
        else
            qzprintf("%s", MappingText(graph, k).data());
    }
}

template <bool withControls>
void RequestDump(Node* node);

// A child group prints its own children, when it runs in its turn.
template <bool withControls>
void Group_DumpNodeTree(Group* group)
{
    // Nested groups print from calc calls of their own, so the depth is shared through the world,
    // with one counter for each kind of dump. At zero this is the outermost group, which alone
    // prints the heading.
    int& depth = group->mWorld->mHiddenWorld->mDumpDepths[withControls];
    if (depth == 0)
        qzprintf("NODE TREE Group %d\n", group->mID);
    ++depth;
    ForEachChild(group, [depth](Node* child) {
        qzprintf("%*s%d %s", depth * kIndentWidth, "", child->mID, child->mDef->Name());
        if (const Graph* graph = AsGraph(child); withControls && graph && graph->mNumControls > 0)
            PrintControls(graph, depth);
        qzprintf("\n");
        // Requested after the child's own line and just before it runs, so its children follow
        // directly beneath. A group whose calc function is not `Group_Calc`, such as a paused one,
        // is left as it is.
        RequestDump<withControls>(child);
        // This function stands in for `Group_Calc` during the block, so it must run the children
        // too, or they would miss the block.
        child->mCalcFunc(child);
    });
    --depth;
}

template <bool withControls>
void Group_CalcDumpTree(Node* group)
{
    Group_DumpNodeTree<withControls>(static_cast<Group*>(group));
    Node_EndOneBlockCalc(group, Group_CalcDumpTree<withControls>, Group_Calc);
}

template <bool withControls>
void RequestDump(Node* node)
{
    if (node->mCalcFunc == Group_Calc)
        node->mCalcFunc = Group_CalcDumpTree<withControls>;
}

void AddControls(const Graph* graph, ReplyBuilder& reply)
{
    reply.AddInt(graph->mNumControls);
    // Once the reply has overflowed there is no use in adding the remaining controls.
    for (int32_t k = 0; k < graph->mNumControls && !reply.Overflowed(); ++k) {
        // A control with no name is identified by its index, so each entry still has two parts.
        if (const char* name = Graph_BaseDef(graph).mControlNames[k])
            reply.AddString(name);
        else
            reply.AddInt(k);
        if (graph->mControlSourceKinds[k] == kOwnValue)
            reply.AddFloat(graph->mControls[k]);
        else
            reply.AddString(MappingText(graph, k).data());
    }
}

void AddTree(const Group* group, bool withControls, ReplyBuilder& reply)
{
    int32_t childCount = 0;
    // The count comes before the children in the reply, so it takes a pass of its own. Group 1
    // holding only synth 1000 of "x" gives 1, 1, 1000, -1, "x".
    ForEachChild(group, [&](Node*) { ++childCount; });
    reply.AddInt(group->mID);
    reply.AddInt(childCount);
    ForEachChild(group, [&](Node* child) {
        if (const Group* inner = AsGroup(child))
            return AddTree(inner, withControls, reply);
        reply.AddInt(child->mID);
        reply.AddInt(kSynthMark);
        reply.AddString(child->mDef->Name());
        if (withControls)
            AddControls(static_cast<Graph*>(child), reply);
    });
}

} // namespace

void Group_DumpTree(Group* group)
{
    RequestDump<false>(group);
}

void Group_DumpTreeAndControls(Group* group)
{
    RequestDump<true>(group);
}

void Group_QueryTree(const Group* group, ReplyBuilder& reply)
{
    AddTree(group, false, reply);
}

void Group_QueryTreeAndControls(const Group* group, ReplyBuilder& reply)
{
    AddTree(group, true, reply);
}

} // namespace server
