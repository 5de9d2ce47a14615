// Diagnostic text about objects, the class tree and frames, for the post window.
#pragma once

#include "lang/runtime/classes/layouts.h"

struct VMGlobals;

void dumpObject(const KroObject* object);
void dumpBadObject(const KroObject* object); // the same text, for the collector's checks
void dumpObjectSlot(kroslot slot);
void dumpSlotOneWord(const char* label, kroslot slot);
void postClassTree(const KroClass* cls, int depth);

// One word for a value's kind; a Symbol gives its own text.
const char* slotSymString(kroslot slot);

// True when the frame is corrupt, after posting what is wrong.
bool FrameSanity(const KroFrame* frame);
void DumpFrame(const KroFrame* frame);
void DumpDetailedFrame(const KroFrame* frame);

// Posts a back trace when a frame of the call chain is corrupt.
void CallStackSanity(VMGlobals* g);
