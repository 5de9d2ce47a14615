// The unit of every queue between the engine and the other threads. The thread that reads a message calls
// its perform function; the thread that wrote it calls its free function some time after that.
#pragma once

namespace server {

struct World;

struct FifoMsg {
    using Func = void (*)(FifoMsg*);

    Func mPerformFunc = nullptr; // either may be null
    Func mFreeFunc = nullptr;
    void* mData = nullptr;
    World* mWorld = nullptr;

    void Perform()
    {
        if (mPerformFunc)
            mPerformFunc(this);
    }

    void Free()
    {
        if (mFreeFunc)
            mFreeFunc(this);
    }
};

} // namespace server
