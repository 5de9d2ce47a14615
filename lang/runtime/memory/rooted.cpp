// The handles together act as one black object: a store passes the write barrier, and they are all
// looked at again only after a major flip.
#include "lang/runtime/memory/rooted.h"

#include "lang/runtime/memory/gc.h"

#include <mutex>

namespace {

constinit std::mutex listMutex;
constinit Rooted* firstHandle = nullptr;

} // namespace

Rooted::Rooted()
{
    const std::lock_guard lock(listMutex);
    mNext = firstHandle;
    if (mNext)
        mNext->mPrev = this;
    firstHandle = this;
}

Rooted::~Rooted()
{
    const std::lock_guard lock(listMutex);
    (mPrev ? mPrev->mNext : firstHandle) = mNext;
    if (mNext)
        mNext->mPrev = mPrev;
}

Rooted& Rooted::operator=(const Rooted& other)
{
    set(other.get());
    return *this;
}

void Rooted::set(kroslot value)
{
    mValue = value;
    if (KroGC* gc = gMainVMGlobals->gc)
        gc->GCWriteBlack(value);
}

void Rooted::greyAll(KroGC& gc)
{
    const std::lock_guard lock(listMutex);
    for (const Rooted* handle = firstHandle; handle; handle = handle->mNext)
        gc.GCWriteBlack(handle->mValue);
}

void Rooted::emptyAll()
{
    const std::lock_guard lock(listMutex);
    for (Rooted* handle = firstHandle; handle; handle = handle->mNext)
        handle->mValue = o_nil;
}
