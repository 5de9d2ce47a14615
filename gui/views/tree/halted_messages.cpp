/*
 * Keeps a list of halted selectors, each at most once, and posts a notice when one is added.
 */
#include "gui/views/tree/halted_messages.h"

#include "lang/runtime/post/post.h"

#include <algorithm>

bool HaltedMessages::contains(std::string_view selector) const
{
    return std::ranges::find(mSelectors, selector) != mSelectors.end();
}

void HaltedMessages::resume(std::string_view selector)
{
    if (selector.empty())
        mSelectors.clear();
    else
        std::erase(mSelectors, selector);
}

void HaltedMessages::add(std::string_view selector, const Owner& owner)
{
    if (contains(selector))
        return;
    mSelectors.emplace_back(selector);
    // The selector is a string_view, which need not end in a zero, so its length is passed along
    // with its characters.
    post("The stop key halted \"%.*s\" of %s. It is not sent again until the code refreshes the %s or "
         "gives it a new function.\n",
         int(selector.size()), selector.data(), owner.name.c_str(), owner.kind);
}
