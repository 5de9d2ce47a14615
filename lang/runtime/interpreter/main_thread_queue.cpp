#include "lang/runtime/interpreter/main_thread_queue.h"

#include "lang/runtime/interpreter/hooks.h"

#include <deque>
#include <mutex>

namespace {

using Operation = std::function<void()>;

struct Invocation {
    Operation operation;
    const void* target;
};

std::mutex gQueueMutex;
// Never destroyed: a shell command may end while the program does.
std::deque<Invocation>& gQueue = *new std::deque<Invocation>;

Operation takeNextOperation()
{
    std::lock_guard lock(gQueueMutex);
    if (gQueue.empty())
        return nullptr;
    Operation next = std::move(gQueue.front().operation);
    gQueue.pop_front();
    return next;
}

} // namespace

void deferToMainThread(Operation operation, const void* target)
{
    {
        std::lock_guard lock(gQueueMutex);
        gQueue.push_back({std::move(operation), target});
    }
    callHook(gRuntimeHooks.wakeMainThread);
}

void removeDeferredOperationsFor(const void* target)
{
    // Declared before the lock, so that what the operations hold is released without it.
    std::deque<Invocation> dropped;
    std::lock_guard lock(gQueueMutex);
    dropped.swap(gQueue);
    for (Invocation& invocation : dropped) {
        if (invocation.target != target)
            gQueue.push_back(std::move(invocation));
    }
}

void runDeferredOperations()
{
    while (Operation operation = takeNextOperation())
        operation();
}

void clearDeferredOperations()
{
    std::deque<Invocation> dropped;
    std::lock_guard lock(gQueueMutex);
    dropped.swap(gQueue);
}
