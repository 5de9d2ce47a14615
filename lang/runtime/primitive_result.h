// What a primitive answers. Zero and below mean success; after any positive code the method's own
// byte codes run instead.
#pragma once

enum PrimitiveResult : int {
    primReturn = -1,
    primOk = 0,
    primFailed = 5000,
    primBadPrimitive,
    primWrongType,
    primIndexNotInteger,
    primIndexOutOfRange,
    primImmutable,
    primNotIndexable,
    primStackOverflow,
    primOutOfMemory,
    primCannotCallOS,
    primCaughtException,
};
