// An archive is a value, with all that it refers to, as big-endian bytes:
//
//     magic, version, the number of records      three int32s
//     without records: one tagged value
//     otherwise: each record's class name and size, then each record's body
//
// Record 0 is the archived object. A body is the elements of a raw array, or a tagged value for each slot.
// Classes, the process and the interpreter get no record: the reader uses its own.
#pragma once

#include "lang/runtime/classes/class.h"

#include <stdexcept>

inline constexpr std::string_view archiveMagic = "!QZa";
inline constexpr int32_t archiveVersion = 2;

// The first byte of a tagged value. Any other reads as nil.
enum class ArchiveTag : char {
    record = 'o',     // int32
    classNamed = 'C', // name
    process = 'P',
    interpreter = 'R',
    integer = 'i',   // int32
    number = 'f',    // double
    symbol = 's',    // name
    character = 'c', // int32
    nil = 'N',
    falseValue = 'F',
    trueValue = 'T',
    ignored = 'z', // int32; never written
};

// The body of a Function is its definition and its context, however many slots it has.
inline constexpr int functionBodySize = slotCountOf<KroClosure>;

// The second raw slot of a FunctionDef has its spare byte first in an archive, and last in memory.
inline constexpr int rawCountsSlot = 1;
inline constexpr int rawCountsShift = 8;

// Its text is for the post window.
struct ArchiveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether an archive refers to the instances of the class instead of holding them.
inline bool isSharedWithReader(const KroClass* cls)
{
    return classIsKindOf(cls, class_class) || classIsKindOf(cls, class_process)
           || classIsKindOf(cls, class_interpreter);
}

// Why no instance of the class can be archived, or null.
inline const char* archiveRefusal(const KroClass* cls)
{
    if (classIsKindOf(cls, class_method))
        return "cannot archive Methods.\n";
    if (classIsKindOf(cls, class_thread))
        return "cannot archive Threads.\n";
    if (classIsKindOf(cls, class_frame))
        return "cannot archive Frames.\n";
    return nullptr;
}
