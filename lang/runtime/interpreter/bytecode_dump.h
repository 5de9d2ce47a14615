// The listing of byte codes, posted one instruction to a line.
#pragma once

#include <cstdint>

struct KroBlock;
struct KroClass;

// Posts the instruction at `ip` and answers the next one. Instance variables are named after
// `owner`; when that is null, after the class of the method that encloses `def`.
const uint8_t* dumpOneByteCode(const KroBlock* def, const KroClass* owner, const uint8_t* ip);

void dumpByteCodes(const KroBlock* def);
