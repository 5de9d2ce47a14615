/*
 * Checks the server's hash tables, sine tables, polar approximations and processor settings
 * directly, without an engine. The hash tables hold pointers to entries that the tests own, so
 * each vector is filled before its first entry is added and does not grow afterwards.
 */
#include "server/core/hash_table.h"
#include "server/dsp/polar.h"
#include "server/dsp/processor.h"
#include "server/dsp/tables.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace server;

namespace {

TEST(HashTable, AgreesWithAPlainSetThroughAddingAndRemoving)
{
    // Few slots and a changing set of keys make clusters, which wrap round the end.
    constexpr size_t capacity = 7;
    IntHashTable<Node, Malloc> table(gMalloc, capacity, Growth::fixed);
    std::vector<Node> nodes;
    for (int32_t id = 0; id < 24; ++id)
        nodes.push_back({id, Hash(id)});
    std::set<int32_t> present;
    std::mt19937 random;
    for (int round = 0; round < 5000; ++round) {
        Node& node = nodes[random() % nodes.size()];
        // Erasing tells whether the key was present and already brings the set up to date for the
        // checks below.
        if (present.erase(node.mID)) {
            // The twin has the same key at another address: adding it must fail as a duplicate,
            // and removing it must fail because it is not the stored entry.
            Node twin = node;
            ASSERT_FALSE(table.Add(&twin) || table.Remove(&twin));
            ASSERT_TRUE(table.Remove(&node));
        } else if (table.Add(&node)) {
            present.insert(node.mID);
        } else {
            ASSERT_EQ(present.size(), capacity);
        }
        ASSERT_EQ(table.Count(), present.size());
        // All 24 keys are looked up after each round, since a removal within a cluster could cut
        // off entries that lie behind it.
        for (Node& other : nodes)
            ASSERT_EQ(table.Get(other.mID), present.contains(other.mID) ? &other : nullptr);
    }
}

TEST(HashTable, GrowsAndTellsLongNamesApart)
{
    HashTable<QZ_NamedObj> table(gMalloc, 4, Growth::doubles);
    std::vector<QZ_NamedObj> names;
    for (size_t length = 0; length <= kMaxNameLength; ++length)
        names.push_back(PackName(std::string(length, 'x').c_str()));
    for (QZ_NamedObj& name : names)
        EXPECT_TRUE(table.Add(&name));
    for (QZ_NamedObj& name : names)
        EXPECT_EQ(table.Get(PackName(name.Name())), &name);
    // A name that is too long must not be cut to one that is present.
    EXPECT_EQ(table.Get(PackName(std::string(40, 'x').c_str())), nullptr);
}

TEST(SineTables, MarkThePolesAndWrap)
{
    EXPECT_EQ(gSine[2048], 1);
    // The sine is zero at 0, 4096 and 8192, and up to 32 steps from there the reciprocal is
    // replaced by 1e20.
    for (const int pole : {0, 32, 4064, 4096, 4128, 8160, 8192})
        EXPECT_EQ(gInvSine[pole], 1e20f) << pole;
    for (const int plain : {33, 4063, 4129, 8159})
        EXPECT_EQ(gInvSine[plain], 1 / gSine[plain]) << plain;
    // Each pair holds 2a - b and b - a for neighbours a and b. After the last entry b is 0, which
    // leaves 2a and -a.
    EXPECT_EQ(gSineWavetable[2 * 8191], 2 * gSine[8191]);
    EXPECT_EQ(gSineWavetable[2 * 8191 + 1], -gSine[8191]);
}

TEST(Polar, ApproximationsAreCloseAllRoundTheCircle)
{
    for (float phase = -7; phase < 7; phase += 0.1f) {
        const Complex exact = Polar{2, phase}.ToComplex();
        for (const Complex near : {Polar{2, phase}.ToComplexApx(), exact.ToPolarApx().ToComplex()})
            EXPECT_LT(std::hypot(near.real - exact.real, near.imag - exact.imag), 0.005) << phase;
    }
    EXPECT_EQ((Complex{0, 0}.ToPolarApx().mag), 0);
}

TEST(Processor, TheEnvironmentCanRefuseTheVectorUnit)
{
    for (const auto& [setting, used] : {std::pair{"0", true}, std::pair{"", false}, std::pair{"00", false}}) {
        setenv("QZ_NOVEC", setting, 1);
        EXPECT_EQ(qz_UseVectorUnit(), used) << setting;
    }
    unsetenv("QZ_NOVEC");
    EXPECT_TRUE(qz_UseVectorUnit());
}

TEST(Processor, DenormalsAreZeroOnlyWithinTheScope)
{
    // Volatile keeps the product from being computed at compile time, outside the mode under test.
    // The factor is denormal but the true product, 1e-10, is not, so a zero shows that the input
    // was taken as zero.
    const volatile float tiny = 1e-40f;
    volatile float product;
    {
        const DenormalsAreZero scope;
        product = tiny * 1e30f;
    }
    EXPECT_TRUE(product == 0);
    EXPECT_GT(tiny * 1e30f, 0);
}

} // namespace
