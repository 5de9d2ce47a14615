// Drawing an image, and drawing into one.
#include "gui/views/slot_conversions.h"
#include "gui/windows/images/image_primitives.h"
#include "lang/runtime/memory/rooted.h"
#include "platform/desktop/system_log.h"

#include <list>

namespace {

// An image that the pen draws into. The object finds it here even after it has freed or replaced it.
struct Focus {
    // Compared by identity when the receiver unlocks, which is why an entry can be found without
    // asking the receiver for its image.
    Rooted object;
    // A share in the image, so that it outlives the receiver's own hold on it until unlockFocus
    // has been called.
    std::shared_ptr<QZImage> image;
};

// Never destroyed, because painting cannot be ended after Qt has gone.
std::list<Focus>& focuses = *new std::list<Focus>;

// Ends every entry that the condition accepts, not just the latest. unlockFocus runs while the
// entry still holds the image, and only then does the list drop it. No match is no error.
template <class Condition>
void endFocusIf(Condition condition)
{
    focuses.remove_if([&](const Focus& focus) {
        if (!condition(focus))
            return false;
        focus.image->unlockFocus();
        return true;
    });
}

int prLockFocus(PrimitiveCall& call, QZImage& image)
{
    // Handed to the image, which knows nothing of receivers, so this looks the entry up by the
    // image's address instead.
    const auto abandon = [&image] {
        endFocusIf([&](const Focus& focus) { return focus.image.get() == &image; });
    };
    if (!image.lockFocus(abandon))
        return primFailed;
    // Added only once the lock has succeeded, so a refused lock leaves no entry that would later
    // be unlocked.
    focuses.push_back({Rooted(call.receiver().slot()), nativeImageOf(call.receiver())});
    return primOk;
}

int prUnlockFocus(PrimitiveCall& call)
{
    endFocusIf([&](const Focus& focus) { return focus.object.object() == call.receiver().asObject(); });
    return primOk;
}

// What follows the destination in all three ways of drawing.
struct Drawing {
    QZRect source;
    int operation = 0;
    float fraction = 1;

    int read(const PrimitiveCall& call, const QZImage& image)
    {
        // Argument 2 is the source, and the operation and the fraction follow from argument 3 on.
        // Argument 1, the destination, is left to the caller, since it may be a point or a
        // rectangle.
        if (int failure = slotGetSourceRect(call.arg(2), image, &source))
            return failure;
        return call.readFrom(3, operation, fraction);
    }

    void draw(QZImage& image, QZRect destination) const
    {
        // Without a current context nothing is drawn and the primitive still succeeds; the log is
        // the only trace.
        if (GraphicsContext* context = GraphicsContext::current())
            image.drawInQZRect(*context, destination, source, CompositingOperation(operation), fraction);
        else
            systemLog("QZImage DrawAtPoint Failed retrieving valid GraphicsContext");
    }

    // The operation is read with the other arguments but has no part in tiling.
    void tile(QZImage& image, QZRect destination) const
    {
        if (GraphicsContext* context = GraphicsContext::current())
            image.tileInQZRect(*context, destination, source, fraction);
    }
};

int prDrawAtPoint(PrimitiveCall& call, QZImage& image)
{
    QZPoint corner;
    Drawing drawing;
    if (slotGetPoint(call.arg(1), &corner) || drawing.read(call, image))
        return primWrongType;
    // The destination takes its size from the source, so `read` must come first. A corner of (10,
    // 20) and a source of 32 by 16 fill {10, 20, 32, 16}.
    drawing.draw(image, {corner.x, corner.y, drawing.source.width, drawing.source.height});
    return primOk;
}

template <auto fill>
int prFillRect(PrimitiveCall& call, QZImage& image)
{
    QZRect destination;
    Drawing drawing;
    if (slotGetQZRect(call.arg(1), &destination) || drawing.read(call, image))
        return primWrongType;
    (drawing.*fill)(image, destination);
    return primOk;
}

} // namespace

void initImageDrawingPrimitives()
{
    // No code of the library before is left to unlock them.
    endFocusIf([](const Focus&) { return true; });

    // The numbers count the receiver too: 5 is the receiver, destination, source, operation and
    // fraction. Unlocking goes without withImage, which would skip the handler for an object that
    // has freed its image and leave the focus locked.
    definePrimitives({
        {"_QZImage_DrawAtPoint", onMainThread<withImage<prDrawAtPoint>>, 5},
        {"_QZImage_DrawInRect", onMainThread<withImage<prFillRect<&Drawing::draw>>>, 5},
        {"_QZImage_tileInRect", onMainThread<withImage<prFillRect<&Drawing::tile>>>, 5},
        {"_QZImage_lockFocus", onMainThread<withImage<prLockFocus>>, 1},
        {"_QZImage_unlockFocus", onMainThread<prUnlockFocus>, 1},
    });
}
