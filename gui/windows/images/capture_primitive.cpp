// An image of a part of a window.
#include "gui/views/slot_conversions.h"
#include "gui/windows/host/host_widget.h"
#include "gui/windows/host/qt_events.h"
#include "gui/windows/images/image_primitives.h"
#include "gui/windows/window/view_window.h"
#include "lang/runtime/post/post.h"

namespace {

int postAndAnswerNil(PrimitiveCall& call, const char* complaint)
{
    postText(complaint);
    return call.answerNil();
}

// The views cannot call the language while this runs, so the image shows them as they were last drawn.
int prFromWindowRect(PrimitiveCall& call)
{
    const auto* window = wrappedNative<ViewWindow>(call.arg(1));
    if (!window)
        return primFailed;
    QZRect rect;
    if (int failure = slotGetQZRect(call.arg(2), &rect))
        return failure;

    const QRect part = toWidgetRect(rect) & window->host().rect();
    const QImage picture = part.isEmpty() ? QImage() : window->host().grab(part).toImage();
    if (picture.isNull())
        return postAndAnswerNil(call, "Error: Failed getting valid image from QZView !\n");
    const std::shared_ptr<QZImage> image = QZImage::initWithNSImage(picture);
    if (!image)
        return postAndAnswerNil(call, "Error: Failed creating valid QZImage !\n");
    const KroObject* object = newKroQZImage(call.globals(), image);
    return object ? call.answer(object)
                  : postAndAnswerNil(call, "Error: Failed creating valid QZImage class !");
}

} // namespace

void initImageCapturePrimitive()
{
    definePrimitives({{"_QZImage_fromWindowRect", onMainThread<prFromWindowRect>, 3}});
}
