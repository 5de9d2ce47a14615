// A random program works on the heap and on a plain model of it. Whatever the model can reach must be
// intact at all times, and everything else must come back.
#include "lang/runtime/memory/rooted.h"
#include "tests/lang/runtime/bare_world.h"
#include "tests/lang/runtime/post_capture.h"

#include <gtest/gtest.h>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace {

// Each step changes the heap and `mModels` alike. The objects are Arrays relabelled as Lists,
// which tells them apart from everything else in the world: `roots` and `countHeld` look for that
// class only.
class RandomMutator : public testing::TestWithParam<bool>, public BareWorld {
protected:
    RandomMutator() : mMethod(define(class_object, "work"))
    {
        start(GetParam());
        gc->SetLeastPause(0);
        // These four slots give `setRoot` places on the stack to overwrite. They hold plain
        // Arrays, not Lists, so `roots` passes over them until then.
        for (int i = 0; i < 4; ++i)
            push(newArray(0));
    }

    void step()
    {
        // Of 100 steps, about 40 link a new object, 20 relink, 10 move a reference, 8 rotate, 2
        // replace a root, 10 call and 10 return. Roots are replaced rarely, so that structures
        // have time to grow.
        const int choice = below(100);
        if (choice < 40)
            linkNewObject();
        else if (choice < 60)
            link(anyLiveObject(), below(8) ? anyLiveObject() : nullptr);
        else if (choice < 70)
            moveReference();
        else if (choice < 78)
            rotate(anyLiveObject());
        else if (choice < 80)
            setRoot(anyLiveObject());
        else if (choice < 90)
            call();
        else if (g->frame)
            leave();
    }

    // Compares each reachable object with its model, and answers how many there are.
    int verifyReachable()
    {
        std::unordered_set<KroObject*> seen;
        std::vector<KroObject*> pending = roots();
        // Stops at the first mismatch, so that references in a damaged object are not followed.
        while (!pending.empty() && !HasFailure()) {
            KroObject* object = pending.back();
            pending.pop_back();
            if (!seen.insert(object).second)
                continue;
            // Throws if the address was never handed out by `newObject`. Models of dead objects
            // stay in the map until their address is used again, which does no harm, as only
            // reachable ones are looked up.
            const Model& model = mModels.at(object);
            EXPECT_EQ(object->spare, model.serial);
            EXPECT_TRUE(std::ranges::equal(object->elements(), model.slots));
            for (kroslot slot : model.slots)
                if (slot.isObject()) {
                    EXPECT_EQ(mModels.at(slot.asObject()).serial, slot.asObject()->spare);
                    pending.push_back(slot.asObject());
                }
        }
        return static_cast<int>(seen.size());
    }

    // The mutator's objects that the collector has not freed.
    int countHeld()
    {
        // Counts by reading the text of the dumps: one line for each object, with those on the
        // free lists starting with "free". A change to that format changes the count.
        PostCapture posted;
        for (int set = 0; set < KroGC::numSets; ++set)
            gc->DumpSet(set);
        gc->DumpGrey();
        std::istringstream lines(posted.take());
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            count += !line.starts_with("free") && line.find(" List ") != std::string::npos;
        return count;
    }

private:
    struct Model {
        int serial;
        std::vector<kroslot> slots;
    };

    int below(int limit) { return static_cast<int>(mRandom() % limit); }

    std::vector<KroObject*> roots()
    {
        // These must be the same places that `setRoot` and `call` write to. One left out here
        // would keep objects alive that the model thinks are dead, and the final count would not
        // match.
        std::vector<kroslot> slots(gc->Stack()->slots(), g->sp + 1);
        slots.insert(slots.end(), {mHandle.get(), g->result, g->classvars->slots()[0]});
        for (KroFrame* frame = g->frame; frame; frame = frame->callerFrame())
            slots.push_back(frame->vars()[0]);
        std::vector<KroObject*> objects;
        for (kroslot slot : slots)
            if (classOfSlot(slot) == class_list)
                objects.push_back(slot.asObject());
        return objects;
    }

    // Mostly small; now and then big enough for the runtime pool and for partial scans.
    KroObject* newObject()
    {
        // One object in fifty has 100 to 999 slots, the others 1 to 6. None is empty, so
        // `below(object->size)` never divides by zero.
        KroObject* object = newArray(below(50) ? 1 + below(6) : 100 + below(900), true);
        object->classptr = class_list;
        object->spare = ++mLastSerial;
        mModels[object] = {mLastSerial, std::vector<kroslot>(object->size)};
        return object;
    }

