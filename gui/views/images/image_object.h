// The language's QZImage, which wraps a native one. It lets go of that when it is freed or collected; a
// view's background may keep the native image alive for longer. All of this needs the language lock.
#pragma once

#include "lang/runtime/interpreter/argument.h"
#include "platform/desktop/images/image.h"

struct VMGlobals;

// Null unless the value is a QZImage, or of a subclass, with all its slots.
KroObject* asImageObject(Argument value);

// Null also when the object holds no image.
std::shared_ptr<QZImage> nativeImageOf(Argument value);

// A Rect in the image's pixels, or nil for all of them. Answers a primitive's result code.
int slotGetSourceRect(kroslot slot, const QZImage& image, QZRect* source);

// The three below take a mutable object that `asImageObject` has answered.

// Replaces the image that the object holds.
void setNativeImage(VMGlobals* g, KroObject* object, std::shared_ptr<QZImage> image);
void storeImageSize(KroObject* object, QZSize size);
void freeNativeImage(KroObject* object);

// Made without collecting. Null when the class library has no such class.
KroObject* newKroQZImage(VMGlobals* g, std::shared_ptr<QZImage> image);
