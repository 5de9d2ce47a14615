// Numbers the objects that can be reached from a value, each once: depth first, a parent before its
// slots, slots in order. It keeps its own stack, so a chain may be any length. Deep copy, deep freeze and
// the archiver are built on it.
//
// An object's number lives in its header, so there can be one walker at a time, and nothing may collect
// while it exists. Its destructor takes every mark off, also after an exception.
#pragma once

#include "lang/runtime/objects/object.h"

#include <memory_resource>
#include <span>
#include <vector>

// Room taken first from a space of its own, for the common small graph, then from the heap, which takes
// back what a growing list gives up: a monotonic buffer would keep every size that a list grew through.
class InlineFirstMemory : public std::pmr::memory_resource {
public:
    explicit InlineFirstMemory(std::span<std::byte> space) : mSpace(space), mNext(space.data()) {}

private:
    void* do_allocate(size_t bytes, size_t alignment) override;
    void do_deallocate(void* pointer, size_t bytes, size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    std::span<std::byte> mSpace;
    std::byte* mNext;
};

class GraphWalker {
public:
    // Whether an object is to be numbered and entered. It may throw, to refuse the whole graph.
    using Filter = bool (*)(const KroObject* object);

    GraphWalker();
    ~GraphWalker();

    // The context of a closed Function is never followed: it is only the interpreter's compile frame.
    void walk(kroslot root, Filter includes);

    // In the order of their numbers.
    std::span<KroObject* const> objects() const { return mObjects; }

    // For a table that goes with the walk and ends before the walker does.
    std::pmr::memory_resource* memory() { return &mMemory; }

    static bool isNumbered(const KroObject* object) { return object->obj_flags & objVisited; }
    static int numberOf(const KroObject* object) { return object->walkIndex; }

private:
    // An object that has been entered, and the next of its slots to look at.
    struct Cursor {
        const KroObject* object;
        int slot;
    };

    static constexpr size_t inlineCapacity = 32; // a graph up to this size needs no allocation

    void visit(kroslot value, Filter includes);

    alignas(Cursor) std::byte mInlineSpace[inlineCapacity * (2 * sizeof(KroObject*) + sizeof(Cursor))];
    InlineFirstMemory mMemory{mInlineSpace};
    std::pmr::vector<KroObject*> mObjects{&mMemory};
    std::pmr::vector<Cursor> mPath{&mMemory};
};
