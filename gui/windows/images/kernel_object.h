// The language's QZImageKernel: source text, arguments, and the compiled kernel, which it owns. Each function
// answers a primitive's result code, and posts why it has failed.
#pragma once

#include "lang/runtime/interpreter/argument.h"
#include "platform/desktop/filters/ci_image.h"

struct VMGlobals;

// Compiles the source. A failure leaves the kernel that was compiled before.
int cacheKroKernel(VMGlobals* g, Argument kernel);

// Runs the kernel on its arguments for every pixel of `domain`, after compiling it if it never was.
int applyKroKernel(VMGlobals* g, Argument kernel, PixelArea domain, std::optional<CIImage>* result);
