/*
 * Draws the views into a fresh bitmap of the host's size, and answers a menu at once with the
 * choice set beforehand, after noting what was to be shown.
 */
#include "tests/gui/support/image_host.h"

#include "gui/views/host/scroll_area.h"
#include "platform/desktop/graphics/graphics_context.h"

const Bitmap& ImageHost::render()
{
    // The new bitmap follows a changed size and takes the place of the one returned before.
    mPicture.emplace(int(size.width), int(size.height));
    GraphicsContext context(mPicture->image());
    context.makeCurrent();
    drawRect(context, hostBounds());
    return *mPicture;
}

std::unique_ptr<ScrollArea> ImageHost::makeScrollArea()
{
    return nullptr;
}

std::optional<int> ImageHost::runMenu(std::span<const std::string> items, int current, QZPoint corner)
{
    menu = Menu{{items.begin(), items.end()}, current, corner};
    return menuChoice;
}
