// How native code keeps a language value: the collector treats the handle as a root, and a compilation
// of the class library leaves it nil. Reading, setting and copying need the language lock; an empty
// handle may be made, and any handle destroyed, without it.
#pragma once

#include "lang/runtime/objects/slot.h"

class KroGC;

class Rooted {
public:
    Rooted();
    explicit Rooted(kroslot value) : Rooted() { set(value); }
    explicit Rooted(const KroObject* object) : Rooted(kroslot::objectOrNil(object)) {}
    Rooted(const Rooted& other) : Rooted(other.get()) {}
    Rooted& operator=(const Rooted& other);
    ~Rooted();

    void set(kroslot value);
    void set(const KroObject* object) { set(kroslot::objectOrNil(object)); }
    void reset() { set(o_nil); }

    kroslot get() const { return mValue; }
    // Null unless it holds an object.
    template <class Object = KroObject>
    Object* object() const
    {
        return mValue.objectOrNull<Object>();
    }
    explicit operator bool() const { return !mValue.isNil(); }

    static void greyAll(KroGC& gc);
    static void emptyAll();

private:
    kroslot mValue;
    Rooted* mPrev = nullptr;
    Rooted* mNext = nullptr;
};
