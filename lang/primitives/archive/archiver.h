// Values to archives and back (see archive_format.h). Both directions need the language lock and never
// collect.
#pragma once

#include "lang/primitives/archive/archive_format.h"

#include <string>

struct VMGlobals;

enum class RawPointers { refused, writtenAsNil };

// Throws ArchiveError for what no archive can hold, and a plain std::runtime_error for a refused raw
// pointer.
std::string writeArchive(kroslot value, RawPointers rawPointers);

// Throws ArchiveError for damaged bytes, and std::runtime_error when memory runs out. The byte codes of
// an archived Function are not checked: running one takes the trust that running source text does.
kroslot readArchive(VMGlobals* g, std::span<char> bytes);
