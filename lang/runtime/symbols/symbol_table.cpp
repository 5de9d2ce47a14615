/*
 * Turns texts into unique symbol records and finds them again. `getsym` and `findsym` go to the
 * table of the main VM globals, which must be set first. A text is cut at its first NUL and hashed
 * once; the hash then serves the search and, if that finds nothing, the new record. `SymbolSpace`
 * holds the records and texts, while the table holds only pointers, so growing or emptying it
 * moves no symbol.
 */
#include "lang/runtime/symbols/symbol_table.h"

#include "lang/runtime/memory/pools.h"
#include "lang/runtime/post/post.h"
#include "lang/runtime/vm_globals.h"

#include <algorithm>
#include <new>
#include <string>

namespace {

constexpr size_t chunkSize = 32000;
constexpr size_t bigRequest = 6400;

// Without a NUL, `find` gives `npos` and the whole text stays.
std::string_view upToNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// A lone "_" is neither primitive nor setter, while "_a_" is both. The other flags don't depend on
// spelling and are not set here.
uint8_t flagsOfSpelling(std::string_view text)
{
    uint8_t flags = 0;
    if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z')
        flags |= symClassName;
    if (text.size() > 1 && text.front() == '_')
        flags |= symPrimitive;
    if (text.size() > 1 && text.back() == '_')
        flags |= symSetter;
    return flags;
}

// Copies the sign bit downwards: 0x80000000 shifted by 6 gives 0xFE000000. The hash adds in
// unsigned numbers, where overflow is defined, and needs the signed shift only here.
uint32_t shiftRightSigned(uint32_t value, int count)
{
    return static_cast<uint32_t>(static_cast<int32_t>(value) >> count);
}

void warnIfUnbound(const KroSymbol& symbol)
{
    if (symbol.classobj || symbol.primitiveIndex || (symbol.flags & symSelector))
        return;
    if (symbol.name[0] == '_')
        post("WARNING: Primitive '%s' used but not bound\n", symbol.name);
    else if (symbol.flags & symClassName)
        post("WARNING: Symbol '%s' used but not defined as a Class\n", symbol.name);
    else if (symbol.flags & symSent)
        post("WARNING: Method '%s' called but not defined\n", symbol.name);
}

} // namespace

SymbolSpace::SymbolSpace(AllocPool* pool)
{
    mNames.Init(pool, chunkSize, chunkSize, bigRequest);
    mRecords.Init(pool, chunkSize, chunkSize, bigRequest);
}

KroSymbol* SymbolSpace::NewSymbol(std::string_view text, int32_t hash)
{
    // The text is copied, so callers may pass a temporary, as `getmetasym` does. The extra byte is
    // for the NUL.
    char* name = static_cast<char*>(allocateOrThrow(mNames, text.size() + 1));
    name[text.copy(name, text.size())] = '\0';
    return new (allocateOrThrow(mRecords, sizeof(KroSymbol)))
        KroSymbol{.name = name,
                  .hash = hash,
                  .length = static_cast<int32_t>(text.size()),
                  .flags = flagsOfSpelling(text)};
}

SymbolTable::SymbolTable(AllocPool* pool, int size) : mPool(pool), mSpace(pool)
{
    AllocTable(size);
}

SymbolTable::~SymbolTable()
{
    mPool->Free(mEntries.data());
}

int32_t SymbolTable::StrHash(std::string_view text)
{
    uint32_t hash = 0;
    for (char byte : text) {
        // Bytes count as signed whatever `char` is on the platform: 0xE9 adds -23. Otherwise names
        // beyond ASCII would hash differently between machines.
        hash += static_cast<uint32_t>(static_cast<int8_t>(byte));
        hash += hash << 10;
        hash ^= shiftRightSigned(hash, 6);
    }
    hash += hash << 3;
    hash ^= shiftRightSigned(hash, 11);
    hash += hash << 15;
    return static_cast<int32_t>(hash);
}

KroSymbol* SymbolTable::Make(std::string_view text)
{
    text = upToNul(text);
    const int32_t hash = StrHash(text);
    KroSymbol* symbol = Find(text, hash);
    return symbol ? symbol : MakeNew(text, hash);
}

KroSymbol* SymbolTable::Find(std::string_view text) const
{
    text = upToNul(text);
    return Find(text, StrHash(text));
}

KroSymbol* SymbolTable::Find(std::string_view text, int32_t hash) const
{
    // The mask keeps the low bits, so a negative hash works too: with 8 entries, -1 starts at 7
    // and goes on at 0. The search ends because a table at most half full has empty entries.
    for (size_t i = hash & mask(); mEntries[i]; i = (i + 1) & mask())
        if (mEntries[i]->hash == hash && mEntries[i]->text() == text)
            return mEntries[i];
    return nullptr;
}

KroSymbol* SymbolTable::MakeNew(std::string_view text, int32_t hash)
{
    KroSymbol* symbol = mSpace.NewSymbol(text, hash);
    Add(symbol);
    return symbol;
}

void SymbolTable::Add(KroSymbol* symbol)
{
    // Checked before the insertion: with 8 entries and 4 symbols, the table grows to 16 before it
    // takes a fifth.
    if (mEntries.size() / 2 <= static_cast<size_t>(mNumItems))
        Grow();
    size_t i = symbol->hash & mask();
    // Compares pointers, not texts. That no text gets two records is the work of `Make`, which
    // searches first.
    for (; mEntries[i]; i = (i + 1) & mask())
        if (mEntries[i] == symbol)
            return;
    mEntries[i] = symbol;
    ++mNumItems;
}

void SymbolTable::MakeEmpty()
{
    std::ranges::fill(mEntries, nullptr);
    mNumItems = 0;
}

// Copies pointers only. The records still belong to the other table's space, so that table must
// outlive their use here.
void SymbolTable::CopyFrom(const SymbolTable& other)
{
    MakeEmpty();
    Rehash(other.mEntries);
}

// A failure leaves the old entries in place.
void SymbolTable::AllocTable(size_t size)
{
    mEntries = {static_cast<KroSymbol**>(allocateOrThrow(*mPool, size * sizeof(KroSymbol*))), size};
    MakeEmpty();
}

void SymbolTable::Grow()
{
    const std::span<KroSymbol*> old = mEntries;
    // Doubling keeps the size a power of two, which `mask` relies on. The count restarts at 0 and
    // `Rehash` counts again; it can't cause another growth, as the old symbols fill at most a
    // quarter of the new table.
    AllocTable(2 * old.size());
    Rehash(old);
    mPool->Free(old.data());
}

void SymbolTable::Rehash(std::span<KroSymbol* const> entries)
{
    for (KroSymbol* symbol : entries)
        if (symbol)
            Add(symbol);
}

void SymbolTable::CheckSymbols() const
{
    for (const KroSymbol* symbol : mEntries)
        if (symbol)
            warnIfUnbound(*symbol);
}

KroSymbol* getsym(std::string_view text)
{
    return gMainVMGlobals->symbolTable->Make(text);
}

KroSymbol* findsym(std::string_view text)
{
    return gMainVMGlobals->symbolTable->Find(text);
}

KroSymbol* getmetasym(std::string_view className)
{
    return getsym(std::string(metaclassPrefix).append(className));
}
