// A native object that a language wrapper refers to by a raw-pointer slot. The slot holds a number
// that is never used twice, not an address, and counts only while the object lives and only for its
// own kind: so a wrapper that was copied, closed or tampered with finds nothing.
//
//     struct OpenFile : NativeObject { ... };
//     wrapper->slots()[0] = file->slot();
//     OpenFile* file = findNative<OpenFile>(wrapper->slots()[0]);
//
// The table owns nothing, and any thread may use it.
#pragma once

#include "lang/runtime/objects/slot.h"

#include <vector>

class NativeObject {
public:
    NativeObject();
    virtual ~NativeObject();
    NativeObject(const NativeObject&) = delete;
    NativeObject& operator=(const NativeObject&) = delete;

    kroslot slot() const { return kroslot::rawPointer(reinterpret_cast<void*>(mSerial)); }

    // Leaves the table ahead of destruction: for an object that is closed now and deleted later.
    void retire();

    static NativeObject* find(kroslot slot);
    static std::vector<NativeObject*> all();

private:
    uintptr_t mSerial;
};

// Null unless the slot refers to a live object of that kind.
template <class Kind>
Kind* findNative(kroslot slot)
{
    return dynamic_cast<Kind*>(NativeObject::find(slot));
}

// The live objects of one kind, oldest first.
template <class Kind>
std::vector<Kind*> liveNatives()
{
    std::vector<Kind*> found;
    for (NativeObject* object : NativeObject::all())
        if (auto* ofKind = dynamic_cast<Kind*>(object))
            found.push_back(ofKind);
    return found;
}
