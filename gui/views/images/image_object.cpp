/*
 * Ties a native image to an object of the language by a handle on the heap, which is kept in one
 * of the object's slots. Replacing the image, freeing it and finalizing the object all let go of
 * the handle through the same function, which also empties the slot.
 */
#include "gui/views/images/image_object.h"

#include "gui/views/slot_conversions.h"
#include "lang/runtime/memory/native_object.h"
#include "lang/runtime/objects/creation.h"
#include "lang/runtime/primitive_result.h"
#include "lang/runtime/vm_globals.h"

namespace {

// The finalizer's slot is the highest one used here, so an object needs finalizerSlot + 1, that is
// 10 slots.
enum ImageSlot { handleSlot, widthSlot, heightSlot, finalizerSlot = 9 };

// Holds one share of the image: deleting the handle frees the image only when nobody else holds a
// share.
struct ImageHandle : NativeObject {
    explicit ImageHandle(std::shared_ptr<QZImage> image) : image(std::move(image)) {}

    const std::shared_ptr<QZImage> image;
};

KroClass* imageClass()
{
    return getsym("QZImage")->classobj;
}

int FinalizeQZImageObject(VMGlobals*, KroObject* object)
{
    delete findNative<ImageHandle>(object->slots()[handleSlot]);
    // Without this, the finalizer of an object that was freed earlier would find the deleted
    // handle and delete it again.
    object->slots()[handleSlot] = o_nil;
    return primOk;
}

} // namespace

KroObject* asImageObject(Argument value)
{
    return value.asKindOf(imageClass()) ? value.asInstance(finalizerSlot + 1) : nullptr;
}

std::shared_ptr<QZImage> nativeImageOf(Argument value)
{
    const KroObject* object = value.asInstance(finalizerSlot + 1);
    const ImageHandle* handle = object ? findNative<ImageHandle>(object->slots()[handleSlot]) : nullptr;
    return handle ? handle->image : nullptr;
}

int slotGetSourceRect(kroslot slot, const QZImage& image, QZRect* source)
{
    *source = {0, 0, image.size().width, image.size().height};
    return slot.isNil() ? primOk : slotGetQZRect(slot, source);
}

void setNativeImage(VMGlobals* g, KroObject* object, std::shared_ptr<QZImage> image)
{
    // The finalizer stays installed when an image is replaced or freed, so it is installed once
    // for each object.
    if (object->slots()[finalizerSlot].isNil())
        InstallFinalizer(g, object, finalizerSlot, FinalizeQZImageObject);
    // Must come before the size is stored, because it sets the size slots to nil as well. The
    // image is moved from last, after its size has been read.
    freeNativeImage(object);
    storeImageSize(object, image->size());
    object->slots()[handleSlot] = (new ImageHandle(std::move(image)))->slot();
}

void storeImageSize(KroObject* object, QZSize size)
{
    object->slots()[widthSlot] = kroslot::foreignFloat(size.width);
    object->slots()[heightSlot] = kroslot::foreignFloat(size.height);
}

void freeNativeImage(KroObject* object)
{
    // The finalizer does not use its first argument, so null will do.
    FinalizeQZImageObject(nullptr, object);
    object->slots()[widthSlot] = object->slots()[heightSlot] = o_nil;
}

KroObject* newKroQZImage(VMGlobals* g, std::shared_ptr<QZImage> image)
{
    if (!imageClass())
        return nullptr;
    KroObject* object =
        asImageObject(kroslot::object(instantiateObject(g->gc, imageClass(), 0, false, false)));
    // Also null when the class has too few slots.
    if (object)
        setNativeImage(g, object, std::move(image));
    return object;
}
