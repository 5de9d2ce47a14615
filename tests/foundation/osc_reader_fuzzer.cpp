// The first bytes choose the getters, the rest is the message. No message may make the reader leave it or
// stall.
#include "foundation/osc/osc_reader.h"

#include <cstdlib>

namespace {

constexpr size_t kScriptSize = 4;

// Aborts instead of asserting, so that a build without assertions stops too.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isInside(const qz_msg_iter& reader, const char* start, size_t size)
{
    // With a size of 0 the end itself counts as inside, as after the last argument.
    return start >= reader.data && start + size <= reader.endPos;
}

void callGetter(qz_msg_iter& reader, int choice)
{
    char copy[16];
    // A remainder of 7 matches no case and leaves the argument to the caller's skip.
    switch (choice % 8) {
    case 0:
        reader.geti();
        break;
    case 1:
        reader.getf();
        break;
    case 2:
        reader.getd();
        break;
    case 3:
        // The closing null must lie inside as well, hence one more than the length.
        if (const char* text = reader.gets())
            require(isInside(reader, text, std::strlen(text) + 1));
        break;
    case 4:
        reader.getc();
        break;
    case 5:
        require(reader.getbsize() >= 0);
        reader.getb(copy, sizeof copy);
        break;
    case 6:
        if (const auto blob = reader.getBlob(); !blob.empty())
            require(isInside(reader, blob.data(), blob.size()));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < kScriptSize)
        return 0;
    qz_msg_iter reader(int(size - kScriptSize), reinterpret_cast<const char*>(bytes) + kScriptSize);
    for (size_t step = 0; reader.nextTag(); ++step) {
        const int argument = reader.argIndex;
        callGetter(reader, bytes[step % kScriptSize]);
        // A getter may leave an argument of another type where it is; without the skip the loop
        // could meet the same tag for ever.
        if (reader.argIndex == argument)
            reader.skip();
        // Each step uses up a tag, so there are fewer steps than bytes.
        require(step < size && isInside(reader, reader.readPos, 0));
    }
    require(reader.remain() == 0);
    return 0;
}
