// The table that makes symbols unique: open addressing, never more than half full. The records and
// their texts come from bump allocators and are only ever freed all together.
#pragma once

#include "foundation/memory/advancing_alloc_pool.h"
#include "lang/runtime/symbols/symbol.h"

#include <span>

class SymbolSpace {
public:
    explicit SymbolSpace(AllocPool* pool);

    KroSymbol* NewSymbol(std::string_view text, int32_t hash);

private:
    AdvancingAllocPool mNames;
    AdvancingAllocPool mRecords;
};

class SymbolTable {
public:
    // `size` is a power of two.
    SymbolTable(AllocPool* pool, int size);
    ~SymbolTable();
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;

    // A text ends at its first NUL.
    KroSymbol* Make(std::string_view text);
    KroSymbol* Find(std::string_view text) const;

    void Add(KroSymbol* symbol);
    void MakeEmpty();
    void CopyFrom(const SymbolTable& other);

    int NumItems() const { return mNumItems; }
    // In table order; an empty entry is null.
    std::span<KroSymbol* const> Entries() const { return mEntries; }

    // Warns of primitives, classes and selectors that are used and not defined.
    void CheckSymbols() const;

    // Its exact value fixes the order in which identity collections hold symbols.
    static int32_t StrHash(std::string_view text);

private:
    KroSymbol* Find(std::string_view text, int32_t hash) const;
    KroSymbol* MakeNew(std::string_view text, int32_t hash);
    void AllocTable(size_t size);
    void Grow();
    void Rehash(std::span<KroSymbol* const> entries);
    size_t mask() const { return mEntries.size() - 1; }

    AllocPool* mPool;
    SymbolSpace mSpace;
    std::span<KroSymbol*> mEntries;
    int mNumItems = 0;
};
