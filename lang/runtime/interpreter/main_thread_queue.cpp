#include "lang/runtime/interpreter/main_thread_queue.h"

#include "lang/runtime/interpreter/hooks.h"

#include <deque>
#include <mutex>

namespace {

using Operation = std::function<void()>;

std::mutex gQueueMutex;
std::deque<Operation> gQueue;

Operation takeNextOperation()
{
    std::lock_guard lock(gQueueMutex);
    if (gQueue.empty())
        return nullptr;
    Operation next = std::move(gQueue.front());
    gQueue.pop_front();
    return next;
}

} // namespace

void deferToMainThread(Operation operation)
{
    {
        std::lock_guard lock(gQueueMutex);
        gQueue.push_back(std::move(operation));
    }
    callHook(gRuntimeHooks.wakeMainThread);
}

void runDeferredOperations()
{
    while (Operation operation = takeNextOperation())
        operation();
}

void clearDeferredOperations()
{
    // Declared before the lock, so that what the operations hold is released without it.
    std::deque<Operation> dropped;
    std::lock_guard lock(gQueueMutex);
    dropped.swap(gQueue);
}