    int anyFilledIndex(KroObject* object)
    {
        // Looks from a random slot onwards and wraps round. With 4 slots, a start at 3 and only
        // slot 1 filled, it tries 3, 0 and 1. If no slot holds an object, it answers the start.
        const int first = below(object->size);
        for (int i = 0; i < object->size; ++i)
            if (object->slots()[(first + i) % object->size].isObject())
                return (first + i) % object->size;
        return first;
    }

    KroObject* anyLiveObject()
    {
        const std::vector<KroObject*> candidates = roots();
        if (candidates.empty())
            return setRoot(newObject());
        KroObject* object = candidates[below(static_cast<int>(candidates.size()))];
        // Up to 11 hops from a random root, so that objects deep in the graph are changed too; a
        // hop that finds no object stays where it is.
        for (int hops = below(12); hops > 0; --hops)
            if (KroObject* next = object->slots()[anyFilledIndex(object)].objectOrNull())
                object = next;
        return object;
    }

    KroObject* setRoot(KroObject* object)
    {
        const kroslot value = kroslot::object(object);
        switch (below(4)) {
        case 0:
            mHandle.set(value);
            break;
        case 1:
            g->result = value;
            break;
        case 2:
            // The array of class variables is a heap object and needs the barrier, unlike the
            // other three places.
            store(g->classvars, 0, object);
            break;
        default:
            gc->Stack()->slots()[below(gc->StackDepth())] = value;
        }
        return object;
    }

    void put(KroObject* object, int index, KroObject* value)
    {
        store(object, index, value);
        mModels.at(object).slots[index] = kroslot::objectOrNil(value);
    }

    void link(KroObject* object, KroObject* value) { put(object, below(object->size), value); }

    void linkNewObject()
    {
        // The parent comes first, because `anyLiveObject` may itself allocate, and a new object
        // not yet linked would be unprotected.
        KroObject* parent = anyLiveObject();
        link(parent, newObject());
    }

    // The classic way to hide an object from a marker: its only reference moves behind it.
    void moveReference()
    {
        KroObject* from = anyLiveObject();
        KroObject* to = anyLiveObject();
        const int index = anyFilledIndex(from);
        KroObject* moved = from->slots()[index].objectOrNull();
        // For a moment nothing refers to `moved`, which is fine only because no allocation comes
        // before the link.
        put(from, index, nullptr);
        link(to, moved);
    }

    void rotate(KroObject* object)
    {
        // The rotation writes slots without a barrier, so the collector is prepared first, in one
        // of two ways: its scan of the object is finished, or the whole object is reported as
        // written.
        if (below(2))
            gc->CompletePartialScan(object);
        else
            gc->GCWriteAll(object);
        const int middle = below(object->size);
        for (std::span<kroslot> slots : {object->elements(), std::span(mModels.at(object).slots)})
            std::ranges::rotate(slots, slots.begin() + middle);
    }

    void call()
    {
        // The argument is still reachable from elsewhere while `enter` allocates the frame; from
        // then on, the frame is a root of its own.
        KroObject* argument = anyLiveObject();
        enter(mMethod, below(2))->vars()[0] = kroslot::object(argument);
    }

    KroMethod* mMethod;
    Rooted mHandle;
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 mRandom{2024};
    std::unordered_map<KroObject*, Model> mModels;
    int mLastSerial = 0;
};

TEST_P(RandomMutator, LosesNothingLiveAndKeepsNothingDead)
{
    for (int round = 0; round < 8; ++round) {
        for (int i = 1; i <= 4000; ++i) {
            step();
            if (i % 500 == 0) {
                ASSERT_TRUE(gc->SanityCheck());
                verifyReachable();
                ASSERT_FALSE(HasFailure());
            }
        }
        gc->CollectAllGarbage();
        // Too many held means garbage was kept; `verifyReachable` itself notices live objects that
        // were lost or damaged.
        ASSERT_EQ(countHeld(), verifyReachable());
    }
    EXPECT_GT(gc->Counters().mFlips, 2 * 8 + 8); // more than the two of each round's full collection
    EXPECT_GT(gc->Counters().mNumPartialScans, 0);
}

// Runs everything twice, with the collector's stress mode off and on.
INSTANTIATE_TEST_SUITE_P(Collector, RandomMutator, testing::Bool(),
                         [](const auto& info) { return info.param ? "stress" : "plain"; });

} // namespace
