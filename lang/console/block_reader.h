// Gathers code as it arrives, typed at a terminal or piped in, into whole blocks. A block ends with the
// first line at which every bracket, string and comment that it opened is closed, so that code pasted
// over several lines is compiled as one.
#pragma once

#include "lang/compiler/source/lexer.h"

#include <optional>
#include <string>
#include <string_view>

class BlockReader {
public:
    void add(std::string_view text);

    // The next whole block, without the line feed that ends it. Blank lines are no blocks.
    std::optional<std::string> next();

    // At the end of the input: what is left, if it is more than white space.
    std::optional<std::string> rest();

    // Whether part of a block has been read.
    bool isOpen() const;

    void drop()
    {
        mPending.clear();
        mStart = 0;
        mScan = {};
    }

private:
    std::string_view unread() const { return std::string_view(mPending).substr(mStart); }

    std::string mPending;
    size_t mStart = 0; // where the text that is not yet in a block begins
    BlockScan mScan;   // how far the search for the end of the next block has come, from `mStart`
};
