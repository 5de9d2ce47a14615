// An object is a header followed by its elements: slots, or packed raw values of one format. Its
// room is a power of two, fixed when it is made; nothing grows in place and nothing moves.
#pragma once

#include "lang/runtime/objects/slot.h"

#include <bit>
#include <cstddef>
#include <span>
#include <string_view>

struct KroClass;

enum ObjectFormat : uint8_t {
    obj_notindexed, // named slots only
    obj_slot,
    obj_double,
    obj_float,
    obj_int32,
    obj_int16,
    obj_int8,
    obj_char,
    obj_symbol,
};

// By format: an element's bytes, the elements in eight bytes, and the tag of an element read out.
inline constexpr int32_t anyElemTag = -1;
inline constexpr int32_t floatElemTag = 0;
inline constexpr int gFormatElemSize[] = {8, 8, 8, 4, 4, 2, 1, 1, 8};
inline constexpr int gFormatElemCapc[] = {1, 1, 1, 2, 2, 4, 8, 8, 1};
inline constexpr int32_t gFormatElemTag[] = {anyElemTag, anyElemTag, floatElemTag, floatElemTag, tagInteger,
                                             tagInteger, tagInteger, tagChar,      tagSymbol};

// Bits of `obj_flags`.
inline constexpr uint8_t objPermanent = 0x01; // asks the collector for a permanent object
inline constexpr uint8_t objImmutable = 0x10;
inline constexpr uint8_t objLoopBody = 0x20; // a frame that serves every pass of a loop
inline constexpr uint8_t objVisited = 0x80;  // only for the length of a graph walk
inline constexpr uint8_t objConstant = objPermanent | objImmutable;

// The two values of `gc_color` that never rotate.
inline constexpr uint8_t permanentColor = 1;
inline constexpr uint8_t markerColor = 2;

inline constexpr int maxSizeClass = 27;
inline constexpr size_t maxObjectBytes = sizeof(kroslot) << maxSizeClass;

// An object of size class c has room for 8 << c bytes. Only an empty request gets class 0.
constexpr int sizeClassOf(size_t numBytes)
{
    return numBytes == 0 ? 0 : static_cast<int>(std::bit_width((numBytes - 1) / sizeof(kroslot) | 1));
}

struct KroObjectHdr {
    KroObjectHdr* prev; // the collector's links
    KroObjectHdr* next;
    KroClass* classptr;
    int32_t size; // elements in use
    uint8_t obj_format;
    uint8_t obj_sizeclass;
    uint8_t obj_flags;
    uint8_t gc_color;
    int32_t walkIndex; // a graph walk's note, valid while `objVisited` is set
    int32_t spare;     // 0 when made; the collector's in a Finalizer, elsewhere the interpreter's
};

struct KroObject : KroObjectHdr {
    // The first element. `Element` must match the format; a String's bytes count as int8_t.
    template <class Element>
    Element* data()
    {
        return reinterpret_cast<Element*>(this + 1);
    }
    template <class Element>
    const Element* data() const
    {
        return reinterpret_cast<const Element*>(this + 1);
    }

    // The elements in use.
    template <class Element = kroslot>
    std::span<Element> elements()
    {
        return {data<Element>(), static_cast<size_t>(size)};
    }
    template <class Element = kroslot>
    std::span<const Element> elements() const
    {
        return {data<Element>(), static_cast<size_t>(size)};
    }

    kroslot* slots() { return data<kroslot>(); }
    const kroslot* slots() const { return data<kroslot>(); }

    // The bytes of a String, which has no terminating NUL.
    std::string_view text() const { return {data<char>(), static_cast<size_t>(size)}; }

    int capacity() const { return gFormatElemCapc[obj_format] << obj_sizeclass; }
    int elementSize() const { return gFormatElemSize[obj_format]; }
    bool hasSlots() const { return obj_format <= obj_slot; }
    bool isImmutable() const { return obj_flags & objImmutable; }
    bool isPermanent() const { return gc_color == permanentColor; }
};

static_assert(sizeof(KroObject) == 40);

// The number of slots that a layout derived from KroObject names.
template <class Layout>
inline constexpr int slotCountOf = (sizeof(Layout) - sizeof(KroObject)) / sizeof(kroslot);
