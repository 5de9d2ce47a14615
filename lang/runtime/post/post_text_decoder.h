// Turns the bytes of the post ring into valid UTF-8 for showing. Anything may be posted, and a flush
// may end in the middle of a character.
#pragma once

#include <string>
#include <string_view>

class PostTextDecoder {
public:
    // A carriage return becomes a line feed, the error marker a bullet and any other stray byte U+FFFD.
    // An unfinished character at the end waits for the next call.
    std::string decode(std::string_view bytes);

private:
    std::string mUnfinished;
};
