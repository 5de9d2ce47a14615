#include "lang/console/block_reader.h"

#include <algorithm>
#include <utility>

namespace {

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\n\v\f\r") == text.npos;
}

} // namespace

void BlockReader::add(std::string_view text)
{
    mPending.erase(0, std::exchange(mStart, 0));
    // A NUL would end the text for the compiler, and so it would end the search for the block's end.
    std::ranges::remove_copy(text, std::back_inserter(mPending), '\0');
}

std::optional<std::string> BlockReader::next()
{
    for (;;) {
        const std::string_view pending = unread();
        const size_t end = endOfBalancedLines(pending, mScan);
        if (end == pending.npos)
            return std::nullopt;
        mStart += end;
        if (const std::string_view block = pending.substr(0, end - 1); !isBlank(block))
            return std::string(block);
    }
}

std::optional<std::string> BlockReader::rest()
{
    const std::string block(unread());
    drop();
    if (isBlank(block))
        return std::nullopt;
    return block;
}

bool BlockReader::isOpen() const
{
    return !isBlank(unread());
}
