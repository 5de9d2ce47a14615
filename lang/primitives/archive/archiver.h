// Values to archives and back (see archive_format.h). Both directions need the language lock and never
// collect.
#pragma once

#include "lang/primitives/archive/archive_format.h"

#include <cstdio>
#include <string>

struct VMGlobals;

enum class RawPointers { refused, writtenAsNil };

// Throws ArchiveError for what no archive can hold, and a plain std::runtime_error for a refused raw
// pointer.
std::string writeArchive(kroslot value, RawPointers rawPointers);

// Throws ArchiveError for damaged bytes, or for code that could not run as the compiler's would, and
// std::runtime_error when memory runs out.
kroslot readArchive(VMGlobals* g, std::span<const char> bytes);
// The same for the next `length` bytes of a file, which are read as they are needed.
kroslot readArchive(VMGlobals* g, FILE* file, size_t length);
