/*
 * Draws the node tree as text from the root down, and checks on the way that the parent, previous
 * and tail links agree with the order of the children.
 */
#include "tests/server/engine/fixture.h"

#include "server/tree/node.h"

namespace test {
namespace {

using namespace server;

std::string describeNode(Node* node)
{
    std::string text = std::to_string(node->mID) + (node->mCalcFunc == Node_NullCalc ? "-" : "");
    const Group* group = AsGroup(node);
    if (!group)
        return text;
    text += "(";
    Node* previous = nullptr;
    ForEachChild(group, [&](Node* child) {
        EXPECT_TRUE(child->mParent == group && child->mPrev == previous) << "links of " << child->mID;
        text += (previous ? " " : "") + describeNode(child);
        previous = child;
    });
    // In an empty group previous is still null, so the tail must be null too.
    EXPECT_EQ(group->mTail, previous);
    return text + ")";
}

} // namespace

std::string Engine::tree() const
{
    return describeNode(world()->mRootGroup);
}

} // namespace test
