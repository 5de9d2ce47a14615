/*
 * Keeps one array of floats behind a shared pointer and lets the language replace it, write one
 * element or read one. The array begins as static storage and gives way to a zeroed heap block
 * when a count of 1024 or more is asked for. Reads and writes check the index against the current
 * count, then go through an atomic reference.
 */
#include "lang/io/synthesis/shared_controls.h"

#include "lang/io/synthesis/internal_server.h"
#include "lang/runtime/interpreter/primitive_call.h"
#include "lang/runtime/post/post.h"

#include <atomic>
#include <cstdlib>

namespace {

constexpr int numDefaultSharedControls = 1024;
float gDefaultSharedControls[numDefaultSharedControls];

SharedControls builtInControls(int count)
{
    // The deleter does nothing, since static storage must not be freed.
    return {{gDefaultSharedControls, [](float*) {}}, count};
}

SharedControls gSharedControls = builtInControls(numDefaultSharedControls);

bool isInRange(int index)
{
    return index >= 0 && index < gSharedControls.count;
}

std::atomic_ref<float> control(int index)
{
    return std::atomic_ref(gSharedControls.values[index]);
}

} // namespace

const SharedControls& sharedControls()
{
    return gSharedControls;
}

int prAllocSharedControls(VMGlobals* g, int numArgsPushed)
{
    // A running world holds the old array, so a swap now would leave the language and the units on
    // different floats.
    if (isInternalServerRunning()) {
        post("can't allocate while internal server is running\n");
        return primOk;
    }
    int count;
    if (int failure = PrimitiveCall(g, numArgsPushed).read(count))
        return failure;
    if (count < numDefaultSharedControls) {
        // A count of 100 takes the static array with its present values and the limit 100; a
        // negative count becomes 0, which puts every index out of range.
        gSharedControls = builtInControls(std::max(count, 0));
        return primOk;
    }
    auto* values = static_cast<float*>(std::calloc(size_t(count), sizeof(float)));
    if (!values)
        return primOutOfMemory;
    gSharedControls = {{values, std::free}, count};
    return primOk;
}

int prSetSharedControl(VMGlobals* g, int numArgsPushed)
{
    int index;
    float value;
    if (int failure = PrimitiveCall(g, numArgsPushed).read(index, value))
        return failure;
    // An index out of range is ignored without an error, just as reading one gives 0.
    if (isInRange(index))
        control(index).store(value, std::memory_order_relaxed);
    return primOk;
}

int prGetSharedControl(VMGlobals* g, int numArgsPushed)
{
    PrimitiveCall call(g, numArgsPushed);
    int index;
    if (int failure = call.read(index))
        return failure;
    return call.answer(isInRange(index) ? control(index).load(std::memory_order_relaxed) : 0.0f);
}
