// The primitives on collections, text, signals, files and processes. Each group registers itself at
// every compilation of the class library, in the runtime's order.
#pragma once

// Enters all of these into the runtime's hooks. A program calls it before its first compilation.
void installPrimitiveHooks();

void initSignalPrimitives();
void initArrayPrimitives();
void initSymbolPrimitives();
void initArchiverPrimitives();
void initBitPrimitives();
void initCharPrimitives();
void initFilePrimitives();
void initPlatformPrimitives();
void initStringPrimitives();
void initUStringPrimitives();
void initListPrimitives();
void initUnixPrimitives();
void initAssocPutPrimitive();
