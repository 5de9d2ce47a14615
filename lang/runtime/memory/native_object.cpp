/*
 * Maps serial numbers to the native objects now alive, so a slot's raw pointer serves as a key and
 * is never followed; construction enters an object, retire or destruction removes it, all under
 * one mutex.
 */
#include "lang/runtime/memory/native_object.h"

#include <map>
#include <mutex>

namespace {

struct LiveObjects {
    std::mutex mutex;
    std::map<uintptr_t, NativeObject*> bySerial;
    uintptr_t lastSerial = 0;
};

// Never destroyed, because native objects may outlive any static.
LiveObjects& live()
{
    static LiveObjects& table = *new LiveObjects;
    return table;
}

} // namespace

NativeObject::NativeObject()
{
    const std::lock_guard lock(live().mutex);
    // Counting starts at 1, so a null pointer in a slot matches no entry.
    mSerial = ++live().lastSerial;
    live().bySerial.emplace(mSerial, this);
}

NativeObject::~NativeObject()
{
    retire();
}

void NativeObject::retire()
{
    const std::lock_guard lock(live().mutex);
    // Erasing an absent serial does nothing, so the destructor may follow an earlier retire.
    live().bySerial.erase(mSerial);
}

NativeObject* NativeObject::find(kroslot slot)
{
    const std::lock_guard lock(live().mutex);
    const auto found = live().bySerial.find(reinterpret_cast<uintptr_t>(slot.asRawPointer()));
    return found == live().bySerial.end() ? nullptr : found->second;
}

std::vector<NativeObject*> NativeObject::all()
{
    const std::lock_guard lock(live().mutex);
    std::vector<NativeObject*> objects;
    for (const auto& entry : live().bySerial)
        objects.push_back(entry.second);
    return objects;
}
