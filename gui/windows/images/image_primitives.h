// The primitives of QZImage, QZImageFilter and QZImageKernel. An object that holds no image is no error: most
// of them then do nothing.
#pragma once

#include "gui/views/gui_primitive.h"
#include "gui/views/images/image_object.h"

// All of them; it calls the others.
void initQZImagePrimitives();

void initImageDrawingPrimitives();
void initImagePixelPrimitives();
void initImageCapturePrimitive();
void initImageFilterPrimitives();

using ImageHandler = int (*)(PrimitiveCall&, QZImage&);

// Both call the handler with the receiver's image. Without one they answer the receiver, or nil.

template <ImageHandler handler>
int withImage(PrimitiveCall& call)
{
    const std::shared_ptr<QZImage> image = nativeImageOf(call.receiver());
    return image ? handler(call, *image) : primOk;
}

template <ImageHandler handler>
int withImageOrNil(PrimitiveCall& call)
{
    const std::shared_ptr<QZImage> image = nativeImageOf(call.receiver());
    return image ? handler(call, *image) : call.answerNil();
}

// For a primitive that changes the receiver's slots: the code that says why it may not, or primOk.
inline int checkWritableImage(const PrimitiveCall& call)
{
    const KroObject* object = asImageObject(call.receiver());
    if (!object)
        return primWrongType;
    return object->isImmutable() ? primImmutable : primOk;
}
