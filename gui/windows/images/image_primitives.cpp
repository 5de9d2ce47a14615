// Making, sizing, saving and freeing images.
#include "gui/windows/images/image_primitives.h"

#include "platform/desktop/file_url.h"
#include "platform/desktop/images/image_file.h"
#include "platform/desktop/system_log.h"

#include <QImage>

namespace {

// Takes an image that is already made, and null for one that could not be. An immutable receiver
// is reported first, so in that case the complaint is not logged.
int fillReceiver(PrimitiveCall& call, std::shared_ptr<QZImage> image, const char* complaint)
{
    if (int failure = checkWritableImage(call))
        return failure;
    if (!image) {
        systemLog(complaint);
        return primFailed;
    }
    setNativeImage(call.globals(), call.receiver().asObject(), std::move(image));
    return primOk;
}

int prNew(PrimitiveCall& call)
{
    QZSize size;
    if (int failure = call.read(size.width, size.height))
        return failure;
    if (int failure = fillReceiver(call, QZImage::initWithSize(size, call.arg(3).isTrue()),
                                   "prQZImage_New Failed Creating valid QZImage !"))
        return failure;
    // Reached only when the receiver has its new image, so a failure leaves the stored size alone.
    storeImageSize(call.receiver().asObject(), size);
    return primOk;
}

int prNewFromURL(PrimitiveCall& call)
{
    std::string_view url;
    if (int failure = call.read(url))
        return failure;
    // Asked before anything is loaded, so an immutable receiver costs no reading of a file.
    if (int failure = checkWritableImage(call))
        return failure;
    // Only a file may be named, so that a name cannot choose how it is fetched.
    if (!pathOfFileURL(url)) {
        systemLog("Failed Creating valid NSURL from string: " + std::string(url));
        return call.fail("Only a file can be opened, not " + std::string(url) + ".");
    }
    // A file that cannot be read throws before setNativeImage is entered, so the receiver keeps
    // the image it had. The reason reaches the caller as the text of the failure.
    try {
        setNativeImage(call.globals(), call.receiver().asObject(), QZImage::initWithContentsOfURL(url));
        return primOk;
    } catch (const ImageFileError& failure) {
        systemLog("prQZImage_NewFromURL Failed Creating valid QZImage !");
        return call.fail(failure.what());
    }
}

// All its pixels of one colour, given as a pixel.
int prFill(PrimitiveCall& call, QZImage& image)
{
    int32_t pixel = 0;
    if (int failure = call.read(pixel))
        return failure;
    return image.fill(pixel) ? primOk : primFailed;
}

// Looks the image up itself instead of going through withImage, because an object without one must
// answer false here and not the receiver.
int prWriteToFile(PrimitiveCall& call)
{
    std::string path;
    int type = 0;
    if (int failure = call.read(path, type))
        return failure;
    const std::shared_ptr<QZImage> image = nativeImageOf(call.receiver());
    // False stands both for a missing image and for a file that could not be written.
    return call.answer(image && writeImageFile(image->nsimage(), path, ImageFileType(type)));
}

// The image is not used, but asking for it makes a second call harmless: withImage then finds none
// and answers without coming here. The share that withImage holds keeps the image alive until this
// returns.
int prFree(PrimitiveCall& call, QZImage&)
{
    if (int failure = checkWritableImage(call))
        return failure;
    freeNativeImage(call.receiver().asObject());
    return primOk;
}

int prSetSize(PrimitiveCall& call, QZImage& image)
{
    QZSize size;
    if (int failure = call.read(size.width, size.height))
        return failure;
    if (int failure = checkWritableImage(call))
        return failure;
    // The image goes first, so a size that it refuses never reaches the receiver's slots.
    if (!image.setSize(size))
        return primFailed;
    storeImageSize(call.receiver().asObject(), size);
    return primOk;
}

int prSetScalesWhenResized(PrimitiveCall& call, QZImage& image)
{
    image.setScalesWhenResized(call.arg(1).isTrue());
    return primOk;
}

// Like writing, answers false and not the receiver when there is no image.
int prScalesWhenResized(PrimitiveCall& call)
{
    const std::shared_ptr<QZImage> image = nativeImageOf(call.receiver());
    return call.answer(image && image->scalesWhenResized());
}

// An image caches nothing that could be out of date.
int prRecache(PrimitiveCall&)
{
    return primOk;
}

int prSetAccelerated(PrimitiveCall& call, QZImage& image)
{
    image.setAccelerated(call.arg(1).isTrue());
    return primOk;
}

int prIsAccelerated(PrimitiveCall& call, QZImage& image)
{
    return call.answer(image.isAccelerated());
}

int prInterpolation(PrimitiveCall& call, QZImage& image)
{
    // Answered as a number, the same kind of code that prSetInterpolation takes.
    return call.answer(image.imageInterpolation());
}

int prSetInterpolation(PrimitiveCall& call, QZImage& image)
{
    // A value that is no integer fails with the general code, and the interpolation stays as it
    // was.
    const std::optional<int> code = call.arg(1).asInt();
    if (!code)
        return primFailed;
    image.setImageInterpolation(Interpolation(*code));
    return primOk;
}

int prSync(PrimitiveCall&, QZImage& image)
{
    image.syncRepresentations();
    return primOk;
}

} // namespace

void initQZImagePrimitives()
{
    // The numbers count the receiver. The primitives that make an image cannot use withImage,
    // since their receiver may not hold one yet. The pair for acceleration answers nil without an
    // image, where the others that are wrapped answer the receiver.
    definePrimitives({
        {"_QZImage_New", onMainThread<prNew>, 4},
        {"_QZImage_NewFromURL", onMainThread<prNewFromURL>, 2},
        {"_QZImage_fill", onMainThread<withImage<prFill>>, 2},
        {"_QZImage_WriteToFile", onMainThread<prWriteToFile>, 3},
        {"_QZImage_Free", onMainThread<withImage<prFree>>, 1},
        {"_QZImage_setSize", onMainThread<withImage<prSetSize>>, 3},
        {"_QZImage_setScalesWhenResized", onMainThread<withImage<prSetScalesWhenResized>>, 2},
        {"_QZImage_scalesWhenResized", onMainThread<prScalesWhenResized>, 1},
        {"_QZImage_recache", onMainThread<prRecache>, 1},
        {"_QZImage_setAccelerated", onMainThread<withImageOrNil<prSetAccelerated>>, 2},
        {"_QZImage_isAccelerated", onMainThread<withImageOrNil<prIsAccelerated>>, 1},
        {"_QZImage_interpolation", onMainThread<withImage<prInterpolation>>, 1},
        {"_QZImage_setInterpolation", onMainThread<withImage<prSetInterpolation>>, 2},
        {"_QZImage_sync", onMainThread<withImage<prSync>>, 1},
    });
    // Each of these defines the table of its own group, so calling this one function is enough.
    // The first also ends any focus still held from an earlier start.
    initImageDrawingPrimitives();
    initImagePixelPrimitives();
    initImageCapturePrimitive();
    initImageFilterPrimitives();
}
